#include "GuiTestSupport.h"

#include "app/About.h"
#include "app/Password.h"
#include "app/Translations.h"
#include "app/okcancl1.h"
#include "app/windows/DialogoDatos.h"
#include "app/windows/EscalaImage.h"
#include "app/windows/Unidad_Colores.h"
#include "histogram/Histograma.h"
#include "history/BuscaID.h"
#include "history/histbueno.h"
#include "morphology/Unidad_EE.h"
#include "operations/ImageOperations.h"
#include "platform/QtPrompts.h"
#include "prediagnosis/Wizard.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace valto;
using namespace valto::test;

namespace {

// Fails with every English word `widget` shows.
#define EXPECT_SPANISH(texts)                                                                                          \
    do {                                                                                                               \
        const QStringList english = EnglishWords(texts);                                                               \
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));                                      \
    } while (false)

QByteArray Encoded(const char* format)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(200, 120, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The texts of the modal window `show` opens, read once it is up; the window is then closed.
QStringList TextsOfModal(const std::function<void()>& show)
{
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (!WaitForFileLists(*modal))
            texts << QStringLiteral("a file list that never read its folder");
        else
            texts = ShownTexts(*modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    show();
    return texts;
}

}  // namespace

// Every window, dialog and message box of the desktop, with the
// translations the program installs, under whatever locale the test runs.
class LanguageTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    static void ShowAdvanced(MainFixture& f)
    {
        f.prompts.QueuePassword(QStringLiteral("brondex"));
        f.Action("PWOptions")->trigger();
    }

    QString Picture(const char* name)
    {
        const QString path = dir_.filePath(QString::fromUtf8(name));
        WritePicture(path, Gradient(24, 18));
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(InstallSpanishTranslations(*QApplication::instance(), {QStringLiteral(VALTO_TRANSLATIONS_DIR)}));
    }

    void TheListFindsEnglish()
    {
        QCOMPARE(EnglishWords({QStringLiteral("OKBtn: OK"), QStringLiteral("x: Aceptar"),
                               QStringLiteral("e: x.png: truncated PNG file, no IEND chunk")})
                     .size(),
                 4);
    }

    void TheMainWindowAndEveryMenu()
    {
        MainFixture f;
        ShowAdvanced(f);
        EXPECT_SPANISH(ShownTexts(*f.main));
    }

    void TheLongLivedForms()
    {
        MainFixture f;
        for (QWidget* form : std::initializer_list<QWidget*>{
                 f.main->Crea_EE(), f.main->Colores(), f.main->HistorialClinico(), f.main->IDBusca(),
                 f.main->Win_Wizard(), f.main->PasswordDlg(), f.main->OKBottomDlg()}) {
            form->show();
            EXPECT_SPANISH(ShownTexts(*form));
            form->hide();
        }
    }

    void TheWizardAfterACancel()
    {
        MainFixture f;
        TWin_Wizard* wizard = f.main->Win_Wizard();
        wizard->show();
        wizard->CancelBtn()->click();
        wizard->show();
        EXPECT_SPANISH(ShownTexts(*wizard));
    }

    void TheScaleAndAboutDialogs()
    {
        ScriptedPrompts prompts;
        TScale scale;
        EXPECT_SPANISH(ShownTexts(scale));
        TAboutBox about(QStringLiteral("https://example.org/valto"), prompts);
        EXPECT_SPANISH(ShownTexts(about));
    }

    void EveryParameterDialog()
    {
        for (const ImageOperation& op : ImageOperations())
            for (const ParameterSpec& spec : op.params) {
                TDataDialog dialog;
                dialog.SetupDataDialog(spec);
                EXPECT_SPANISH(ShownTexts(dialog));
            }
    }

    void TheHistogramWindow()
    {
        MainFixture f;
        ShowAdvanced(f);
        f.Open(Picture("histograma.bmp"));
        f.Action("OpcionesHistograma")->trigger();
        auto* window = f.main->findChild<THistograma*>();
        QVERIFY(window);
        EXPECT_SPANISH(ShownTexts(*window));
    }

    void QtsOwnDialogsAndTheMessageBoxes()
    {
        // The file lists name a folder and a picture by their kinds.
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("carpeta")));
        Picture("lista.bmp");
        QtPrompts prompts;
        const std::pair<const char*, std::function<void()>> rows[] = {
            {"open picture", [&] { prompts.OpenImagePath(dir_.path()); }},
            {"save picture", [&] { prompts.SaveImagePath(dir_.path(), QStringLiteral("a.bmp")); }},
            {"open element", [&] { prompts.OpenElementPath(); }},
            {"save element", [&] { prompts.SaveElementPath(); }},
            {"message", [&] { prompts.Show(QStringLiteral("VALTO"), QStringLiteral("Hecho"), MessageIcon::Error); }},
            {"question", [&] { prompts.AskYesNo(QStringLiteral("VALTO"), QStringLiteral("¿Seguro?")); }},
        };
        for (const auto& [name, show] : rows) {
            const QStringList texts = TextsOfModal(show);
            QVERIFY2(!texts.isEmpty(), name);
            const QStringList english = EnglishWords(texts);
            QVERIFY2(english.isEmpty(), qPrintable(QString::fromUtf8(name) + QLatin1Char('\n') + english.join('\n')));
        }
    }

    // Each road by which a failure of the core reaches a message box.
    void EveryErrorRoad()
    {
        const auto cut = [](const QByteArray& bytes, double share) {
            return bytes.left(static_cast<qsizetype>(static_cast<double>(bytes.size()) * share));
        };
        const struct {
            const char* name;
            QByteArray bytes;
        } pictures[] = {
            {"cut.png", cut(Encoded("PNG"), 0.5)},  {"end.png", Encoded("PNG").chopped(12)},
            {"cut.jpg", cut(Encoded("JPEG"), 0.6)}, {"cut.tif", cut(Encoded("TIFF"), 0.5)},
            {"palabras.png", "no soy una imagen"},  {"vacio.jpeg", {}},
            {"palabras.bmp", "no soy una imagen"},  {"carpeta.bmp", {}},
        };
        MainFixture f;
        for (const auto& picture : pictures) {
            const QString path = dir_.filePath(QString::fromUtf8(picture.name));
            if (QByteArrayView(picture.name) == "carpeta.bmp")
                QVERIFY(QDir().mkpath(path));
            else
                WriteBytes(path, picture.bytes);
            f.Open(path);
        }
        f.Open(dir_.filePath(QStringLiteral("missing.bmp")));

        // The element editor's file.
        const QString element = dir_.filePath(QStringLiteral("roto.EE"));
        WriteBytes(element, QByteArray("\x03\x03\x09\x01", 4));
        f.prompts.QueueElementOpenPath(element);
        f.main->Crea_EE()->Abrir()->click();

        // A second record under one ID.
        ScriptedPrompts formPrompts;
        TIDBusca search;
        THistorialClinico form(formPrompts);
        form.SetSearchDialog(search);
        form.SetDatabasePath(dir_.filePath(QStringLiteral("histo.db")));
        QVERIFY(form.OpenTable());
        for (int i = 0; i < 2; ++i) {
            form.Nuevo1Click();
            form.findChild<QLineEdit*>(QStringLiteral("GralIDEdit"))->setText(QStringLiteral("HC-23392"));
            form.GuardarClick();
        }

        QStringList texts;
        for (const auto& message : f.prompts.shown)
            texts << message.title + QStringLiteral(": ") + message.text;
        QCOMPARE(texts.size(), static_cast<qsizetype>(std::size(pictures)) + 2);
        // The first "Guardar" says it saved, the second refuses.
        QCOMPARE(formPrompts.shown.size(), std::size_t{2});
        const QString duplicate = formPrompts.shown.back().text;
        QCOMPARE(duplicate, QStringLiteral("Ya hay un registro con el ID \"HC-23392\"; no se añadió nada"));
        for (const auto& message : formPrompts.shown)
            texts << message.title + QStringLiteral(": ") + message.text;
        EXPECT_SPANISH(texts);
    }
};

VALTO_GUI_TEST_MAIN(LanguageTest)
#include "Language_test.moc"

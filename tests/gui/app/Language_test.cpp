#include "GuiTestSupport.h"

#include "analysis/CellListModel.h"
#include "analysis/CellReviewWindow.h"
#include "analysis/ReviewSession.h"
#include "app/About.h"
#include "app/Password.h"
#include "app/Translations.h"
#include "app/okcancl1.h"
#include "app/windows/DialogoDatos.h"
#include "app/windows/EscalaImage.h"
#include "app/windows/Image.h"
#include "app/windows/ImageView.h"
#include "app/windows/Unidad_Colores.h"
#include "histogram/Histograma.h"
#include "history/BaseDatos.h"
#include "history/BuscaID.h"
#include "history/histbueno.h"
#include "morphology/Unidad_EE.h"
#include "operations/ImageOperations.h"
#include "platform/QtPrompts.h"
#include "prediagnosis/Wizard.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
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
        // The patient store's, with the refusal of an address with a password.
        TBaseDatos store;
        store.ServerChoice()->setChecked(true);
        store.ServerEdit()->setText(QStringLiteral("postgresql://ana:secreto@servidor:5432/histo"));
        store.accept();
        QVERIFY(!store.Problem()->isHidden());
        EXPECT_SPANISH(ShownTexts(store));
    }

    void EveryParameterDialog()
    {
        for (const ImageOperation& op : ImageOperations())
            for (const ParameterSpec& parameter : op.params) {
                TDataDialog dialog;
                dialog.SetupDataDialog(parameter);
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

    // The analysis over the picture: the image window's own menu, the status
    // line and tool tip over an object, the cell list with corrections of
    // every kind in it, and the messages and questions of the review.
    void TheAnalysisShownAndItsCellList()
    {
        MainFixture f;
        TChild* window = f.OpenAnalysedSmear(dir_.path());
        QVERIFY(window && window->Review() && window->ReviewWindow());
        ReviewSession& session = *window->Review();
        CellReviewWindow& list = *window->ReviewWindow();
        QVERIFY(session.ObjectCount() >= 2);

        // One correction of each kind: excluded, N cells, reclassified.
        int accepted = -1;
        int refused = -1;
        int nucleus = -1;
        for (int row = 0; row < session.ObjectCount(); ++row) {
            const RedCell* cell = session.CellAt(row);
            if (cell && cell->outcome == CellOutcome::Accepted && accepted < 0)
                accepted = row;
            else if (cell && cell->outcome != CellOutcome::Accepted && refused < 0)
                refused = row;
            else if (!cell && nucleus < 0)
                nucleus = row;
        }
        QVERIFY(accepted >= 0 && refused >= 0 && nucleus >= 0);
        // The hole ratio in the locale's separator, in the list and its tool tip.
        const QString ratio = QLocale().toString(static_cast<double>(session.CellAt(accepted)->holeRatio), 'g', 5);
        QCOMPARE(list.Model()->index(accepted, CellListModel::HoleRatio).data().toString(), ratio);
        QVERIFY(session.DescribeInLines(accepted).contains(QStringLiteral("tasa ") + ratio));
        session.Select(accepted);
        list.CellsSpin()->setValue(2);
        list.ShapeCombo()->setCurrentIndex(2);
        list.SizeCombo()->setCurrentIndex(3);
        list.HaemoglobinCombo()->setCurrentIndex(3);
        list.ApplyBtn()->click();
        session.Select(nucleus);
        list.ExcludeCheck()->setChecked(true);
        list.ApplyBtn()->click();
        QCOMPARE(session.Verified().corrections, 2);
        // A rejected cell given a shape alone is refused in a message.
        session.Select(refused);
        list.ExcludeCheck()->setChecked(false);
        list.ShapeCombo()->setCurrentIndex(1);
        list.SizeCombo()->setCurrentIndex(0);
        list.ApplyBtn()->click();

        QStringList texts = ShownTexts(list);
        texts << ShownTexts(*window);
        if (QMenu* menu = window->systemMenu())
            texts << ShownTexts(*menu);
        // The status line and the tool tip over the corrected cell.
        const ObjectBox box = session.BoxAt(accepted);
        emit window->Image()->pointerMoved(QPoint((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2));
        QVERIFY(!window->Image()->toolTip().isEmpty());
        texts << QStringLiteral("estado: ") + window->StatusLine()
              << QStringLiteral("consejo: ") + window->Image()->toolTip();

        // Closing asks about the corrections not saved; a result that is
        // no file has no review to save.
        f.prompts.QueueUnsaved(UnsavedChoice::Cancel);
        window->close();
        QCOMPARE(f.prompts.unsavedAsked.size(), std::size_t{1});
        const QString refusals = f.prompts.shown.empty() ? QString() : f.prompts.shown.back().text;
        QVERIFY(refusals.contains(QStringLiteral("forma")));
        TChild* result = f.main->OpenResultWindow(window->ImagePath(), window->GetPicture(), 2000);
        result->ShowAnalysis(std::make_shared<const ImageAnalysisResult>(session.Analysis()));
        result->Action(QStringLiteral("GuardarRevision"))->trigger();
        for (const auto& question : f.prompts.unsavedAsked)
            texts << question.title + QStringLiteral(": ") + question.text
                  << QStringLiteral("botón: ") + question.saveCaption;
        for (const auto& message : f.prompts.shown)
            texts << message.title + QStringLiteral(": ") + message.text;
        QVERIFY(f.prompts.shown.back().text.contains(QStringLiteral("guárdela")));
        EXPECT_SPANISH(texts);
    }

    // The analyses kept with the patient on the form's last tab, the
    // question when no patient is on the form, and "Informe..."'s preview.
    void ThePatientsAnalysesAndTheReport()
    {
        MainFixture f;
        QVERIFY(f.SavePatientAndAnalyse(QStringLiteral("HC-24"), dir_.path()));
        THistorialClinico* form = f.main->HistorialClinico();
        auto* analyses = form->findChild<QStandardItemModel*>(QStringLiteral("AnalisisModel"));
        QVERIFY(analyses);
        QCOMPARE(analyses->rowCount(), 1);
        QStringList texts = ShownTexts(*form);
        texts << QStringLiteral("estado: ") + f.main->StatusText();
        QStringList preview;
        f.prompts.QueueModal([&preview](QDialog& dialog) {
            dialog.show();
            QApplication::processEvents();
            preview = ShownTexts(dialog);
            dialog.hide();
            return int(QDialog::Rejected);
        });
        form->findChild<QPushButton*>(QStringLiteral("BtnInforme"))->click();
        QVERIFY(!preview.isEmpty());
        texts << preview;
        // The report of a form with no patient; an analysis with none on it asks.
        form->Nuevo1Click();
        form->InformeClick();
        f.prompts.QueueYesNo(false);
        f.Action("OpcionesPatrons")->trigger();
        QVERIFY(!f.prompts.asked.empty());
        for (const auto& message : f.prompts.shown)
            texts << message.title + QStringLiteral(": ") + message.text;
        for (const auto& question : f.prompts.asked)
            texts << question.title + QStringLiteral(": ") + question.text;
        EXPECT_SPANISH(texts);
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
            {"save report", [&] { prompts.SaveReportPath(QStringLiteral("informe-HC-24.pdf")); }},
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

        // The first "Guardar" says it saved, the second refuses.
        QCOMPARE(formPrompts.shown.size(), std::size_t{2});
        const QString duplicate = formPrompts.shown.back().text;
        QCOMPARE(duplicate, QStringLiteral("Ya hay un registro con el ID \"HC-23392\"; no se añadió nada"));

        // A record the database holds damaged, found by "Buscar": a text,
        // a fraction and bytes where a number, a check and a name belong.
        const char* const damages[] = {
            "UPDATE General1 SET Edad = 'treinta' WHERE ID = 'HC-23392'",
            "UPDATE General1 SET Edad = 3.7 WHERE ID = 'HC-23392'",
            "UPDATE General1 SET Palido = 7 WHERE ID = 'HC-23392'",
            "UPDATE General1 SET Nombre = X'FFFE' WHERE ID = 'HC-23392'",
        };
        const auto run = [this](const char* statement) {
            bool done = false;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
                db.setDatabaseName(dir_.filePath(QStringLiteral("histo.db")));
                done = db.open() && QSqlQuery(db).exec(QString::fromUtf8(statement));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("damage"));
            return done;
        };
        // The refused second record's typing is let go.
        formPrompts.QueueUnsaved(UnsavedChoice::Discard);
        for (const char* damage : damages) {
            QVERIFY2(run(damage), damage);
            formPrompts.QueueModal([](QDialog& dialog) {
                auto& busca = dynamic_cast<TIDBusca&>(dialog);
                busca.EditBusca()->setText(QStringLiteral("HC-23392"));
                busca.OKBtn()->click();
                return busca.result();
            });
            const std::size_t before = formPrompts.shown.size();
            form.Buscar1Click();
            QVERIFY2(formPrompts.shown.size() > before, damage);
            QVERIFY(run("UPDATE General1 SET Edad = 30, Palido = 0, Nombre = 'Ana' WHERE ID = 'HC-23392'"));
        }

        QStringList texts;
        for (const auto& message : f.prompts.shown)
            texts << message.title + QStringLiteral(": ") + message.text;
        QCOMPARE(texts.size(), static_cast<qsizetype>(std::size(pictures)) + 2);
        for (const auto& message : formPrompts.shown)
            texts << message.title + QStringLiteral(": ") + message.text;
        EXPECT_SPANISH(texts);
    }
};

VALTO_GUI_TEST_MAIN(LanguageTest)
#include "Language_test.moc"

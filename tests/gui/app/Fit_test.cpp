#include "GuiTestSupport.h"

#include "app/About.h"
#include "app/HelpWindow.h"
#include "app/okcancl1.h"
#include "app/Password.h"
#include "app/Translations.h"
#include "app/windows/DialogoDatos.h"
#include "app/windows/EscalaImage.h"
#include "app/windows/Unidad_Colores.h"
#include "histogram/Histograma.h"
#include "history/BuscaID.h"
#include "history/histbueno.h"
#include "morphology/Unidad_EE.h"
#include "operations/ImageOperations.h"
#include "platform/QtPrompts.h"
#include "platform/RadioGroup.h"
#include "prediagnosis/Wizard.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QScreen>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <functional>

using namespace valto;
using namespace valto::test;

namespace {

// A laptop's screen less a desktop panel.
const QSize Screen(1366, 768 - 40);

void ExpectWhole(QWidget& form, const char* name)
{
    form.show();
    QApplication::processEvents();
    QStringList cut = CutTexts(form);
    if (form.width() > Screen.width() || form.height() > Screen.height())
        cut << QStringLiteral("the window is %1 x %2").arg(form.width()).arg(form.height());
    QVERIFY2(cut.isEmpty(), qPrintable(QString::fromUtf8(name) + QLatin1Char('\n') + cut.join(QLatin1Char('\n'))));
}

#define EXPECT_WHOLE(form, name)                                                                                       \
    do {                                                                                                               \
        ExpectWhole(form, name);                                                                                       \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

QStringList CutInModal(const std::function<void()>& show)
{
    QStringList cut;
    QTimer::singleShot(0, [&cut] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            cut << QStringLiteral("no window");
            return;
        }
        QApplication::processEvents();
        if (!WaitForFileLists(*modal))
            cut << QStringLiteral("a file list that never read its folder");
        else
            cut = CutTexts(*modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    show();
    return cut;
}

}  // namespace

// Every form and dialog at its own size on a 1366 x 768 screen, in Spanish,
// with the font the platform gives: no text is cut and no window is larger
// than the screen.
class FitTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QCOMPARE(screen->geometry().size(), QSize(1366, 768));
        InstallSpanishTranslations(*QApplication::instance(), {QStringLiteral(VALTO_TRANSLATIONS_DIR)});
    }

    void TheDialogs()
    {
        ScriptedPrompts prompts;
        TScale scale;
        EXPECT_WHOLE(scale, "scale");
        TIDBusca search;
        EXPECT_WHOLE(search, "search");
        TPasswordDlg password(prompts);
        EXPECT_WHOLE(password, "password");
        TAboutBox about(QStringLiteral("https://example.org/valto"), prompts);
        EXPECT_WHOLE(about, "about");
        TColores colours;
        EXPECT_WHOLE(colours, "grey value");
        TCrea_EE editor(prompts);
        EXPECT_WHOLE(editor, "element editor");
    }

    void EveryParameterDialog()
    {
        for (const ImageOperation& op : ImageOperations())
            for (const ParameterSpec& spec : op.params) {
                TDataDialog dialog;
                dialog.SetupDataDialog(spec);
                EXPECT_WHOLE(dialog, op.action.data());
            }
    }

    void TheWizardShowsItsWelcomeWhole()
    {
        MainFixture f;
        TWin_Wizard* wizard = f.main->Win_Wizard();
        EXPECT_WHOLE(*wizard, "wizard");
        for (auto* memo : wizard->findChildren<QPlainTextEdit*>())
            QVERIFY2(!memo->verticalScrollBar()->isVisible(), qPrintable(memo->objectName()));
        for (auto* memo : wizard->findChildren<QTextEdit*>())
            QVERIFY2(!memo->verticalScrollBar()->isVisible(), qPrintable(memo->objectName()));
    }

    // For a woman the form shows one tab more, "Ginecologicos": every tab
    // stays whole and in view, for either sex.
    void EveryTabOfTheClinicalHistory_data()
    {
        QTest::addColumn<int>("sex");
        QTest::newRow("no sex chosen") << -1;
        QTest::newRow("Femenino") << 0;
        QTest::newRow("Masculino") << 1;
    }

    void EveryTabOfTheClinicalHistory()
    {
        QFETCH(int, sex);
        MainFixture f;
        THistorialClinico* form = f.main->HistorialClinico();
        auto* tabs = form->findChild<QTabWidget*>(QStringLiteral("Historial"));
        QVERIFY(tabs);
        form->show();
        if (sex >= 0) {
            auto* sexes = form->findChild<RadioGroup*>(QStringLiteral("GralSexoRG"));
            QVERIFY(sexes);
            QTest::mouseClick(sexes->Button(sex), Qt::LeftButton, {}, QPoint(6, sexes->Button(sex)->height() / 2));
        }
        const int ginecologicos = tabs->indexOf(form->findChild<QWidget*>(QStringLiteral("Ginecologicos")));
        QCOMPARE(tabs->isTabVisible(ginecologicos), sex == 0);
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            tabs->setCurrentIndex(i);
            EXPECT_WHOLE(*form, qPrintable(tabs->tabText(i)));
        }
    }

    void TheHistogramWindow()
    {
        MainFixture f;
        f.prompts.QueuePassword(QStringLiteral("brondex"));
        f.Action("PWOptions")->trigger();
        const QString path = dir_.filePath(QStringLiteral("frotis-0001.bmp"));
        WritePicture(path, Gradient(40, 30));
        f.Open(path);
        f.Action("OpcionesHistograma")->trigger();
        auto* window = f.main->findChild<THistograma*>();
        QVERIFY(window);
        QStringList cut = CutTexts(*window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void TheHelpWindowAndThePlainDialog()
    {
        MainFixture f;
        f.Action("AyudaContenido")->trigger();
        QVERIFY(f.main->HelpWindow());
        EXPECT_WHOLE(*f.main->HelpWindow(), "help");
        EXPECT_WHOLE(*f.main->OKBottomDlg(), "plain dialog");
    }

    void TheMainWindow()
    {
        MainFixture f;
        f.main->resize(Screen);
        QApplication::processEvents();
        const QStringList cut = CutTexts(*f.main);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void TheMessageBoxesAndFileDialogs()
    {
        // The file lists show a folder and a picture with their sizes and kinds.
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("carpeta")));
        WritePicture(dir_.filePath(QStringLiteral("frotis-0002.bmp")), Gradient(400, 300));
        QtPrompts prompts;
        const std::pair<const char*, std::function<void()>> rows[] = {
            {"count", [&] { prompts.Show(QStringLiteral("Resultados de Conteo"), QStringLiteral("1"), MessageIcon::None); }},
            {"password", [&] { prompts.Show(QStringLiteral("Password"), QStringLiteral("Password Incorrecto"), MessageIcon::Warning); }},
            {"report",
             [&] {
                 prompts.Show(QStringLiteral("Deteccion de patrones de la imagen"), QStringLiteral("Patrones"),
                              MessageIcon::None);
             }},
            {"unsaved",
             [&] {
                 prompts.AskUnsaved(QStringLiteral("Cerrar imagen"),
                                    QStringLiteral("La imagen Untitled1.bmp no se ha guardado.\n\n"
                                                   "¿Guardarla antes de cerrarla?"),
                                    QStringLiteral("Guardar"));
             }},
            {"open picture", [&] { prompts.OpenImagePath(dir_.path()); }},
            {"save picture", [&] { prompts.SaveImagePath(dir_.path(), QStringLiteral("a.bmp")); }},
            {"open element", [&] { prompts.OpenElementPath(); }},
        };
        for (const auto& [name, show] : rows) {
            const QStringList cut = CutInModal(show);
            QVERIFY2(cut.isEmpty(), qPrintable(QString::fromUtf8(name) + QLatin1Char('\n') + cut.join('\n')));
        }
    }
};

// The offscreen platform's one screen is 800 x 600 unless told otherwise:
// here it is a laptop's 1366 x 768. Every check runs twice: in the
// platform's font and in a desktop's larger one.
int main(int argc, char* argv[])
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString screens = config.filePath(QStringLiteral("screens.json"));
        QFile file(screens);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                           "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
            return 1;
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toUtf8());
    }
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VALTO"));
    QApplication::setApplicationName(QStringLiteral("VALTO"));
    FitTest test;
    int failed = QTest::qExec(&test, argc, argv);
    // Again in the 11-point font a Debian desktop (GNOME) sets, larger than
    // the platform's own.
    QFont larger = QApplication::font();
    larger.setPointSize(11);
    QApplication::setFont(larger);
    failed += QTest::qExec(&test, argc, argv);
    return failed;
}
#include "Fit_test.moc"

/*
 * Shows the program's windows one after another and fails with the list of texts that CutTexts
 * reports as cut. Ordinary forms go through ExpectWhole, which also measures the window; calls
 * that block in a modal loop go through CutInModal, which inspects the dialog from a timer and
 * then rejects it. Tests that need the whole program build their own MainFixture, while the
 * pictures go to one temporary folder shared by all tests. The environment has to be prepared in
 * main before QApplication exists, because the platform plugin and its screen are set up there.
 */
#include "GuiTestSupport.h"

#include "analysis/CellReviewWindow.h"
#include "analysis/ReviewSession.h"
#include "app/About.h"
#include "app/HelpWindow.h"
#include "app/okcancl1.h"
#include "app/Password.h"
#include "app/Translations.h"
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
#include "platform/RadioGroup.h"
#include "prediagnosis/Wizard.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QFile>
#include <QFont>
#include <QScreen>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QLineEdit>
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

// Shows the form and lets pending events run first, so that the layout is settled before anything
// is measured. The limit is 1366 x 728 and is compared with the form's own size, which leaves out
// the window frame. An oversized window is added to the cut texts, so one failure reports both.
void ExpectWhole(QWidget& form, const char* name)
{
    form.show();
    QApplication::processEvents();
    QStringList cut = CutTexts(form);
    if (form.width() > Screen.width() || form.height() > Screen.height())
        cut << QStringLiteral("the window is %1 x %2").arg(form.width()).arg(form.height());
    QVERIFY2(cut.isEmpty(), qPrintable(QString::fromUtf8(name) + QLatin1Char('\n') + cut.join(QLatin1Char('\n'))));
}

// A failed QVERIFY2 returns only from ExpectWhole, not from the test that called it. The macro
// therefore asks whether the test has failed and returns from the caller, which must be a function
// returning void.
#define EXPECT_WHOLE(form, name)                                                                                       \
    do {                                                                                                               \
        ExpectWhole(form, name);                                                                                       \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

// Runs show, which must block in a modal loop, and returns the cut texts of the window it opened.
// The timer is set before the call and fires inside that loop; it writes to the local list by
// reference, which holds because show has not returned yet.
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
        // A file dialog reads its folder in the background, so measuring at once could check a
        // list that is still empty.
        if (!WaitForFileLists(*modal))
            cut << QStringLiteral("a file list that never read its folder");
        else
            cut = CutTexts(*modal);
        // Rejecting the dialog ends its modal loop; without this show() would never return and the
        // run would hang.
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
    // One test object serves both runs in main, so this folder and its pictures last from the
    // first run into the second.
    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        // Only the offscreen screen has a size set by main; this proves that its configuration was
        // read. On other platforms the screen may have another size.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QCOMPARE(screen->geometry().size(), QSize(1366, 768));
        // Installed before any test builds a form, since a text translated earlier would keep its
        // untranslated wording.
        InstallSpanishTranslations(*QApplication::instance(), {QStringLiteral(VALTO_TRANSLATIONS_DIR)});
    }

    void TheDialogs()
    {
        // Declared first and so destroyed last, after the three dialogs that are built with it.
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
        TBaseDatos store;
        EXPECT_WHOLE(store, "patient store");
        store.ServerChoice()->setChecked(true);
        store.ServerEdit()->setText(QStringLiteral("postgresql://servidor"));
        // The form is measured a second time after accept(), because a refused address can leave
        // it with more text than it had when opened.
        store.accept();
        EXPECT_WHOLE(store, "patient store refusing an address");
    }

    void EveryParameterDialog()
    {
        for (const ImageOperation& op : ImageOperations())
            for (const ParameterSpec& parameter : op.params) {
                // A new dialog for each parameter keeps the size and texts of one from reaching
                // the next. A failure names the operation, not the parameter, and the name is read
                // as a C string up to its terminating zero.
                TDataDialog dialog;
                dialog.SetupDataDialog(parameter);
                EXPECT_WHOLE(dialog, op.action.data());
            }
    }

    void TheWizardShowsItsWelcomeWhole()
    {
        MainFixture f;
        TWin_Wizard* wizard = f.main->Win_Wizard();
        EXPECT_WHOLE(*wizard, "wizard");
        // Text too long for a memo brings up a scroll bar instead of being cut, so the bar is what
        // must be absent. isVisible() is true only when every parent is shown too, so memos on
        // pages out of view pass here.
        for (auto* memo : wizard->findChildren<QPlainTextEdit*>())
            QVERIFY2(!memo->verticalScrollBar()->isVisible(), qPrintable(memo->objectName()));
        // QTextEdit and QPlainTextEdit are not derived from each other, so each needs its own
        // search.
        for (auto* memo : wizard->findChildren<QTextEdit*>())
            QVERIFY2(!memo->verticalScrollBar()->isVisible(), qPrintable(memo->objectName()));
    }

    // For a woman the form shows one tab more, "Ginecologicos": every tab
    // stays whole and in view, for either sex.
    void EveryTabOfTheClinicalHistory_data()
    {
        QTest::addColumn<int>("sex");
        // The number is the index of the radio button to click; -1 clicks none and leaves the form
        // as it opens.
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
            // A radio button answers only to clicks on its mark and text. A point 6 pixels from
            // the left edge hits the mark, where the centre of a wide button could miss.
            QTest::mouseClick(sexes->Button(sex), Qt::LeftButton, {}, QPoint(6, sexes->Button(sex)->height() / 2));
        }
        const int ginecologicos = tabs->indexOf(form->findChild<QWidget*>(QStringLiteral("Ginecologicos")));
        // Of the three rows only 0 shows this tab; -1 and 1 must both keep it hidden.
        QCOMPARE(tabs->isTabVisible(ginecologicos), sex == 0);
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            // A tab widget shows only its current page, so each visible tab has to be selected
            // before its texts can be measured.
            tabs->setCurrentIndex(i);
            EXPECT_WHOLE(*form, qPrintable(tabs->tabText(i)));
        }
    }

    void TheHistogramWindow()
    {
        MainFixture f;
        // The answer must be in the queue before the action is triggered, since the prompt takes
        // it while the action runs.
        f.prompts.QueuePassword(QStringLiteral("brondex"));
        f.Action("PWOptions")->trigger();
        const QString path = dir_.filePath(QStringLiteral("frotis-0001.bmp"));
        WritePicture(path, Gradient(40, 30));
        f.Open(path);
        f.Action("OpcionesHistograma")->trigger();
        auto* window = f.main->findChild<THistograma*>();
        QVERIFY(window);
        // CutTexts is called directly, so the texts are checked here but not the size of the
        // window.
        QStringList cut = CutTexts(*window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // The cell list where the analysis places it beside its picture, with a
    // correction in its list, each item of the class boxes chosen in turn
    // and the undo button live; and the picture's window with its title.
    void TheCellListBesideItsPicture()
    {
        MainFixture f;
        TChild* window = f.OpenAnalysedSmear(dir_.path());
        QVERIFY(window && window->Review() && window->ReviewWindow());
        ReviewSession& session = *window->Review();
        CellReviewWindow& list = *window->ReviewWindow();
        int accepted = -1;
        // Finds the first accepted cell: the loop ends as soon as accepted is no longer -1. CellAt
        // may give null for a row, and such rows are passed over. If no row qualifies, -1 remains
        // and the next check fails.
        for (int row = 0; row < session.ObjectCount() && accepted < 0; ++row)
            if (const RedCell* cell = session.CellAt(row); cell && cell->outcome == CellOutcome::Accepted)
                accepted = row;
        QVERIFY(accepted >= 0);
        session.Select(accepted);
        // The longest correction the list writes.
        list.CellsSpin()->setValue(12);
        list.ShapeCombo()->setCurrentIndex(3);
        list.SizeCombo()->setCurrentIndex(3);
        list.HaemoglobinCombo()->setCurrentIndex(3);
        list.ApplyBtn()->click();
        // Without a recorded correction the correction column would have nothing long to show, and
        // the checks below would prove little.
        QVERIFY(session.Verified().corrections == 1);
        list.PlaceBesidePicture();
        EXPECT_WHOLE(list, "cell list");
        // Asks only that the list overlaps the screen area, not that it lies wholly inside;
        // ExpectWhole has already limited its size.
        QVERIFY(list.geometry().intersects(QRect(QPoint(0, 0), Screen)));
        // A closed combo box shows just its current item, so each one is chosen in turn to measure
        // its text. Apply is not pressed again in this loop.
        for (QComboBox* combo : {list.ShapeCombo(), list.SizeCombo(), list.HaemoglobinCombo()})
            for (int i = 0; i < combo->count(); ++i) {
                combo->setCurrentIndex(i);
                EXPECT_WHOLE(list, qPrintable(combo->currentText()));
            }
        // The correction column shows the longest correction whole.
        const QStringList cut = CutTexts(list);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        QStringList title;
        // With no title on the window the list stays empty and the check passes.
        if (!window->windowTitle().isEmpty())
            title = CutTexts(*window);
        QVERIFY2(title.isEmpty(), qPrintable(title.join(QLatin1Char('\n'))));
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
        // Takes the full area left by the desktop panel, 1366 x 728, and lets the layout follow
        // before measuring.
        f.main->resize(Screen);
        QApplication::processEvents();
        const QStringList cut = CutTexts(*f.main);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // The status bar's line of the picture, with the pointer over a
    // corrected cell: the pixel, the zoom, the scale and the cell in short.
    void TheMainWindowWithTheStatusOfAnAnalysedPicture()
    {
        MainFixture f;
        f.main->resize(Screen);
        TChild* window = f.OpenAnalysedSmear(dir_.path());
        QVERIFY(window && window->Review() && window->ReviewWindow());
        ReviewSession& session = *window->Review();
        int accepted = -1;
        for (int row = 0; row < session.ObjectCount() && accepted < 0; ++row)
            if (const RedCell* cell = session.CellAt(row); cell && cell->outcome == CellOutcome::Accepted)
                accepted = row;
        QVERIFY(accepted >= 0);
        CellCorrection correction;
        correction.cells = 12;
        correction.shape = 3;
        correction.size = SizeClass::Big;
        correction.haemoglobin = HaemoglobinClass::Empty;
        // Correct() is given what ObjectAt() returns for the row, not the row itself, while
        // CellAt() and BoxAt() take the row.
        session.Correct(session.ObjectAt(accepted), correction);
        const ObjectBox box = session.BoxAt(accepted);
        // Sends the signal directly instead of moving a real mouse. The point is the middle of the
        // cell's box: x from 10 to 20 gives 15. The next check confirms that this point reached
        // the corrected cell.
        emit window->Image()->pointerMoved(QPoint((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2));
        QVERIFY(window->StatusLine().contains(QStringLiteral("corregida")));
        QApplication::processEvents();
        QStringList cut = CutTexts(*f.main);
        // A long status line can force the main window wider than the size it was given, which
        // would leave no text cut but push the window off the screen.
        if (f.main->width() > Screen.width())
            cut << QStringLiteral("the main window is %1 wide").arg(f.main->width());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // The form's last tab listing the patient's analysis, and the report's
    // preview as "Informe..." opens it.
    void ThePatientsAnalysesAndTheReportPreview()
    {
        MainFixture f;
        // A patient of their own in each font's run: the store stays.
        QVERIFY(f.SavePatientAndAnalyse(QStringLiteral("HC-%1").arg(QApplication::font().pointSize()), dir_.path()));
        THistorialClinico* form = f.main->HistorialClinico();
        auto* tabs = form->findChild<QTabWidget*>(QStringLiteral("Historial"));
        QVERIFY(tabs);
        tabs->setCurrentIndex(tabs->count() - 1);
        EXPECT_WHOLE(*form, qPrintable(tabs->tabText(tabs->count() - 1)));
        // Starts as a failure: only the queued handler replaces it, so a click that opens no
        // preview is reported instead of passing.
        QStringList cut{QStringLiteral("no preview")};
        // The handler stands in for the dialog's modal loop: it shows the preview, measures it,
        // hides it and answers Rejected. It must be queued before the click and fills cut while
        // the click is still running.
        f.prompts.QueueModal([&cut](QDialog& dialog) {
            dialog.show();
            QApplication::processEvents();
            cut = CutTexts(dialog);
            // Unlike ExpectWhole, this measures the window with its frame.
            const QRect frame = dialog.frameGeometry();
            if (frame.width() > Screen.width() || frame.height() > Screen.height())
                cut << QStringLiteral("the preview is %1 x %2").arg(frame.width()).arg(frame.height());
            dialog.hide();
            return int(QDialog::Rejected);
        });
        form->findChild<QPushButton*>(QStringLiteral("BtnInforme"))->click();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void TheMessageBoxesAndFileDialogs()
    {
        // The file lists show a folder and a picture with their sizes and kinds.
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("carpeta")));
        WritePicture(dir_.filePath(QStringLiteral("frotis-0002.bmp")), Gradient(400, 300));
        // The real prompts are used here instead of the scripted ones, since their boxes are what
        // is measured. Each call blocks until its dialog closes, which is why the rows are
        // functions handed to CutInModal.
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
            {"save report", [&] { prompts.SaveReportPath(QStringLiteral("informe-HC-24.pdf")); }},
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
    // Settings and data go to temporary folders, which keeps the run away from the user's own.
    // Both variables must be set before anything asks for those paths, and both folders live until
    // main returns.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    // Only the bare name is matched; a platform given with its own options keeps them.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString screens = config.filePath(QStringLiteral("screens.json"));
        QFile file(screens);
        // If the file cannot be opened or written, the program ends with 1 before any test has
        // run.
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                           "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
            return 1;
        // Closing flushes the text to disk, so the platform plugin finds the whole file when
        // QApplication loads it.
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toUtf8());
    }
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VALTO"));
    QApplication::setApplicationName(QStringLiteral("VALTO"));
    FitTest test;
    // qExec returns the number of failed tests. The two runs are added up, so the program returns
    // 0 only when both pass.
    int failed = QTest::qExec(&test, argc, argv);
    // Again in the 11-point font a Debian desktop (GNOME) sets, larger than
    // the platform's own.
    QFont larger = QApplication::font();
    larger.setPointSize(11);
    QApplication::setFont(larger);
    // Runs the whole class again, initTestCase included; forms built from here on take the larger
    // font.
    failed += QTest::qExec(&test, argc, argv);
    return failed;
}
#include "Fit_test.moc"

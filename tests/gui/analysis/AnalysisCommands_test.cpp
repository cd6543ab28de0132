/*
 * Runs the two analysis commands of a real main window on a small drawn smear and checks what they
 * show and what they leave behind. WithSmear writes the picture, opens it and plants a known
 * status text; a test then triggers the menu action, or calls the command itself, and reads the
 * scripted prompts, the window's state and the status text. Planted values, such as verdict 99 or
 * 4, tell a result that was written from one left alone. The prototype table is reached through a
 * free function, not the window, so it is compared with a copy taken before the run.
 */
#include "GuiTestSupport.h"

#include "analysis/AnalysisCommands.h"
#include "analysis/ImageAnalysis.h"
#include "analysis/NucleiCount.h"
#include "analysis/SmearPictures.h"
#include "app/windows/Image.h"
#include "classifier/PrototypeNetwork.h"
#include "morphology/ElementFile.h"
#include "morphology/Unidad_EE.h"

#include <QAction>
#include <QMdiArea>
#include <QProgressBar>

using namespace valto;
using namespace valto::test;

namespace {

// Two cells, the left one with a nucleus: three grey classes.
Picture Smear()
{
    // The 6 by 9 nucleus starts at (30, 30), well inside the first 60 by 60 cell, which starts at
    // (10, 10). The expected texts, one cell with a nucleus and 0 nucleoli in it, follow from this
    // layout.
    Picture picture = SmearBackdrop(160, 90);
    DrawBlock(picture, 10, 10, 60, 60, SmearCell);
    DrawBlock(picture, 30, 30, 6, 9, SmearNucleus);
    DrawBlock(picture, 90, 10, 60, 60, SmearCell);
    return picture;
}

// The messages with one of the given titles, in order: a missing
// predesigned element file adds a message of its own, which these tests
// do not look at.
QList<ScriptedPrompts::Message> ShownWith(const ScriptedPrompts& prompts, const QStringList& titles)
{
    QList<ScriptedPrompts::Message> found;
    for (const auto& m : prompts.shown)
        if (titles.contains(m.title))
            found << m;
    return found;
}

const QString VerdictTitle = QString::fromUtf8(PatternVerdictTitle);
const QString ReportTitle = QString::fromUtf8(ImageReportTitle);
const QString CountTitle = QString::fromUtf8(NucleiCountTitle);

}  // namespace

class AnalysisCommandsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    std::unique_ptr<MainFixture> WithSmear(int magnification = 2000)
    {
        auto f = std::make_unique<MainFixture>();
        const QString path = dir_.filePath(QStringLiteral("frotis.bmp"));
        WritePicture(path, Smear());
        f->Open(path, magnification);
        // Planted after the opening, so that whatever stands there later was either written by the
        // command under test or is this text untouched.
        f->main->SetStatusText(QStringLiteral("lo que habia"));
        return f;
    }

private slots:
    void AnalysisShowsVerdictThenReportAndKeepsBoth()
    {
        auto f = WithSmear();
        // 99 is outside the verdicts accepted below, so that check also proves that the run wrote
        // a new one.
        f->main->State().ImageVerdict = 99;
        const PrototypeTable before = ProgramPrototypes();
        f->Action("OpcionesPatrons")->trigger();

        // Errors caught by the window's guard come under the title VALTO; with that title in the
        // list, a size of 2 also rules out an error box.
        const auto shown = ShownWith(f->prompts, {VerdictTitle, ReportTitle, QStringLiteral("VALTO")});
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].title, VerdictTitle);
        QVERIFY(shown[0].text.startsWith(QStringLiteral("Es ")));
        QCOMPARE(shown[1].title, ReportTitle);
        QVERIFY(shown[1].text.contains(QString::fromUtf8("Numero de células con nucleolos: 1\n\t\tCelula #1: 0")));
        const MainWindowState& state = f->main->State();
        QCOMPARE(state.ImageReportText, shown[1].text);
        QVERIFY(state.ImageVerdict == 0 || state.ImageVerdict == 1 || state.ImageVerdict == 2 ||
                state.ImageVerdict == 4);
        // The program's table learned from the run.
        QVERIFY(!(ProgramPrototypes() == before));
        // The status says the run is over, not its last stage.
        QCOMPARE(f->main->StatusText(), QString::fromUtf8("Análisis de imagen terminado"));
        // isHidden() asks for the bar's own hidden flag. !isVisible() would also hold for a bar
        // left on in a main window that is not shown.
        QVERIFY(f->main->ProgressBar()->isHidden());
        QVERIFY(!QApplication::overrideCursor());
        // No window is opened.
        QCOMPARE(f->ChildCount(), 1);
        // The editor keeps the element loaded last: "EE2_X2000.ee".
        StructuringElement shipped;
        SilentSink silent;
        QVERIFY(LoadPredesignedElement("EE2_X2000.ee", shipped, silent));
        QVERIFY(f->main->Crea_EE()->Element() == shipped);
    }

    void WizardModeSilencesBothBoxesAndStoresBothResults()
    {
        auto f = WithSmear();
        f->main->State().WizardMode = true;
        f->Action("OpcionesPatrons")->trigger();
        // The whole list is checked here, not a choice of titles: in wizard mode no message at all
        // may appear.
        QCOMPARE(f->prompts.shown.size(), std::size_t{0});
        const MainWindowState& state = f->main->State();
        QVERIFY(state.ImageReportText.startsWith(QStringLiteral("Patrones de la imagen:\n")));
        QVERIFY(state.ImageReportText.contains(QStringLiteral("Celula #1: 0 nucleolos")));

        // The same run shown by hand gives the verdict that was stored.
        f->main->State().WizardMode = false;
        // state refers to the live window state, which the second run writes again, so the verdict
        // and the report are copied first.
        const int stored = state.ImageVerdict;
        const QString report = state.ImageReportText;
        f->Action("OpcionesPatrons")->trigger();
        const auto shown = ShownWith(f->prompts, {ReportTitle});
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, report);
        QVERIFY(stored >= 0 && stored <= 4);
    }

    void AWindowWithoutMagnificationIsRefusedBeforeAnyWork()
    {
        // Built by hand because Open passes a magnification; a window given nothing but a picture
        // stays at 0. Making it the active one lets the command find it.
        MainFixture f;
        auto* window = new TChild(f.main->ClientArea());
        window->SetPicture(Smear());
        f.main->ClientArea()->addSubWindow(window);
        window->show();
        f.main->ClientArea()->setActiveSubWindow(window);
        QCOMPARE(window->Magnification(), 0);
        f.main->State().ImageVerdict = 4;
        f.main->State().SetImageReportText(QStringLiteral("antes"));
        f.main->SetStatusText(QStringLiteral("lo que habia"));
        const PrototypeTable before = ProgramPrototypes();

        // As the command table runs it: through the window's one guard.
        f.main->Guarded([&] { OpcionesPatronsExecute(*f.main); });
        // The refusal arrives as one message from the guard, and the planted verdict, report,
        // status and table must all come through unchanged.
        QCOMPARE(f.prompts.shown.size(), std::size_t{1});
        QCOMPARE(f.prompts.shown[0].title, QStringLiteral("VALTO"));
        QVERIFY(f.prompts.shown[0].text.contains(QStringLiteral("magnification 0")));
        QCOMPARE(f.main->State().ImageVerdict, 4);
        QCOMPARE(f.main->State().ImageReportText, QStringLiteral("antes"));
        QCOMPARE(f.main->StatusText(), QStringLiteral("lo que habia"));
        QVERIFY(ProgramPrototypes() == before);
    }

    // With no image the commands say so, and change nothing.
    void NoImageWindowSaysWhy()
    {
        MainFixture f;
        f.main->State().ImageVerdict = 4;
        // Called without Guarded: the commands must show their own message here, since an
        // exception would reach the test.
        OpcionesPatronsExecute(*f.main);
        OpcionesNumNucleosExecute(*f.main);
        QCOMPARE(f.prompts.shown.size(), std::size_t{2});
        QCOMPARE(f.prompts.shown[0].title, QString::fromUtf8("Análisis de Imagen"));
        QCOMPARE(f.prompts.shown[1].title, QStringLiteral("Numero de Nucleos"));
        for (const auto& message : f.prompts.shown)
            QVERIFY(message.text.startsWith(QStringLiteral("No hay ninguna imagen abierta")));
        QCOMPARE(f.main->State().ImageVerdict, 4);
        QVERIFY(f.main->ProgressBar()->isHidden());
    }

    void NucleiCountShowsItsTextEvenInTheWizard_data()
    {
        QTest::addColumn<bool>("wizard");
        QTest::newRow("by hand") << false;
        QTest::newRow("wizard") << true;
    }

    void NucleiCountShowsItsTextEvenInTheWizard()
    {
        QFETCH(bool, wizard);
        auto f = WithSmear(800);
        f->main->State().WizardMode = wizard;
        f->main->State().ImageVerdict = 4;
        f->Action("OpcionesNumNucleos")->trigger();
        const auto shown = ShownWith(f->prompts, {CountTitle, QStringLiteral("VALTO")});
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, CountTitle);
        // The text is compared to the last character, down to the space after Nucleos and the
        // closing line break.
        QCOMPARE(shown[0].text, QStringLiteral("Numero de Celulas con Nucleo: 1\n"
                                               "--------------------------------------\n"
                                               "Celula 1: 0 Nucleos \n"));
        // It stores nothing: it ends saying so, the progress bar gone.
        QCOMPARE(f->main->State().ImageVerdict, 4);
        QCOMPARE(f->main->StatusText(), QString::fromUtf8("Conteo de núcleos terminado"));
        QVERIFY(f->main->ProgressBar()->isHidden());
        QVERIFY(!QApplication::overrideCursor());
    }
};

VALTO_GUI_TEST_MAIN(AnalysisCommandsTest)
#include "AnalysisCommands_test.moc"

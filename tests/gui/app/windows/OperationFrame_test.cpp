/*
 * Checks what surrounds an image operation: the questions, the busy cursor, progress bar and
 * status text, the working copies, the result window, and the return to idle after success,
 * failure or cancel. Small test routines run in place of real effects. They record what they see
 * in file-level variables, which WithImage must set up before the routine runs and which the test
 * reads afterwards. The last test runs a real command both here and in the command-line program
 * and compares the pictures.
 */
#include "GuiTestSupport.h"

#include "app/CommandGuard.h"
#include "app/windows/Image.h"
#include "app/windows/Unidad_Colores.h"
#include "frame/Error.h"
#include "imaging/BitmapFile.h"

#include <QAction>
#include <QMdiArea>
#include <QProcess>
#include <QProgressBar>

using namespace valto;
using namespace valto::test;

namespace {

// What the frame showed while the routine ran, seen from inside it.
struct Observed {
    bool busyCursor = false;
    bool progressShown = false;
    // -1 is a value the bar does not give in these tests, so a routine that never ran cannot pass
    // for one that saw 0.
    int progressMaximum = -1;
    int progressAtEnd = -1;
    QString status;
    std::uint32_t seed = 0;
    bool histogramFromCache = false;
    bool copiesExist = false;
};

// The routine's parameters do not include the main window, so it finds it here. The pointer owns
// nothing and is valid only while the fixture that WithImage returned is alive.
TVALTOMain* running = nullptr;
Observed observed;

// Takes its notes before the work, while the progress is still at its start, then writes a grey
// negative. The final progress value is read after the last row.
void Watch(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx)
{
    observed.busyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    observed.progressShown = running->ProgressBar()->isVisible() && running->ProgressBar()->isEnabled();
    observed.progressMaximum = running->ProgressBar()->maximum();
    observed.status = running->StatusText();
    observed.seed = ctx.random.state;
    // Addresses are compared, not pixels: the routine must be handed the very copies the frame
    // holds.
    observed.copiesExist = running->ResultCopy() == &result && running->SourceCopy() == &source;
    TChild* window = running->ActiveImageWindow();
    // Again a comparison of addresses. The null check comes first, so an operation without a
    // histogram is not counted as using the cache when both pointers are null.
    observed.histogramFromCache = window && data.HistogramRef && data.HistogramRef == window->CachedHistogram();
    for (int y = 0; y < result.Height(); ++y) {
        for (int x = 0; x < result.Width(); ++x) {
            std::uint8_t* p = result.Row(y) + 3 * x;
            // All three bytes of a pixel come from the first byte of the source pixel, so 200
            // gives 55, 55, 55.
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(255 - source.Row(y)[3 * x]);
        }
        // One step per row, so a picture 6 rows high must end at 6 on a bar whose maximum is 6.
        ctx.Step();
    }
    observed.progressAtEnd = running->ProgressBar()->value();
}

// Stops in the middle, after 3 of 6 rows, so that the cursor, the bar and the copies are all in
// use when the error leaves the routine.
void Fail(const Picture&, Picture& result, effectsdata&, OperationContext& ctx)
{
    for (int y = 0; y < result.Height() / 2; ++y)
        ctx.Step();
    throw Error("prueba.bmp: the routine failed halfway");
}

// The questions differ only in the field that takes the answer, so a test with two of them can
// tell whether each answer went to its own place.
ParameterSpec WholeQuestion(Field field)
{
    return {.dialogCaption = "Brillo de la imagen",
            .label = "Brillo: (-225 a 255)",
            .lower = -255,
            .upper = 255,
            .initial = 0,
            .initialText = "0",
            .whole = true,
            .stepsPerUnit = 1,
            .field = field};
}

// Builds an operation that is passed straight to RunImageOperation, so it needs no menu item and
// no row in the program's table. Members not set here keep their empty defaults.
ImageOperation TestOperation(OperationRoutine run, std::vector<ParameterSpec> params = {}, bool histogram = false)
{
    ImageOperation op{};
    op.action = "PruebaOperacion";
    op.category = "Pruebas";
    op.caption = "Prueba";
    op.status = "Procesando la prueba";
    op.params = std::move(params);
    op.run = run;
    op.needsHistogram = histogram;
    return op;
}

}  // namespace

class OperationFrameTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    // A fixture with one image window open on a 10 x 6 gradient, magnification 1260.
    std::unique_ptr<MainFixture> WithImage()
    {
        auto f = std::make_unique<MainFixture>();
        const QString path = dir_.filePath(QStringLiteral("a.bmp"));
        WritePicture(path, Gradient(10, 6));
        f->Open(path, 1260);
        // A text the program would not show by itself. ExpectIdle looks for it, so finding it
        // again means that it was restored and not just cleared.
        f->main->SetStatusText(QStringLiteral("lo que habia"));
        running = f->main.get();
        // Clears the notes of the previous test, which would otherwise pass for those of this one.
        observed = Observed{};
        return f;
    }

    // Needs a fixture from WithImage, because it expects that status text. A failed check returns
    // only from this function: the test is marked as failed but its remaining lines still run.
    static void ExpectIdle(MainFixture& f)
    {
        QCOMPARE(f.main->StatusText(), QStringLiteral("lo que habia"));
        QVERIFY(f.main->ProgressBar()->isHidden());
        QVERIFY(!f.main->ProgressBar()->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!f.main->ResultCopy());
        QVERIFY(!f.main->SourceCopy());
    }

private slots:
    void AnOperationShowsItsWorkAndPutsEverythingBack()
    {
        auto f = WithImage();
        const ImageOperation op = TestOperation(Watch);
        f->main->RunImageOperation(op);
        QVERIFY(observed.busyCursor);
        QVERIFY(observed.progressShown);
        // The maximum follows the height of the picture, 10 x 6 here.
        QCOMPARE(observed.progressMaximum, 6);
        QCOMPARE(observed.progressAtEnd, 6);
        QCOMPARE(observed.status, QStringLiteral("Procesando la prueba"));
        QVERIFY(observed.copiesExist);
        ExpectIdle(*f);
        // The saved copy of the text is kept after it has been put back. The test of a cancelled
        // question relies on this to show that no operation had begun.
        QCOMPARE(f->main->State().SavedStatusText, QStringLiteral("lo que habia"));

        TChild* result = f->main->ActiveImageWindow();
        QCOMPARE(result->Caption(), QStringLiteral("Untitled1.bmp"));
        QCOMPARE(result->ImagePath(), dir_.path() + QStringLiteral("/Untitled1.bmp"));
        QCOMPARE(result->Magnification(), 1260);
        QCOMPARE(f->ChildCount(), 2);
        const Picture source = Gradient(10, 6);
        // Byte 9 of a row is the first byte of the fourth pixel, the one the routine inverts.
        QCOMPARE(int(result->GetPicture().Row(2)[9]), 255 - source.Row(2)[9]);
        // The source window is left as it was.
        QCOMPARE(f->main->ClientArea()->subWindowList().front()->windowTitle(), QStringLiteral("a.bmp"));
        QCOMPARE(qobject_cast<TChild*>(f->main->ClientArea()->subWindowList().front())->GetPicture(), source);
    }

    void EachOperationDrawsFromAnotherSeed()
    {
        auto f = WithImage();
        const ImageOperation op = TestOperation(Watch);
        f->main->RunImageOperation(op);
        const std::uint32_t first = observed.seed;
        // After the first run its result is the active window. Going back to the source makes both
        // runs start from the same picture.
        f->main->ClientArea()->setActiveSubWindow(f->main->ClientArea()->subWindowList().front());
        f->main->RunImageOperation(op);
        QVERIFY(observed.seed != first);
        QCOMPARE(f->main->ActiveImageWindow()->Caption(), QStringLiteral("Untitled2.bmp"));
    }

    void AnOperationThatFailsPutsEverythingBackAndSaysWhy()
    {
        auto f = WithImage();
        const ImageOperation op = TestOperation(Fail);
        f->main->RunImageOperation(op);
        ExpectIdle(*f);
        QCOMPARE(f->prompts.shown.size(), std::size_t{1});
        QCOMPARE(f->prompts.shown.front().text, QStringLiteral("prueba.bmp: the routine failed halfway"));
        QCOMPARE(f->ChildCount(), 1);
        // The counter still stands at 1: a number is used up only when a result window is really
        // made.
        QCOMPARE(f->main->State().ResultCounter, 1);
        // The next operation runs normally.
        f->main->RunImageOperation(TestOperation(Watch));
        QCOMPARE(f->main->ActiveImageWindow()->Caption(), QStringLiteral("Untitled1.bmp"));
        ExpectIdle(*f);
    }

    void TheGuardOfAnyWindowPutsTheFrameBackAndSaysWhy_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("main window") << QStringLiteral("main");
        QTest::newRow("image window") << QStringLiteral("image");
        QTest::newRow("long-lived form") << QStringLiteral("form");
    }

    void TheGuardOfAnyWindowPutsTheFrameBackAndSaysWhy()
    {
        QFETCH(QString, from);
        auto f = WithImage();
        TChild* window = f->main->ActiveImageWindow();
        // Begins an operation and fails without ending it, so only the guard can put the frame
        // back. The three rows send the same command through the guard of a different window.
        const auto command = [&] {
            f->main->BeginOperation(QStringLiteral("Procesando"), window->GetPicture());
            throw Error("prueba.bmp: the command failed");
        };
        if (from == QLatin1String("image"))
            RunGuarded(*window, command);
        else if (from == QLatin1String("form"))
            RunGuarded(*f->main->Colores(), command);
        else
            f->main->Guarded(command);
        ExpectIdle(*f);
        QCOMPARE(f->prompts.shown.size(), std::size_t{1});
        QCOMPARE(f->prompts.shown.front().text, QStringLiteral("prueba.bmp: the command failed"));
        QCOMPARE(f->ChildCount(), 1);
    }

    void ParametersAreStoredBeforeTheRoutineRuns()
    {
        auto f = WithImage();
        // Answers are handed out in the order they are queued: 17 for the first question, 0 for
        // the second.
        f->prompts.QueueParameterText(QStringLiteral("17"));
        f->prompts.QueueParameterText(QStringLiteral("0"));
        const ImageOperation op =
            TestOperation(Watch, {WholeQuestion(Field::IntParam1), WholeQuestion(Field::IntParam2)});
        // Set to something other than 0 beforehand, so that the 0 found later must come from the
        // answer. A zero typed by the user counts as a value, not as a missing one.
        f->main->State().EffectsData.IntParam2 = 99;
        f->main->RunImageOperation(op);
        QCOMPARE(f->main->State().EffectsData.IntParam1, 17);
        QCOMPARE(f->main->State().EffectsData.IntParam2, 0);
        QCOMPARE(f->prompts.askedParameters.size(), std::size_t{2});
        QCOMPARE(f->ChildCount(), 2);
    }

    void ACancelledQuestionChangesNothing_data()
    {
        QTest::addColumn<bool>("firstAnswered");
        QTest::newRow("first question") << false;
        QTest::newRow("second question") << true;
    }

    void ACancelledQuestionChangesNothing()
    {
        QFETCH(bool, firstAnswered);
        auto f = WithImage();
        if (firstAnswered)
            f->prompts.QueueParameterText(QStringLiteral("5"));
        f->prompts.QueueParameterCancel();
        const ImageOperation op =
            TestOperation(Watch, {WholeQuestion(Field::IntParam1), WholeQuestion(Field::IntParam2)});
        f->main->RunImageOperation(op);
        QCOMPARE(f->ChildCount(), 1);
        QCOMPARE(f->main->State().ResultCounter, 1);
        // A cancelled question still counts as asked, so the row with a first answer expects 2 and
        // the other 1.
        QCOMPARE(f->prompts.askedParameters.size(), std::size_t{firstAnswered ? 2u : 1u});
        ExpectIdle(*f);
        // This text is filled when an operation begins. Empty here means that the cancel came
        // before the frame was touched at all.
        QVERIFY(f->main->State().SavedStatusText.isEmpty());
        // No result number was used up.
        f->main->RunImageOperation(TestOperation(Watch));
        QCOMPARE(f->main->ActiveImageWindow()->Caption(), QStringLiteral("Untitled1.bmp"));
    }

    void WithoutAnImageWindowNothingHappens()
    {
        MainFixture f;
        running = f.main.get();
        // The operation has a question, so an empty list of questions shows that the window is
        // looked for before anything is asked.
        f.main->RunImageOperation(TestOperation(Watch, {WholeQuestion(Field::IntParam1)}));
        QVERIFY(f.prompts.askedParameters.empty());
        QCOMPARE(f.ChildCount(), 0);
        QCOMPARE(f.main->State().ResultCounter, 1);
    }

    void HistogramOperationsReadTheWindowsCache()
    {
        auto f = WithImage();
        // Kept in a variable because the result becomes the active window after the run, while the
        // cache to check belongs to the source.
        TChild* source = f->main->ActiveImageWindow();
        HistogramResult stale;
        // A histogram that does not belong to the picture. The run must replace it with a computed
        // one, and the routine must still read it through the window's cache.
        stale.histogram[0] = 1.0f;
        source->StoreHistogram(stale);
        f->main->RunImageOperation(TestOperation(Watch, {}, true));
        QVERIFY(observed.histogramFromCache);
        const HistogramResult fresh = ComputeHistogram(Gradient(10, 6));
        QCOMPARE(source->CachedHistogram()->bins, fresh.histogram.bins);
        // The two counts go into the effects data with the histogram, so they too must come from
        // the fresh computation.
        QCOMPARE(f->main->State().EffectsData.LargestCount, fresh.largestCount);
        QCOMPARE(f->main->State().EffectsData.LowestCount, fresh.lowestCount);
    }

    void AMenuCommandGivesWhatTheCliGives()
    {
        // The negative when it is built, else the first command without questions.
        const ImageOperation* op = FindImageOperation("EfectosNegativo");
        // Once a command is found, the test for a null pointer stops later rows from replacing it.
        // Commands that need an element or an answer are passed over, since the command line below
        // supplies neither.
        for (const ImageOperation& row : ImageOperations())
            if (!op && row.params.empty() && !row.needsElement)
                op = &row;
        QVERIFY2(op, "the table of image commands holds no command without questions");
        const QString action = QString::fromUtf8(op->action.data(), qsizetype(op->action.size()));

        const QString smear = QStringLiteral(VALTO_DATASETS "/bccd/bccd-001.bmp");
        const QString input = QFile::exists(smear) ? smear : dir_.filePath(QStringLiteral("golden.bmp"));
        // Writes only the substitute picture; an existing sample file is used as it is.
        if (input != smear)
            WritePicture(input, Gradient(64, 48));
        const QString output = dir_.filePath(QStringLiteral("cli.bmp"));
        QProcess cli;
        // The same action name selects the command in the command-line program and, further down,
        // the menu item by its object name.
        cli.start(QStringLiteral(VALTO_CLI), {QStringLiteral("apply"), action, input, output});
        QVERIFY(cli.waitForFinished(60000));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());

        MainFixture f;
        // The prompt takes its answer from the queue, so it must be there before the action is
        // triggered.
        f.prompts.QueuePassword(QStringLiteral("brondex"));
        f.Action("PWOptions")->trigger();
        f.Open(input);
        f.main->findChild<QAction*>(action)->trigger();
        TChild* result = f.main->ActiveImageWindow();
        QCOMPARE(result->Caption(), QStringLiteral("Untitled1.bmp"));
        // Compares whole pictures, so one differing pixel between the two ways of running the
        // command fails the test.
        QVERIFY(result->GetPicture() == ReadBitmapFile(output.toStdString()));
    }
};

VALTO_GUI_TEST_MAIN(OperationFrameTest)
#include "OperationFrame_test.moc"

/*
 * Runs the three recognition commands of the main window on an image with three known grey classes
 * and checks the result windows they open. WithImage writes the image to a temporary folder, opens
 * it and leaves a marker text in the status bar. A command then opens one window per class, and
 * the tests compare what the frame showed during the run with what it shows afterwards. The source
 * window is always the first child, so results start at index 1.
 */
#include "GuiTestSupport.h"

#include "app/windows/Image.h"

#include <QAction>
#include <QMdiArea>
#include <QProgressBar>

using namespace valto;
using namespace valto::test;

namespace {

// Three blocks of ten columns, greys 40, 120 and 200. The median leaves
// them as they are, and the smoothed histogram has one peak per block
// between empty runs, so the classes are 40, 120 and 200.
Picture ThreeBlocks()
{
    Picture picture(30, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x)
            picture.SetGrey(x, y, x < 10 ? 40 : x < 20 ? 120 : 200);
    return picture;
}

}  // namespace

class RecognitionCommandsTest : public QObject {
    Q_OBJECT

private:
    // Holds the bitmap that WithImage writes, and is removed together with the test object.
    QTemporaryDir dir_;

    std::unique_ptr<MainFixture> WithImage()
    {
        auto f = std::make_unique<MainFixture>();
        const QString path = dir_.filePath(QStringLiteral("bloques.bmp"));
        WritePicture(path, ThreeBlocks());
        f->Open(path, 1260);
        // A text that no command writes, so that finding it again after the run proves the status
        // was restored.
        f->main->SetStatusText(QStringLiteral("lo que habia"));
        return f;
    }

private slots:
    void OneWindowPerClassInAscendingOrder_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("lastLabel");
        // Binarising assigns no labels, so its windows keep -1. The other two commands label the
        // objects, and as each class is a single block, its last label is 0.
        QTest::newRow("binarisation") << "OpcionesBinariza"
                                      << "Binarizando objetos del tipo " << -1;
        QTest::newRow("labelling") << "OpcionesEtiqueta"
                                   << "Etiquetando objetos del tipo " << 0;
        QTest::newRow("contours") << "OpcionesContornos"
                                  << "Detectando contornos de los objetos del tipo " << 0;
    }

    void OneWindowPerClassInAscendingOrder()
    {
        QFETCH(QString, action);
        QFETCH(QString, status);
        QFETCH(int, lastLabel);
        QStringList statuses;
        QList<bool> progressShown;
        auto f = WithImage();
        // The status and the progress bar when each window arrives.
        const QMetaObject::Connection watch =
            connect(f->main->ClientArea(), &QMdiArea::subWindowActivated, this, [&](QMdiSubWindow*) {
                statuses << f->main->StatusText();
                progressShown << !f->main->ProgressBar()->isHidden();
            });
        f->Action(action.toUtf8().constData())->trigger();
        // The lambda reads f->main, so it must be gone before the fixture closes its windows,
        // which can change the active window again.
        disconnect(watch);

        const QList<QMdiSubWindow*> windows = f->main->ClientArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(windows.size(), 4);
        const int classes[] = {40, 120, 200};
        for (int i = 0; i < 3; ++i) {
            auto* window = qobject_cast<TChild*>(windows[i + 1]);
            QVERIFY(window);
            // The result counter starts at 1 in a new frame, which gives Untitled1.bmp to
            // Untitled3.bmp for the greys 40, 120 and 200.
            const QString caption = QStringLiteral("Untitled%1.bmp").arg(i + 1);
            QCOMPARE(window->Caption(), caption);
            QCOMPARE(window->ImagePath(), caption);
            QCOMPARE(window->ClassValue(), classes[i]);
            QCOMPARE(window->LastLabel(), lastLabel);
            QCOMPARE(window->Magnification(), 1260);
            QCOMPARE(statuses[i], status + QString::number(classes[i]));
            // The segmentation has put the progress bar away by then.
            QVERIFY(!progressShown[i]);
        }
        // The frame is put back as it was before the command.
        QCOMPARE(f->main->StatusText(), QStringLiteral("lo que habia"));
        // These checks cover what a command could leave behind: a visible progress bar, a wait
        // cursor, a result copy or a message box.
        QVERIFY(f->main->ProgressBar()->isHidden());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!f->main->ResultCopy());
        QVERIFY(f->prompts.shown.empty());
    }

    void BinarisationPaintsItsClassBlack()
    {
        auto f = WithImage();
        f->Action("OpcionesBinariza")->trigger();
        // Index 0 is the source and index 1 the class 40, so this is the window of class 120,
        // whose block fills columns 10 to 19.
        auto* second = qobject_cast<TChild*>(f->main->ClientArea()->subWindowList(QMdiArea::CreationOrder)[2]);
        QVERIFY(second);
        Picture expected(30, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 30; ++x)
                expected.SetGrey(x, y, x >= 10 && x < 20 ? 0 : 255);
        QCOMPARE(second->GetPicture(), expected);
    }

    void NothingHappensWithoutAnActiveImageWindow()
    {
        MainFixture f;
        f.Action("OpcionesEtiqueta")->trigger();
        QCOMPARE(f.ChildCount(), 0);
        // A command that finds no image must not use up a result number either.
        QCOMPARE(f.main->State().ResultCounter, 1);
    }
};

VALTO_GUI_TEST_MAIN(RecognitionCommandsTest)
#include "RecognitionCommands_test.moc"

/*
 * Triggers the object commands of an image window by action name and checks what comes of them:
 * message boxes, new windows, an unchanged picture. A test sets up a MainFixture, opens a picture
 * through Show, triggers an action, then reads the boxes recorded in the fixture's prompts or the
 * children of the main window. Labelled pictures come from LabelClass, but their last label and
 * class value have to be set on the window as well, because the count and the extraction depend on
 * them.
 */
#include "DrawnPictures.h"
#include "GuiTestSupport.h"

#include "app/windows/Image.h"
#include "imaging/Pixel.h"
#include "segmentation/ObjectClasses.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>

#include <string>
#include <vector>

using namespace valto;
using namespace valto::test;

// Lets a Picture be a column of a test table: QTest::addColumn and QFETCH carry values through
// Qt's meta-type system, which has to know the type.
Q_DECLARE_METATYPE(valto::Picture)

namespace {

// The midpoint circle outline of radius r, black on white.
Picture Circle(int r)
{
    // The centre lies at r + 4, which leaves four white pixels on each side. For r = 12 the
    // picture is 33 x 33 and the outline spans 16 - 12 = 4 to 16 + 12 = 28.
    Picture picture(2 * r + 9, 2 * r + 9);
    picture.Fill(MakeColour(255, 255, 255));
    DrawCircle(picture, r + 4, r + 4, r);
    return picture;
}

// Three objects of grey 40 on 200, met by the raster scan in this order:
// the pixel (6, 0), the 2 x 2 block at (1, 1) and the L at (5, 3).
Picture ThreeObjects()
{
    return DrawnGreys({"......#...", ".##.......", ".##.......", ".....#....", ".....###..", ".........."}, 40, 200);
}

Picture Labelled(const Picture& picture, int c)
{
    QuietContext quiet;
    Picture labelled;
    // The labels go to a separate picture, so the drawing passed in stays as it was.
    LabelClass(c, labelled, picture, quiet.context);
    return labelled;
}

}  // namespace

class ObjectWindowCommandsTest : public QObject {
    Q_OBJECT

private:
    // An image window showing `picture` as a result would, with the labelling's members.
    static TChild* Show(MainFixture& f, const Picture& picture, int lastLabel = -1, int classValue = -1)
    {
        // The path is empty, as for a picture that was computed and not loaded. The defaults of -1
        // stand for a window without a labelling. Labels count from 0, so a last label of 2 means
        // three objects.
        TChild* window = f.main->OpenResultWindow(QString(), picture, 800);
        window->SetLastLabel(lastLabel);
        window->SetClassValue(classValue);
        return window;
    }

private slots:
    void TheObjectCountNamesTheClassAndTheNumber()
    {
        MainFixture f;
        // Last label 2 and class value 40 give the two numbers in the text: labels 0, 1 and 2 make
        // 3 objects.
        TChild* window = Show(f, Labelled(ThreeObjects(), 40), 2, 40);
        window->Action(QStringLiteral("NumObjetos"))->trigger();
        QCOMPARE(f.prompts.shown.size(), std::size_t{1});
        QCOMPARE(f.prompts.shown[0].title, QStringLiteral("Etiquetado recursivo"));
        QCOMPARE(f.prompts.shown[0].text, QStringLiteral("El numero de objetos de escala de gris 40 es: 3"));
        QCOMPARE(f.prompts.shown[0].icon, MessageIcon::None);
    }

    void AnUnlabelledPictureHasNoCount()
    {
        MainFixture f;
        TChild* window = Show(f, ThreeObjects());
        // With both members at -1 the two commands have to stay silent: no box appears, and the
        // source remains the one child window.
        window->Action(QStringLiteral("NumObjetos"))->trigger();
        window->Action(QStringLiteral("VerObjetos"))->trigger();
        QVERIFY(f.prompts.shown.empty());
        QCOMPARE(f.ChildCount(), 1);
    }

    void EveryObjectOpensInAWindowOfItsOwn()
    {
        MainFixture f;
        const Picture labelled = Labelled(ThreeObjects(), 40);
        TChild* source = Show(f, labelled, 2, 40);
        // Caption and counter are taken before the command runs, to build the expected captions
        // and to show afterwards that opening object windows leaves the result counter alone.
        const QString caption = source->Caption();
        const int counter = f.main->State().ResultCounter;
        source->Action(QStringLiteral("VerObjetos"))->trigger();

        // In creation order the source comes first, so the object with label n is at index n + 1.
        // An order by activation or stacking would break this pairing.
        const QList<QMdiSubWindow*> windows = f.main->ClientArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(windows.size(), 4);
        // Each mask is cropped to the bounding box of its object and drawn black on white,
        // whatever the class value: 1 x 1, 2 x 2 and 3 x 2 pixels.
        const Picture masks[] = {BlackOnWhite({"#"}), BlackOnWhite({"##", "##"}), BlackOnWhite({"#..", "###"})};
        for (int label = 0; label < 3; ++label) {
            auto* object = qobject_cast<TChild*>(windows[label + 1]);
            QVERIFY(object);
            // Captions count from 1 and labels from 0, so label 0 is shown as "objeto 1".
            const QString expected = caption + QStringLiteral(" objeto %1").arg(label + 1);
            QCOMPARE(object->Caption(), expected);
            QCOMPARE(object->Hint(), expected);
            QCOMPARE(object->GetPicture(), masks[label]);
            // A last label of 0 makes the window count one object, while the class value of the
            // source is carried over.
            QCOMPARE(object->LastLabel(), 0);
            QCOMPARE(object->ClassValue(), 40);
            QCOMPARE(object->Magnification(), 0);
            QVERIFY(object->ImagePath().isEmpty());
            // Equal minimum and maximum sizes mean that the window can't be resized.
            QCOMPARE(object->minimumSize(), object->maximumSize());
            QCOMPARE(object->Image()->size(), QSize(masks[label].Width(), masks[label].Height()));
        }
        QCOMPARE(f.main->State().ResultCounter, counter);
        QCOMPARE(source->GetPicture(), labelled);

        // An object window counts one object.
        qobject_cast<TChild*>(windows[2])->Action(QStringLiteral("NumObjetos"))->trigger();
        QCOMPARE(f.prompts.shown.back().text, QStringLiteral("El numero de objetos de escala de gris 40 es: 1"));
    }

    void ExtractionStopsAtTheFirstMissingLabel()
    {
        MainFixture f;
        // Three objects but a last label of 5: labels 3 to 5 have no pixel.
        TChild* source = Show(f, Labelled(ThreeObjects(), 40), 5, 40);
        source->Action(QStringLiteral("VerObjetos"))->trigger();
        // The source and the objects of labels 0, 1 and 2 make four windows; label 3 ends the loop
        // without opening an empty one.
        QCOMPARE(f.ChildCount(), 4);
    }

    void MeasuresAnswerInTheirBoxes_data()
    {
        // Column names and types have to match the QFETCH calls of the slot without the _data
        // suffix, which Qt Test runs once for each row.
        QTest::addColumn<Picture>("picture");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The outline is 5 x 5 with its border counted: 16 border pixels and 9 inside give the
        // size of 25.
        const Picture square = BlackOnWhite({".........", ".........", "..#####..", "..#...#..", "..#...#..",
                                             "..#...#..", "..#####..", ".........", "........."});
        // Two nested outlines: the outer is 7 x 7 and encloses 49 pixels with its border, the
        // inner is 3 x 3 and encloses 9.
        const Picture ring = BlackOnWhite({".........", ".#######.", ".#.....#.", ".#.###.#.", ".#.#.#.#.", ".#.###.#.",
                                           ".#.....#.", ".#######.", "........."});
        const QString shape = QStringLiteral("Detección de formas");
        const QString size = QStringLiteral("Detección del tamaño");
        const QString rate = QStringLiteral("Detección de la tasa eritrocito/hemoglobina");
        QTest::newRow("circle") << Circle(12) << "DetectForma" << shape << "El objeto es circular";
        QTest::newRow("square") << square << "DetectForma" << shape << "El objeto es eliptico";
        QTest::newRow("square size") << square << "DetectTama" << size << "El objeto tiene 25 pixeles de área.";
        QTest::newRow("ring size, outer outline only")
            << ring << "DetectTama" << size << "El objeto tiene 49 pixeles de área.";
        QTest::newRow("no hole") << square << "DetectCelHolRate" << rate << "La tasa nucleos-celula es de 0";
        // The inner outline encloses 9 pixels, the outer 49: 0.183673...
        // In the locale's separator: 0,18367 under a decimal comma.
        QTest::newRow("ring") << ring << "DetectCelHolRate" << rate
                              << QStringLiteral("La tasa nucleos-celula es de ") + Typed(QStringLiteral("0.18367"));
    }

    void MeasuresAnswerInTheirBoxes()
    {
        QFETCH(Picture, picture);
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, text);
        MainFixture f;
        TChild* window = Show(f, picture);
        window->Action(action)->trigger();
        // The number of boxes is checked first, since QCOMPARE leaves the test on failure and the
        // lines below index the first box.
        QCOMPARE(f.prompts.shown.size(), std::size_t{1});
        QCOMPARE(f.prompts.shown[0].title, title);
        QCOMPARE(f.prompts.shown[0].text, text);
        // Measuring must not draw into the picture or replace it.
        QCOMPARE(window->GetPicture(), picture);
    }

    void AnInvalidContourIsReportedBeforeAnythingElse_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("measureTitle");
        QTest::addColumn<QString>("answer");
        // The error box carries a title of its own, different from that of the answer box, so the
        // table holds that title and the answer given after a failure, such as -1 for the size.
        QTest::newRow("shape") << "DetectForma"
                               << "Reconocimiento de formas"
                               << "El objeto no puede ser procesado";
        QTest::newRow("size") << "DetectTama" << QStringLiteral("Reconocimiento de tamaños")
                              << QStringLiteral("El objeto tiene -1 pixeles de área.");
        QTest::newRow("hole ratio") << "DetectCelHolRate"
                                    << "Reconocimiento de relacion huecos-objeto"
                                    << "La tasa nucleos-celula es de -1";
    }

    void AnInvalidContourIsReportedBeforeAnythingElse()
    {
        QFETCH(QString, action);
        QFETCH(QString, measureTitle);
        QFETCH(QString, answer);
        MainFixture f;
        // A valid outline, and one grey pixel after it.
        Picture picture = BlackOnWhite({"#####....", "#...#....", "#####....", "........."});
        // The pixel (8, 3) is the last one of the 9 x 4 picture in raster order, and its grey is
        // neither the black of the outline nor the white around it.
        picture.SetGrey(8, 3, 128);
        TChild* window = Show(f, picture);
        window->Action(action)->trigger();
        // The command shows two boxes, in this order: the error, then the answer for a failed
        // measure.
        QCOMPARE(f.prompts.shown.size(), std::size_t{2});
        QCOMPARE(f.prompts.shown[0].text, QStringLiteral("El contorno es inválido!"));
        QCOMPARE(f.prompts.shown[0].title, measureTitle);
        QCOMPARE(f.prompts.shown[0].icon, MessageIcon::Error);
        QCOMPARE(f.prompts.shown[1].text, answer);
    }
};

// Q_OBJECT stands in a source file here, so the generated .moc file has to be included after the
// class; without it the meta-object code would be missing when linking.
VALTO_GUI_TEST_MAIN(ObjectWindowCommandsTest)
#include "ObjectWindowCommands_test.moc"

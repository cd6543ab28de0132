/*
 * Triggers the morphology commands through the main window's actions and checks the windows,
 * status text and pictures that result. A test queues a handler for the structuring element
 * editor, triggers an action, then reads the fixture's record of modal forms and the active image
 * window. The handler has to be queued before the trigger, because the editor runs inside it.
 * Expected pictures are compared as the bounding box of the black pixels, which is enough because
 * the input is one black square.
 */
#include "GuiTestSupport.h"

#include "DrawnPictures.h"
#include "app/windows/Image.h"
#include "imaging/Pixel.h"
#include "morphology/Unidad_EE.h"
#include "operations/ImageOperations.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QProgressBar>

using namespace valto;
using namespace valto::test;

namespace {

// A black 10 x 10 square on a 20 x 20 white ground, from (5, 5) to (14, 14).
Picture Square()
{
    Picture picture(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            picture.SetGrey(x, y, x >= 5 && x < 15 && y >= 5 && y < 15 ? 0 : 255);
    return picture;
}

// The smallest box holding every black pixel, and whether every pixel in it is black.
struct BlackBox {
    // Starts as a null rectangle, so uniting it with the first black pixel gives just that pixel.
    QRect box;
    bool solid = true;
};

// Works in two passes, since solidity can only be judged once the box is final. A picture without
// black keeps the null box, whose bottom (-1) lies above its top (0), so the second pass does not
// run and solid stays true. Callers therefore have to check the box as well as solid.
BlackBox BlackPixels(const Picture& picture)
{
    BlackBox result;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (ReadGrey(picture, x, y) == 0)
                result.box |= QRect(x, y, 1, 1);
    for (int y = result.box.top(); y <= result.box.bottom(); ++y)
        for (int x = result.box.left(); x <= result.box.right(); ++x)
            if (ReadGrey(picture, x, y) != 0)
                result.solid = false;
    return result;
}

// Draws the 3 x 3 black square around the editor's start origin and accepts it.
int DrawAndAccept(QDialog& dialog)
{
    // The cast is unchecked, so this handler may only be queued where the next modal form is the
    // element editor.
    auto& editor = static_cast<TCrea_EE&>(dialog);
    // Makes eight clicks and leaves out cell (15, 15), the origin. The factor 10 plus 5 turns a
    // cell index into a widget position: cell 14 is clicked at 145, cell 16 at 165.
    for (int gy = 14; gy <= 16; ++gy)
        for (int gx = 14; gx <= 16; ++gx)
            if (gx != 15 || gy != 15)
                QTest::mouseClick(editor.Matrix(), Qt::LeftButton, {}, QPoint(gx * 10 + 5, gy * 10 + 5));
    editor.AceptarClick();
    return editor.result();
}

}  // namespace

// Qt Test runs each private slot as a separate test; WithSquare is not a slot, so it stays a plain
// helper.
class MorphologyCommandsTest : public QObject {
    Q_OBJECT

private:
    // Shared by the tests and removed with its files when the test object is destroyed. Each
    // WithSquare call writes the same file name again.
    QTemporaryDir dir_;

    std::unique_ptr<MainFixture> WithSquare()
    {
        auto f = std::make_unique<MainFixture>();
        const QString path = dir_.filePath(QStringLiteral("cuadro.bmp"));
        WritePicture(path, Square());
        f->Open(path, 1260);
        // A known text put in after opening, so that a later comparison shows whether a command
        // replaced it.
        f->main->SetStatusText(QStringLiteral("lo que habia"));
        return f;
    }

private slots:
    void CrearElementoEstructuraShowsTheEditorModally()
    {
        MainFixture f;
        f.prompts.QueueModal(DrawAndAccept);
        f.Action("MorfologiaCreaEE")->trigger();
        QCOMPARE(f.prompts.modalForms, QStringList({"Crea_EE"}));
        QCOMPARE(f.main->Crea_EE()->Element(), BlackRectangle(3, 3));
        QCOMPARE(f.ChildCount(), 0);
    }

    void EachCommandGivesANewWindowWithTheEditorsElement()
    {
        // Black spans 5 to 14 at first. Erosion leaves 7 to 12, and dilation gives 4 to 15.
        // Opening takes 7 to 12 and grows it to 6 to 13; closing takes 4 to 15 and shrinks it to 6
        // to 13, hence the equal boxes. Final erosion goes on from 7 to 12 to 9 to 10, the last
        // step before nothing black remains.
        const struct {
            const char* action;
            const char* status;
            QRect box;
        } rows[] = {
            {"MorfologiaErosion", "Aplicando Erosión", QRect(7, 7, 6, 6)},
            {"MorfologiaErosionFinal", "Aplicando Erosión Final", QRect(9, 9, 2, 2)},
            {"MorfologiaDilatacion", "Aplicando Dilatación", QRect(4, 4, 12, 12)},
            {"MorfologiaApertura", "Aplicando Apertura", QRect(6, 6, 8, 8)},
            {"MorfologiaCerradura", "Aplicando Cerradura", QRect(6, 6, 8, 8)},
        };
        for (const auto& row : rows) {
            // A new fixture for each row keeps the element, the form record and the window count
            // from carrying over.
            auto f = WithSquare();
            f->prompts.QueueModal(DrawAndAccept);
            f->Action("MorfologiaCreaEE")->trigger();
            // Has to be read before the trigger, as the result becomes the active window.
            TChild* source = f->main->ActiveImageWindow();
            f->Action(row.action)->trigger();
            QVERIFY2(f->prompts.modalForms.size() == 1, row.action);  // a 3 x 3 element: no editor first
            QVERIFY2(f->prompts.shown.empty(), row.action);
            QCOMPARE(f->ChildCount(), 2);
            TChild* result = f->main->ActiveImageWindow();
            QVERIFY(result && result != source);
            QCOMPARE(result->Caption(), QStringLiteral("Untitled"));
            QCOMPARE(result->Hint(), QStringLiteral("Imagen "));
            QVERIFY(result->ImagePath().isEmpty());
            QCOMPARE(result->Magnification(), 0);
            QVERIFY(result->isVisible());
            // The status text stays; there is no progress bar and no busy cursor.
            QCOMPARE(f->main->StatusText(), QString::fromUtf8(row.status));
            QVERIFY(!f->main->ProgressBar()->isVisible());
            QVERIFY(!QApplication::overrideCursor());
            QCOMPARE(source->GetPicture(), Square());
            const BlackBox black = BlackPixels(result->GetPicture());
            QCOMPARE(black.box, row.box);
            QVERIFY2(black.solid, row.action);
        }
    }

    void TheFirstCommandAsksForAnElement()
    {
        auto f = WithSquare();
        f->prompts.QueueModal(DrawAndAccept);
        f->Action("MorfologiaErosion")->trigger();
        QCOMPARE(f->prompts.modalForms, QStringList({"Crea_EE"}));
        QCOMPARE(BlackPixels(f->main->ActiveImageWindow()->GetPicture()).box, QRect(7, 7, 6, 6));
        // The element stays for the next command, which asks nothing.
        f->main->ClientArea()->setActiveSubWindow(f->main->ClientArea()->subWindowList().first());
        f->Action("MorfologiaDilatacion")->trigger();
        QCOMPARE(f->prompts.modalForms.size(), 1);
        QCOMPARE(BlackPixels(f->main->ActiveImageWindow()->GetPicture()).box, QRect(4, 4, 12, 12));
    }

    void ClosingTheEditorRunsWithTheStartElement()
    {
        // The 1 x 1 element changes nothing on a black and white picture,
        // and turns the greys between 1 and 254 white under erosion.
        auto f = std::make_unique<MainFixture>();
        Picture greys = Square();
        // One grey at each end of the range. Both have to come out as 255, which makes the result
        // equal to the plain square.
        greys.SetGrey(0, 0, 1);
        greys.SetGrey(1, 0, 254);
        const QString path = dir_.filePath(QStringLiteral("grises.bmp"));
        WritePicture(path, greys);
        f->Open(path, 800);
        // Rejecting the editor does not cancel the command: a second window still appears, and the
        // element is still the start one.
        f->prompts.QueueModal([](QDialog& editor) {
            editor.reject();
            return int(QDialog::Rejected);
        });
        f->Action("MorfologiaErosion")->trigger();
        QCOMPARE(f->prompts.modalForms, QStringList({"Crea_EE"}));
        QCOMPARE(f->ChildCount(), 2);
        QCOMPARE(f->main->ActiveImageWindow()->GetPicture(), Square());
        QVERIFY(f->main->Crea_EE()->Element().IsStart());
    }

    // No handler is queued, and the empty form record shows that the command stops before asking
    // for an element, although none has been drawn.
    void WithoutAnImageWindowNothingHappens()
    {
        MainFixture f;
        f.main->SetStatusText(QStringLiteral("lo que habia"));
        for (const char* action : {"MorfologiaErosion", "MorfologiaErosionFinal", "MorfologiaDilatacion",
                                   "MorfologiaApertura", "MorfologiaCerradura"}) {
            f.Action(action)->trigger();
            QVERIFY2(f.prompts.modalForms.isEmpty(), action);
            QCOMPARE(f.ChildCount(), 0);
            QCOMPARE(f.main->StatusText(), QStringLiteral("lo que habia"));
        }
    }

    void ResultsUseNoResultNumber()
    {
        auto f = WithSquare();
        f->prompts.QueueModal(DrawAndAccept);
        f->Action("MorfologiaDilatacion")->trigger();
        // Returns to the source window, so the negative is made from the square. Its caption
        // carries the number 1 although a dilation ran before it, so the dilation used none up.
        f->main->ClientArea()->setActiveSubWindow(f->main->ClientArea()->subWindowList().first());
        f->Action("EfectosNegativo")->trigger();
        QCOMPARE(f->main->ActiveImageWindow()->Caption(), QStringLiteral("Untitled1.bmp"));
    }

    void TheCommandsSitInTheMorfologiaMenu()
    {
        MainFixture f;
        QStringList names;
        for (QAction* action : f.main->Menu(QStringLiteral("MenuMorfologia"))->actions())
            names << action->objectName();
        // The lists are compared in order, so moving an entry within the menu fails the test too.
        QCOMPARE(names, QStringList({"MorfologiaCreaEE", "N1Morfologia", "Erosin1", "MorfologiaDilatacion",
                                     "N2Morfologia", "MorfologiaApertura", "MorfologiaCerradura"}));
        QStringList erosion;
        for (QAction* action : f.main->Menu(QStringLiteral("Erosin1"))->actions())
            erosion << action->objectName();
        QCOMPARE(erosion, QStringList({"MorfologiaErosion", "MorfologiaErosionFinal"}));
        // The lookup result is tested before needsElement is read, so an unregistered name fails
        // with its own name as the message instead of dereferencing null.
        for (const char* name : {"MorfologiaErosion", "MorfologiaErosionFinal", "MorfologiaDilatacion",
                                 "MorfologiaApertura", "MorfologiaCerradura"})
            QVERIFY2(FindImageOperation(name) && FindImageOperation(name)->needsElement, name);
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included below,
// after the definition.
VALTO_GUI_TEST_MAIN(MorphologyCommandsTest)
#include "MorphologyCommands_test.moc"

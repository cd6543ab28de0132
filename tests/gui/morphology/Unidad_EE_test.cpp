#include "GuiTestSupport.h"

#include "app/windows/Unidad_Colores.h"
#include "morphology/ElementFile.h"
#include "morphology/Unidad_EE.h"
#include "platform/UpDown.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace valto;
using namespace valto::test;

namespace {

// The alpha byte is part of these constants because QImage::pixel returns it too and the
// comparisons cover the whole 32-bit value.
constexpr QRgb White = 0xffffffffu;
constexpr QRgb Black = 0xff000000u;
constexpr QRgb Red = 0xffff0000u;

// Opaque like the constants above, so Grey(0) equals Black and Grey(255) equals White; a pixel
// check cannot tell those pairs apart.
QRgb Grey(int value)
{
    return qRgb(value, value, value);
}

// In cells of the 30 x 30 drawing grid. The origin kept by a StructuringElement is counted from
// the element's own top-left cell instead, so the two differ for the same drawing.
QPoint Origin(const TCrea_EE& editor)
{
    return {editor.Grid().OriginX(), editor.Grid().OriginY()};
}

// The centre pixel of a grid cell in the editor's image.
QPoint Centre(int gx, int gy)
{
    // The 5 keeps the point off the black grid lines, which lie on multiples of 10. Cell (3, 7)
    // gives pixel (35, 75).
    return {gx * ElementMatrix::CellSize + 5, gy * ElementMatrix::CellSize + 5};
}

// The event carries the global position as well, since that is where the picker is expected to be
// placed. sendEvent returns only after the handler has finished, so a modal answer must be queued
// before this is called.
void RightClick(TCrea_EE& editor, int gx, int gy)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, Centre(gx, gy), editor.Matrix()->mapToGlobal(Centre(gx, gy)));
    QApplication::sendEvent(editor.Matrix(), &event);
}

void Click(TCrea_EE& editor, int gx, int gy)
{
    QTest::mouseClick(editor.Matrix(), Qt::LeftButton, {}, Centre(gx, gy));
}

void DoubleClick(TCrea_EE& editor, int gx, int gy)
{
    QTest::mouseDClick(editor.Matrix(), Qt::LeftButton, {}, Centre(gx, gy));
}

// The colour of a cell as the editor's image shows it, read at the cell's centre.
QRgb Shown(const TCrea_EE& editor, int gx, int gy)
{
    // Reads the picture the widget holds, not the screen, so the window need not be shown.
    return editor.Matrix()->Picture().pixel(Centre(gx, gy));
}

// Every cell white but the listed ones.
bool OnlyTheseAreDrawn(const TCrea_EE& editor, const std::vector<std::pair<QPoint, QRgb>>& drawn)
{
    // Scans the whole grid, so a stray cell fails the check as surely as a missing one. The origin
    // counts as drawn and has to be listed in red.
    for (int gy = 0; gy < ElementGrid::Size; ++gy)
        for (int gx = 0; gx < ElementGrid::Size; ++gx) {
            QRgb expected = White;
            // The loop has no break, so when a cell is listed twice the later colour wins.
            for (const auto& [cell, colour] : drawn)
                if (cell == QPoint(gx, gy))
                    expected = colour;
            if (Shown(editor, gx, gy) != expected) {
                qWarning("cell (%d, %d) is %08x, expected %08x", gx, gy, Shown(editor, gx, gy), expected);
                return false;
            }
        }
    return true;
}

// Takes ints so that byte values above 127 can be written plainly in a braced list; the cast keeps
// the low eight bits, so 200 is stored as the byte 0xC8.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(static_cast<char>(v));
    return bytes;
}

// A file that cannot be opened gives an empty array, which fails a comparison with expected bytes
// but looks the same as an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The 3 x 3 black square around the start origin, drawn cell by cell.
void DrawSquareAroundOrigin(TCrea_EE& editor)
{
    // Clicks toggle, so the eight neighbours must not be black beforehand. The middle click, on
    // (15, 15), changes nothing while that cell is the origin, which leaves it red.
    for (int gy = 14; gy <= 16; ++gy)
        for (int gx = 14; gx <= 16; ++gx)
            Click(editor, gx, gy);
}

}  // namespace

class EditorTest : public QObject {
    Q_OBJECT

private:
    // One folder for the whole run, deleted with the test object. Files written by one test are
    // still there for the next, so a test that needs a missing file must use a name that no other
    // test writes.
    QTemporaryDir dir_;

private slots:
    void TheFormAsItIsMade()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        QCOMPARE(editor.windowTitle(), QStringLiteral("EE"));
        // At least its designed size, as large as its captions need in the
        // desktop's font, and not resizable.
        QVERIFY(editor.width() >= 442 && editor.height() >= 376);
        QCOMPARE(editor.minimumSize(), editor.maximumSize());
        QCOMPARE(editor.Matrix()->size(), QSize(300, 300));
        QCOMPARE(editor.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Selecciona las celdas para crear el EE"));
        QCOMPARE(editor.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("x = "));
        QCOMPARE(editor.findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("y ="));
        QCOMPARE(editor.Text_X()->text(), QStringLiteral("0"));
        QCOMPARE(editor.Text_Y()->text(), QStringLiteral("0"));
        QCOMPARE(editor.findChild<QGroupBox*>(QStringLiteral("GroupBox3"))->title(), QStringLiteral("Opciones"));
        QVERIFY(editor.Matrix()->parentWidget() == editor.findChild<QGroupBox*>(QStringLiteral("GroupBox1")));
        for (QPushButton* button :
             {editor.Abrir(), editor.Guardar(), editor.Limpiar(), editor.Cancelar(), editor.Aceptar()})
            QCOMPARE(button->text(), button->objectName());
        QVERIFY(editor.Aceptar()->isDefault());
        QVERIFY(!editor.Cancelar()->isEnabled());
        QVERIFY(OnlyTheseAreDrawn(editor, {{{15, 15}, Red}}));
        QCOMPARE(editor.Element().Width(), 1);
        QCOMPARE(editor.Element().Height(), 1);
    }

    void GridLinesAreBlackEveryTenPixels()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        const QImage image = editor.Matrix()->Picture();
        // Lines sit on the first pixel of a cell: 0, 10, up to 290, with none at 300, which is
        // outside the image. The position 299 checks that a line reaches the far edge, and 157
        // that the line beside the red origin cell is not painted over.
        for (int i = 0; i < 300; i += 10)
            for (int along : {3, 157, 299}) {
                QCOMPARE(image.pixel(i, along), Black);
                QCOMPARE(image.pixel(along, i), Black);
            }
        QCOMPARE(image.pixel(1, 1), White);
        // Cell 15 spans pixels 150 to 159 and its first row and column belong to the grid lines,
        // so 151 and 159 are the opposite corners of the red fill.
        QCOMPARE(image.pixel(159, 159), Red);
        QCOMPARE(image.pixel(151, 151), Red);
    }

    void ThePointerReadOutShowsTheCell()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        // The cell is the pixel divided by 10 and cut: 123 gives 12 and 47 gives 4. No button is
        // held, so Qt delivers the move only if the widget has mouse tracking on.
        QMouseEvent move(QEvent::MouseMove, QPointF(123, 47), editor.Matrix()->mapToGlobal(QPointF(123, 47)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(editor.Matrix(), &move);
        QCOMPARE(editor.Text_X()->text(), QStringLiteral("12"));
        QCOMPARE(editor.Text_Y()->text(), QStringLiteral("4"));
        QCOMPARE(editor.CurrentCell(), QPoint(12, 4));
        // Pixel 290 is a grid line and still belongs to cell 29, the one that starts there; 299 is
        // the last pixel and must not read as 30.
        QMouseEvent last(QEvent::MouseMove, QPointF(299, 290), editor.Matrix()->mapToGlobal(QPointF(299, 290)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(editor.Matrix(), &last);
        QCOMPARE(editor.Text_X()->text(), QStringLiteral("29"));
        QCOMPARE(editor.Text_Y()->text(), QStringLiteral("29"));
    }

    // The rule is not a plain two-way toggle: a grey cell goes to black, and needs a second click
    // to become white.
    void AClickTogglesBlackAndLeavesTheOrigin()
    {
        const struct {
            const char* name;
            QRgb before;
            QRgb after;
        } rows[] = {
            {"white turns black", White, Black},
            {"black turns white", Black, White},
            {"grey turns black", Grey(128), Black},
        };
        // Each starting colour, drawn by the editor's own means.
        for (const auto& row : rows) {
            ScriptedPrompts prompts;
            TCrea_EE editor(prompts);
            TColores picker;
            // The picker is a local of the test, so the editor may use it but must not delete it.
            editor.SetColores(&picker);
            // Grey also needs this click, because the picker is only offered on a black cell.
            if (row.before != White)
                Click(editor, 3, 7);
            if (row.before == Grey(128)) {
                // Plays the user inside the modal call: it runs when the editor opens the picker,
                // during the RightClick below, not here.
                prompts.QueueModal([&](QDialog&) {
                    picker.UpDownColor()->SetPosition(128);
                    picker.AceptarClick();
                    return int(QDialog::Accepted);
                });
                RightClick(editor, 3, 7);
            }
            QVERIFY2(Shown(editor, 3, 7) == row.before, row.name);
            Click(editor, 3, 7);
            QVERIFY2(Shown(editor, 3, 7) == row.after, row.name);
            QCOMPARE(editor.Text_X()->text(), QStringLiteral("3"));
            QCOMPARE(editor.Text_Y()->text(), QStringLiteral("7"));
        }
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        // A click on the origin must neither blacken nor whiten it.
        Click(editor, 15, 15);
        QVERIFY(OnlyTheseAreDrawn(editor, {{{15, 15}, Red}}));
    }
    void DoubleClickMovesTheOrigin()
    {
        const struct {
            const char* name;
            bool blackFirst;
        } rows[] = {{"on a white cell", false}, {"on a black cell (the first click whitens it)", true}};
        for (const auto& row : rows) {
            ScriptedPrompts prompts;
            TCrea_EE editor(prompts);
            if (row.blackFirst)
                Click(editor, 4, 20);
            DoubleClick(editor, 4, 20);
            // Both rows end alike: the target becomes the origin whatever its colour was, and the
            // old origin is left behind as a black cell.
            QVERIFY2(OnlyTheseAreDrawn(editor, {{{4, 20}, Red}, {{15, 15}, Black}}), row.name);
            QCOMPARE(Origin(editor), QPoint(4, 20));
        }
    }

    void ClicksThroughTheWindowAsAUserMakesThem()
    {
        // The window system delivers a double-click as press, release,
        // press, double-click, release: one click and one double-click.
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // Events sent to the window handle use window coordinates, so the cell centre is mapped
        // from the image widget to the editor. Qt then has to find the child widget itself, which
        // the direct helpers above skip.
        auto at = [&](int gx, int gy) { return editor.Matrix()->mapTo(&editor, Centre(gx, gy)); };
        QTest::mouseClick(editor.windowHandle(), Qt::LeftButton, {}, at(3, 4));
        // Waiting longer than the double-click interval keeps this press from being joined with
        // the next one into a double-click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseDClick(editor.windowHandle(), Qt::LeftButton, {}, at(20, 8));
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(editor.windowHandle(), Qt::LeftButton, {}, at(3, 5));
        QVERIFY(OnlyTheseAreDrawn(editor, {{{3, 4}, Black}, {{3, 5}, Black}, {{20, 8}, Red}, {{15, 15}, Black}}));
        QCOMPARE(editor.Text_X()->text(), QStringLiteral("3"));
        QCOMPARE(editor.Text_Y()->text(), QStringLiteral("5"));
    }

    void DoubleClickOnTheOriginDoesNothing()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        // Treating this as a normal move would blacken the old origin, which here is the same cell
        // as the new one.
        DoubleClick(editor, 15, 15);
        QVERIFY(OnlyTheseAreDrawn(editor, {{{15, 15}, Red}}));
        // Moved twice: the first new origin turns black too.
        DoubleClick(editor, 2, 2);
        DoubleClick(editor, 2, 3);
        QVERIFY(OnlyTheseAreDrawn(editor, {{{2, 3}, Red}, {{2, 2}, Black}, {{15, 15}, Black}}));
    }

    void RightClickAsksAGreyForBlackCellsOnly()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        TColores picker;
        editor.SetColores(&picker);
        auto answer = [&](int value) {
            prompts.QueueModal([&picker, value](QDialog& dialog) {
                // A dialog other than the picker is rejected untouched, so the grey would not be
                // set and the colour check would fail.
                if (&dialog != &picker)
                    return int(QDialog::Rejected);
                picker.UpDownColor()->SetPosition(value);
                picker.AceptarClick();
                return int(QDialog::Accepted);
            });
        };
        Click(editor, 10, 10);
        answer(128);
        RightClick(editor, 10, 10);
        QCOMPARE(prompts.modalForms, QStringList({"Colores"}));
        QCOMPARE(Shown(editor, 10, 10), Grey(128));
        // Its top-left corner goes to the pointer, asked or not.
        QCOMPARE(picker.pos(), editor.Matrix()->mapToGlobal(Centre(10, 10)));

        const struct {
            const char* name;
            QPoint cell;
        } notBlack[] = {{"a grey cell", {10, 10}}, {"a white cell", {11, 12}}, {"the origin", {15, 15}}};
        for (const auto& row : notBlack) {
            const QRgb before = Shown(editor, row.cell.x(), row.cell.y());
            // An answer is queued although none should be taken. If the picker did open,
            // modalForms would grow to two entries, and a cell changed to grey 40 would show.
            answer(40);
            RightClick(editor, row.cell.x(), row.cell.y());
            QVERIFY2(prompts.modalForms.size() == 1, row.name);
            QVERIFY2(Shown(editor, row.cell.x(), row.cell.y()) == before, row.name);
            // The picker is moved even when it is not opened, so its position follows the latest
            // right-click.
            QCOMPARE(picker.pos(), editor.Matrix()->mapToGlobal(Centre(row.cell.x(), row.cell.y())));
        }
    }

    void TheGreysOfThePickerAtItsEnds()
    {
        const struct {
            const char* name;
            int value;
            // At both ends the grey coincides with another state of the cell: 0 is black, and 255
            // is both the colour and the stored value of an empty cell. The value 1 checks that
            // the step next to black is kept apart from it.
            QRgb shown;
        } rows[] = {{"0 leaves the cell black", 0, Black},
                    {"255 makes it look empty", 255, White},
                    {"1 is the darkest grey", 1, Grey(1)}};
        for (const auto& row : rows) {
            ScriptedPrompts prompts;
            TCrea_EE editor(prompts);
            TColores picker;
            editor.SetColores(&picker);
            Click(editor, 0, 0);
            prompts.QueueModal([&](QDialog&) {
                picker.UpDownColor()->SetPosition(row.value);
                picker.AceptarClick();
                return int(QDialog::Accepted);
            });
            RightClick(editor, 0, 0);
            QVERIFY2(Shown(editor, 0, 0) == row.shown, row.name);
        }
    }

    void ThePickersValueCountsHoweverItIsClosed()
    {
        // The editor reads the picker's value once the modal picker has
        // closed, whether by "Aceptar" or by its close box.
        const struct {
            const char* name;
            bool byCloseBox;
        } rows[] = {{"by Aceptar", false}, {"by the close box", true}};
        for (const auto& row : rows) {
            ScriptedPrompts prompts;
            TCrea_EE editor(prompts);
            TColores picker;
            editor.SetColores(&picker);
            Click(editor, 5, 5);
            prompts.QueueModal([&](QDialog&) {
                picker.UpDownColor()->SetPosition(99);
                if (!row.byCloseBox) {
                    picker.AceptarClick();
                    return int(QDialog::Accepted);
                }
                // Stands for the close box: the dialog ends as rejected, yet the position set
                // before it must still reach the cell.
                picker.reject();
                return int(QDialog::Rejected);
            });
            RightClick(editor, 5, 5);
            QVERIFY2(Shown(editor, 5, 5) == Grey(99), row.name);
        }
    }

    void ClearingWhitensTheGridButKeepsTheElement()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        Click(editor, 14, 15);
        Click(editor, 16, 15);
        editor.Aceptar()->click();
        // Copied by value on purpose; a reference would compare the element with itself at the
        // end. The drawing covers (14, 15) to (16, 15), hence the width of 3.
        const StructuringElement accepted = editor.Element();
        QCOMPARE(accepted.Width(), 3);
        // Moves the origin and adds a far cell first, so that clearing has both to undo.
        DoubleClick(editor, 1, 1);
        Click(editor, 29, 29);
        editor.Limpiar()->click();
        QVERIFY(OnlyTheseAreDrawn(editor, {{{15, 15}, Red}}));
        QCOMPARE(Origin(editor), QPoint(15, 15));
        QCOMPARE(editor.Element().Width(), 3);
        QVERIFY(editor.Element() == accepted);
    }

    // The element is the smallest rectangle holding the drawn cells and the origin. With black
    // (16, 14), grey (14, 15) and origin (15, 15) it spans columns 14 to 16 and rows 14 to 15, so
    // it is 3 x 2 with its origin at (15 - 14, 15 - 14) = (1, 1). Row 14 gives 255, 255, 0 and row
    // 15 gives 128, 0, 255, the origin counting as 0.
    void AcceptingCollectsTheDrawing()
    {
        const struct {
            const char* name;
            std::vector<QPoint> black;
            std::vector<QPoint> grey128;
            QPoint origin;  // a double-click moves it there when it is not (15, 15)
            int width;
            int height;
            QPoint elementOrigin;
            std::vector<int> values;  // row by row
        } rows[] = {
            {"a clear grid gives the 1 x 1 element", {}, {}, {15, 15}, 1, 1, {0, 0}, {0}},
            {"the 3 x 3 square around the origin",
             {{14, 14}, {15, 14}, {16, 14}, {14, 15}, {16, 15}, {14, 16}, {15, 16}, {16, 16}},
             {},
             {15, 15},
             3,
             3,
             {1, 1},
             {0, 0, 0, 0, 0, 0, 0, 0, 0}},
            {"a grey cell gives its value, a white one inside the window 255",
             {{16, 14}},
             {{14, 15}},
             {15, 15},
             3,
             2,
             {1, 1},
             {255, 255, 0, 128, 0, 255}},
            {"an origin moved to a corner of the drawing",
             {{20, 3}, {21, 3}},
             {},
             {22, 4},
             3,
             2,
             {2, 1},
             {0, 0, 255, 255, 255, 0}},
            {"empty rows between drawn cells stay in the window",
             {{15, 12}},
             {},
             {15, 15},
             1,
             4,
             {0, 3},
             {0, 255, 255, 0}},
        };
        for (const auto& row : rows) {
            ScriptedPrompts prompts;
            TCrea_EE editor(prompts);
            TColores picker;
            editor.SetColores(&picker);
            for (QPoint cell : row.black)
                Click(editor, cell.x(), cell.y());
            for (QPoint cell : row.grey128) {
                Click(editor, cell.x(), cell.y());
                prompts.QueueModal([&](QDialog&) {
                    picker.UpDownColor()->SetPosition(128);
                    picker.AceptarClick();
                    return int(QDialog::Accepted);
                });
                RightClick(editor, cell.x(), cell.y());
            }
            if (row.origin != QPoint(15, 15)) {
                // The move comes after the drawing, and the click must follow it: only once (15,
                // 15) has stopped being the origin can a click whiten it. Left black, it would
                // stretch the window.
                DoubleClick(editor, row.origin.x(), row.origin.y());
                Click(editor, 15, 15);  // the old origin, black now, back to white
            }
            // Shown first so that the hiding done by accepting can be observed.
            editor.show();
            editor.Aceptar()->click();
            QVERIFY2(!editor.isVisible(), row.name);
            QVERIFY2(editor.result() == QDialog::Accepted, row.name);
            const StructuringElement& element = editor.Element();
            QVERIFY2(element.Width() == row.width && element.Height() == row.height, row.name);
            QVERIFY2(QPoint(element.OriginX(), element.OriginY()) == row.elementOrigin, row.name);
            std::vector<int> values;
            // Cell takes the column first and then the row; the loops run row by row to match the
            // order of the expected values.
            for (int r = 0; r < element.Height(); ++r)
                for (int c = 0; c < element.Width(); ++c)
                    values.push_back(element.Cell(c, r));
            QVERIFY2(values == row.values, row.name);
        }
    }

    void TheCloseBoxLeavesTheElementAndKeepsTheDrawing()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        Click(editor, 15, 16);
        editor.Aceptar()->click();
        QCOMPARE(editor.Element().Height(), 2);
        editor.show();
        Click(editor, 3, 3);
        // Whitens the cell that gave the accepted element its second row. The drawing and the
        // element now disagree, so the checks below show that closing touches neither.
        Click(editor, 15, 16);
        editor.close();
        QVERIFY(!editor.isVisible());
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(editor.Element().Width(), 1);
        QCOMPARE(editor.Element().Height(), 2);
        QCOMPARE(Shown(editor, 3, 3), Black);
        QCOMPARE(Shown(editor, 15, 16), White);
    }

    void EscapeDoesNothingSinceCancelarIsDisabled()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // A QDialog normally rejects itself on Escape, so staying visible is behaviour the editor
        // has to provide.
        QTest::keyClick(&editor, Qt::Key_Escape);
        QVERIFY(editor.isVisible());
        QVERIFY(!editor.Cancelar()->isEnabled());
        QTest::keyClick(&editor, Qt::Key_Return);  // "Aceptar", the default button
        QVERIFY(!editor.isVisible());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QVERIFY(!editor.Cancelar()->isEnabled());
    }
    void SavingWritesTheDrawingAndMakesItTheElement()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        TColores picker;
        editor.SetColores(&picker);
        DrawSquareAroundOrigin(editor);
        const QString path = dir_.filePath(QStringLiteral("cuadro.EE"));
        prompts.QueueElementSavePath(path);
        editor.Guardar()->click();
        QCOMPARE(prompts.elementSaveQuestions, 1);
        // The layout is width, height, origin column, origin row, then one byte per cell row by
        // row: four header bytes and nine zeros for the black square.
        QCOMPARE(ReadAll(path), Bytes({3, 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(editor.Element(), BlackRectangle(3, 3));
        QVERIFY(prompts.shown.empty());

        // A grey 128 is stored as the byte 128; a white cell inside the window as 255.
        Click(editor, 16, 16);
        prompts.QueueModal([&](QDialog&) {
            picker.UpDownColor()->SetPosition(128);
            picker.AceptarClick();
            return int(QDialog::Accepted);
        });
        RightClick(editor, 14, 14);
        prompts.QueueElementSavePath(path);
        editor.Guardar()->click();
        QCOMPARE(ReadAll(path), Bytes({3, 3, 1, 1, 128, 0, 0, 0, 0, 0, 0, 0, 255}));
    }

    void CancellingTheSaveDialogChangesNothing()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        DrawSquareAroundOrigin(editor);
        const QDir before(dir_.path());
        const QStringList files = before.entryList(QDir::Files);
        // No path has been queued, which stands for a cancelled dialog. The element must still be
        // the starting one, so the drawing may only be collected after a path is given.
        editor.Guardar()->click();
        QCOMPARE(prompts.elementSaveQuestions, 1);
        QVERIFY(editor.Element().IsStart());
        // Names are compared with the list taken before, since earlier tests may have left files
        // in the shared folder.
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), files);
    }

    void AFileThatCannotBeWrittenIsSaidSo()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        DrawSquareAroundOrigin(editor);
        // The folder does not exist, so the file cannot be created there.
        const QString path = dir_.filePath(QStringLiteral("no-such-folder/cuadro.EE"));
        prompts.QueueElementSavePath(path);
        editor.Guardar()->click();
        QCOMPARE(prompts.shown.size(), size_t(1));
        QVERIFY2(prompts.shown[0].text.contains(QStringLiteral("cuadro.EE")), qPrintable(prompts.shown[0].text));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(editor.Element(), BlackRectangle(3, 3));  // collected before writing
    }

    void OpeningPaintsTheElementCentred()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        Click(editor, 0, 0);  // the drawing before is cleared
        const QString path = dir_.filePath(QStringLiteral("tres.EE"));
        WriteBytes(path, Bytes({3, 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        prompts.QueueElementOpenPath(path);
        editor.Abrir()->click();
        QCOMPARE(prompts.elementOpenQuestions, 1);
        std::vector<std::pair<QPoint, QRgb>> square;
        // A width of 3 starts at trunc((30 - 3) / 2) + 1 = 14, and the same goes for the rows. The
        // element's origin (1, 1) therefore lands on (15, 15).
        for (int gy = 14; gy <= 16; ++gy)
            for (int gx = 14; gx <= 16; ++gx)
                square.push_back({{gx, gy}, gx == 15 && gy == 15 ? Red : Black});
        QVERIFY(OnlyTheseAreDrawn(editor, square));
        QCOMPARE(editor.Element(), BlackRectangle(3, 3));
        editor.Aceptar()->click();
        QCOMPARE(editor.Element(), BlackRectangle(3, 3));

        // Greys and ignored cells: a 2 x 1 element (200, 0) with its origin on the right.
        WriteBytes(path, Bytes({2, 1, 1, 0, 200, 7}));
        prompts.QueueElementOpenPath(path);
        editor.Abrir()->click();
        // Width 2 starts at column trunc(28 / 2) + 1 = 15 and height 1 at row trunc(29 / 2) + 1 =
        // 15. The element's origin (1, 0) lands on (16, 15), so the grid's origin moves with the
        // file.
        QVERIFY(OnlyTheseAreDrawn(editor, {{{15, 15}, Grey(200)}, {{16, 15}, Red}}));
        QCOMPARE(editor.Element().Cell(1, 0), 0);  // the origin cell holds 0 whatever the file says
        QCOMPARE(Origin(editor), QPoint(16, 15));
    }

    void AnElementAsWideAsTheGridKeepsItsLastColumn()
    {
        // Centred by the usual offset, trunc((30 - 30) / 2) + 1 = 1, the last
        // column would fall off the grid and be lost on accepting; the
        // element starts at column 0 instead and comes back unchanged.
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        QByteArray bytes = Bytes({30, 1, 29, 0});
        bytes.append(QByteArray(30, '\0'));
        // Skips the four header bytes to reach column 3 of the single row. One grey among the
        // blacks reveals a shift of the row by even one column.
        bytes[4 + 3] = char(90);
        const QString path = dir_.filePath(QStringLiteral("ancho.EE"));
        WriteBytes(path, bytes);
        prompts.QueueElementOpenPath(path);
        editor.Abrir()->click();
        const StructuringElement opened = editor.Element();
        QCOMPARE(opened.Width(), 30);
        QCOMPARE(opened.OriginX(), 29);
        // In row trunc(29 / 2) + 1 = 15, from column 0.
        std::vector<std::pair<QPoint, QRgb>> row{{{29, 15}, Red}, {{3, 15}, Grey(90)}};
        // Column 3 has to be left out: OnlyTheseAreDrawn takes the last entry for a cell, so a
        // black one here would override the grey.
        for (int gx = 0; gx < 29; ++gx)
            if (gx != 3)
                row.push_back({{gx, 15}, Black});
        QVERIFY(OnlyTheseAreDrawn(editor, row));
        editor.Aceptar()->click();
        QCOMPARE(editor.Element(), opened);
    }

    void CancellingTheOpenDialogChangesNothing()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        Click(editor, 2, 2);
        editor.Abrir()->click();
        QCOMPARE(prompts.elementOpenQuestions, 1);
        QVERIFY(OnlyTheseAreDrawn(editor, {{{15, 15}, Red}, {{2, 2}, Black}}));
        QVERIFY(editor.Element().IsStart());
    }

    void AMalformedFileIsRefusedAndChangesNothing()
    {
        // Carries all 40 values its header announces, so only the width, larger than the 30-cell
        // grid, can be the reason for refusal.
        QByteArray wide = Bytes({40, 1, 0, 0});
        wide.append(QByteArray(40, '\0'));
        const struct {
            const char* name;
            QByteArray bytes;
        } rows[] = {
            {"empty", {}},
            {"shorter than its header", Bytes({3, 3})},
            {"width 40", wide},
            {"height 0", Bytes({1, 0, 0, 0})},
            {"origin outside the element", Bytes({2, 2, 2, 0, 0, 0, 0, 0})},
            {"one value short", Bytes({3, 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0})},
            {"one byte too many", Bytes({1, 1, 0, 0, 0, 9})},
        };
        for (const auto& row : rows) {
            ScriptedPrompts prompts;
            TCrea_EE editor(prompts);
            DrawSquareAroundOrigin(editor);
            // Accepting first gives an element that differs from the starting one, and the click
            // afterwards makes the drawing differ from the element. A partial load would then show
            // in one or the other.
            editor.Aceptar()->click();
            Click(editor, 3, 3);
            const QString path = dir_.filePath(QStringLiteral("malo.EE"));
            WriteBytes(path, row.bytes);
            QString expected;
            // The expected text is taken from the reader itself, so the test does not fix its
            // wording, only that the editor passes it on unchanged. A file that raises no error
            // leaves it empty and fails the next check.
            try {
                ReadElementFile(path.toStdString());
            } catch (const std::exception& error) {
                expected = QString::fromUtf8(error.what());
            }
            QVERIFY2(!expected.isEmpty(), row.name);
            prompts.QueueElementOpenPath(path);
            editor.Abrir()->click();
            QVERIFY2(prompts.shown.size() == 1, row.name);
            QCOMPARE(prompts.shown[0].text, expected);
            QVERIFY2(expected.contains(QStringLiteral("malo.EE")), qPrintable(expected));
            QCOMPARE(prompts.shown[0].icon, MessageIcon::Error);
            QVERIFY2(editor.Element() == BlackRectangle(3, 3), row.name);
            QVERIFY2(Shown(editor, 3, 3) == Black && Shown(editor, 15, 15) == Red && Shown(editor, 14, 14) == Black,
                     row.name);
        }
    }

    void AMissingFileIsRefusedToo()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        // Nothing is ever written under this name in the shared folder.
        prompts.QueueElementOpenPath(dir_.filePath(QStringLiteral("nada.EE")));
        editor.Abrir()->click();
        QCOMPARE(prompts.shown.size(), size_t(1));
        QVERIFY(prompts.shown[0].text.contains(QStringLiteral("nada.EE")));
        QVERIFY(editor.Element().IsStart());
        QVERIFY(OnlyTheseAreDrawn(editor, {{{15, 15}, Red}}));
    }

    void APredesignedElementIsPaintedIntoTheGrid()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        // Predesigned elements report through a MessageSink handed to the call instead of the
        // editor's prompts; this one just keeps the texts for comparison.
        struct Sink : MessageSink {
            std::vector<std::string> texts;
            void Show(const std::string&, const std::string& text, MessageIcon) override { texts.push_back(text); }
        };
        Sink sink;
        const std::string folder = dir_.path().toStdString();
        WriteBytes(dir_.filePath(QStringLiteral("EE1_X800.ee")), Bytes({2, 2, 0, 1, 0, 255, 0, 0}));
        QVERIFY(editor.LoadPredesignedElement(QStringLiteral("EE1_X800.ee"), sink, folder));
        QVERIFY(sink.texts.empty());
        // The cell (16, 15) holds 255 and so stays white, which is why it is not listed. The start
        // origin (15, 15) is an ordinary black cell now, as the origin moved to (15, 16).
        QCOMPARE(editor.Element(), ElementFromRows({{0, 255}, {0, 0}}, 0, 1));
        // Painted centred: offsets trunc(28 / 2) + 1 = 15.
        QVERIFY(OnlyTheseAreDrawn(editor, {{{15, 15}, Black}, {{15, 16}, Red}, {{16, 16}, Black}}));
        const StructuringElement loaded = editor.Element();
        // A mark outside the loaded element: it would vanish if the failing load cleared the grid
        // before finding that its file is missing.
        Click(editor, 0, 29);
        QVERIFY(!editor.LoadPredesignedElement(QStringLiteral("EE2_X800.ee"), sink, folder));
        QCOMPARE(sink.texts, std::vector<std::string>{"No se encontro el Elemento Estructura Prediseñado:"});
        QVERIFY(editor.Element() == loaded);
        QCOMPARE(Shown(editor, 0, 29), Black);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here,
// after the class, for Qt to find the test slots.
VALTO_GUI_TEST_MAIN(EditorTest)
#include "Unidad_EE_test.moc"

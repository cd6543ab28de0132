#include "GuiTestSupport.h"

#include "app/windows/Unidad_Colores.h"
#include "morphology/Unidad_EE.h"
#include "platform/UpDown.h"

#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace valto;
using namespace valto::test;

namespace {

// The centre pixel of a grid cell in the editor's image.
QPoint Centre(int gx, int gy)
{
    return {gx * ElementGrid::CellSize + 5, gy * ElementGrid::CellSize + 5};
}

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
    return editor.Grid().Render().pixel(Centre(gx, gy));
}

// Every cell white but the listed ones.
bool OnlyTheseAreDrawn(const TCrea_EE& editor, const std::vector<std::pair<QPoint, QRgb>>& drawn)
{
    for (int gy = 0; gy < ElementGrid::Cells; ++gy)
        for (int gx = 0; gx < ElementGrid::Cells; ++gx) {
            QRgb expected = ElementGrid::White;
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

}  // namespace

class EditorTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

private slots:
    void TheFormAsItIsMade()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        QCOMPARE(editor.windowTitle(), QStringLiteral("EE"));
        QCOMPARE(editor.size(), QSize(442, 376));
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
        QVERIFY(OnlyTheseAreDrawn(editor, {{{15, 15}, ElementGrid::Red}}));
        QCOMPARE(editor.Element().width, 1);
        QCOMPARE(editor.Element().height, 1);
    }

    void GridLinesAreBlackEveryTenPixels()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        const QImage image = editor.Grid().Render();
        for (int i = 0; i < 300; i += 10)
            for (int along : {3, 157, 299}) {
                QCOMPARE(image.pixel(i, along), ElementGrid::Black);
                QCOMPARE(image.pixel(along, i), ElementGrid::Black);
            }
        QCOMPARE(image.pixel(1, 1), ElementGrid::White);
        QCOMPARE(image.pixel(159, 159), ElementGrid::Red);
        QCOMPARE(image.pixel(151, 151), ElementGrid::Red);
    }

    void ThePointerReadOutShowsTheCell()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        QMouseEvent move(QEvent::MouseMove, QPointF(123, 47), editor.Matrix()->mapToGlobal(QPointF(123, 47)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(editor.Matrix(), &move);
        QCOMPARE(editor.Text_X()->text(), QStringLiteral("12"));
        QCOMPARE(editor.Text_Y()->text(), QStringLiteral("4"));
        QCOMPARE(editor.CurrentCell(), QPoint(12, 4));
        QMouseEvent last(QEvent::MouseMove, QPointF(299, 290), editor.Matrix()->mapToGlobal(QPointF(299, 290)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(editor.Matrix(), &last);
        QCOMPARE(editor.Text_X()->text(), QStringLiteral("29"));
        QCOMPARE(editor.Text_Y()->text(), QStringLiteral("29"));
    }

    void AClickTogglesBlackAndLeavesTheOrigin()
    {
        const struct {
            const char* name;
            QRgb before;
            QRgb after;
        } rows[] = {
            {"white turns black", ElementGrid::White, ElementGrid::Black},
            {"black turns white", ElementGrid::Black, ElementGrid::White},
            {"grey turns black", ElementGrid::Grey(128), ElementGrid::Black},
        };
        // Each starting colour, drawn by the editor's own means.
        for (const auto& row : rows) {
            ScriptedPrompts prompts;
            TCrea_EE editor(prompts);
            TColores picker;
            editor.SetColores(&picker);
            if (row.before != ElementGrid::White)
                Click(editor, 3, 7);
            if (row.before == ElementGrid::Grey(128)) {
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
        Click(editor, 15, 15);
        QVERIFY(OnlyTheseAreDrawn(editor, {{{15, 15}, ElementGrid::Red}}));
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
            QVERIFY2(OnlyTheseAreDrawn(editor, {{{4, 20}, ElementGrid::Red}, {{15, 15}, ElementGrid::Black}}),
                     row.name);
            QCOMPARE(editor.Grid().Origin(), QPoint(4, 20));
        }
    }

    void DoubleClickOnTheOriginDoesNothing()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        DoubleClick(editor, 15, 15);
        QVERIFY(OnlyTheseAreDrawn(editor, {{{15, 15}, ElementGrid::Red}}));
        // Moved twice: the first new origin turns black too.
        DoubleClick(editor, 2, 2);
        DoubleClick(editor, 2, 3);
        QVERIFY(OnlyTheseAreDrawn(
            editor, {{{2, 3}, ElementGrid::Red}, {{2, 2}, ElementGrid::Black}, {{15, 15}, ElementGrid::Black}}));
    }

    void RightClickAsksAGreyForBlackCellsOnly()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        TColores picker;
        editor.SetColores(&picker);
        auto answer = [&](int value) {
            prompts.QueueModal([&picker, value](QDialog& dialog) {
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
        QCOMPARE(Shown(editor, 10, 10), ElementGrid::Grey(128));
        // Its top-left corner goes to the pointer, asked or not.
        QCOMPARE(picker.pos(), editor.Matrix()->mapToGlobal(Centre(10, 10)));

        const struct {
            const char* name;
            QPoint cell;
        } notBlack[] = {{"a grey cell", {10, 10}}, {"a white cell", {11, 12}}, {"the origin", {15, 15}}};
        for (const auto& row : notBlack) {
            const QRgb before = Shown(editor, row.cell.x(), row.cell.y());
            answer(40);
            RightClick(editor, row.cell.x(), row.cell.y());
            QVERIFY2(prompts.modalForms.size() == 1, row.name);
            QVERIFY2(Shown(editor, row.cell.x(), row.cell.y()) == before, row.name);
            QCOMPARE(picker.pos(), editor.Matrix()->mapToGlobal(Centre(row.cell.x(), row.cell.y())));
        }
    }

    void TheGreysOfThePickerAtItsEnds()
    {
        const struct {
            const char* name;
            int value;
            QRgb shown;
        } rows[] = {{"0 leaves the cell black", 0, ElementGrid::Black},
                    {"255 makes it look empty", 255, ElementGrid::White},
                    {"1 is the darkest grey", 1, ElementGrid::Grey(1)}};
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

    void ClosingThePickerByItsCloseBoxLeavesTheCellBlack()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        TColores picker;
        editor.SetColores(&picker);
        Click(editor, 5, 5);
        prompts.QueueModal([&](QDialog&) {
            picker.UpDownColor()->SetPosition(99);
            picker.reject();
            return int(QDialog::Rejected);
        });
        RightClick(editor, 5, 5);
        QCOMPARE(Shown(editor, 5, 5), ElementGrid::Black);
    }

    void ClearingWhitensTheGridButKeepsTheElement()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        Click(editor, 14, 15);
        Click(editor, 16, 15);
        editor.Aceptar()->click();
        const DrawnElement accepted = editor.Element();
        QCOMPARE(accepted.width, 3);
        DoubleClick(editor, 1, 1);
        Click(editor, 29, 29);
        editor.Limpiar()->click();
        QVERIFY(OnlyTheseAreDrawn(editor, {{{15, 15}, ElementGrid::Red}}));
        QCOMPARE(editor.Grid().Origin(), QPoint(15, 15));
        QCOMPARE(editor.Element().width, 3);
        QCOMPARE(editor.Element().values, accepted.values);
    }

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
                DoubleClick(editor, row.origin.x(), row.origin.y());
                Click(editor, 15, 15);  // the old origin, black now, back to white
            }
            editor.show();
            editor.Aceptar()->click();
            QVERIFY2(!editor.isVisible(), row.name);
            QVERIFY2(editor.result() == QDialog::Accepted, row.name);
            const DrawnElement& element = editor.Element();
            QVERIFY2(element.width == row.width && element.height == row.height, row.name);
            QVERIFY2(QPoint(element.originX, element.originY) == row.elementOrigin, row.name);
            std::vector<int> values;
            for (int r = 0; r < element.height; ++r)
                for (int c = 0; c < element.width; ++c)
                    values.push_back(element.Value(c, r));
            QVERIFY2(values == row.values, row.name);
        }
    }

    void TheCloseBoxLeavesTheElementAndKeepsTheDrawing()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        Click(editor, 15, 16);
        editor.Aceptar()->click();
        QCOMPARE(editor.Element().height, 2);
        editor.show();
        Click(editor, 3, 3);
        Click(editor, 15, 16);
        editor.close();
        QVERIFY(!editor.isVisible());
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(editor.Element().width, 1);
        QCOMPARE(editor.Element().height, 2);
        QCOMPARE(Shown(editor, 3, 3), ElementGrid::Black);
        QCOMPARE(Shown(editor, 15, 16), ElementGrid::White);
    }

    void EscapeDoesNothingSinceCancelarIsDisabled()
    {
        ScriptedPrompts prompts;
        TCrea_EE editor(prompts);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTest::keyClick(&editor, Qt::Key_Escape);
        QVERIFY(editor.isVisible());
        QVERIFY(!editor.Cancelar()->isEnabled());
        QTest::keyClick(&editor, Qt::Key_Return);  // "Aceptar", the default button
        QVERIFY(!editor.isVisible());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QVERIFY(!editor.Cancelar()->isEnabled());
    }
};

VALTO_GUI_TEST_MAIN(EditorTest)
#include "Unidad_EE_test.moc"

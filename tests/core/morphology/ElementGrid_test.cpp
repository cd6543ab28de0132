/*
 * Tests the drawing grid on which a structuring element is edited, using colours as the visible
 * state: red for the origin, black for drawn cells, white for empty ones, greys between. Clicks
 * and grey values change cells, Collect cuts the drawing down to the smallest window that holds
 * the drawn cells and the origin, and Paint puts an element back on the grid. The tests check both
 * directions and that an element painted and collected again is unchanged.
 */
#include "morphology/ElementGrid.h"

#include "imaging/Pixel.h"
#include "morphology/ElementFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valto {
namespace {

constexpr std::uint32_t Red = MakeColour(255, 0, 0);
constexpr std::uint32_t White = MakeColour(255, 255, 255);
constexpr std::uint32_t Black = 0;

// The 3 x 3 black square around the default origin: cells 14..16, the centre red.
ElementGrid SquareAroundTheOrigin()
{
    ElementGrid grid;
    for (int gy = 14; gy <= 16; ++gy)
        for (int gx = 14; gx <= 16; ++gx)
            grid.Click(gx, gy);  // the red centre ignores its click
    return grid;
}

TEST(ElementGrid, ClearingAndAcceptingGivesTheStartElement)
{
    ElementGrid grid = SquareAroundTheOrigin();
    grid.Clear();
    // Clearing also keeps the origin, so Collect still has one cell to return and the result is
    // the 1 x 1 start element, never an empty one.
    EXPECT_EQ(grid.CellColour(15, 15), Red);
    EXPECT_EQ(grid.CellColour(14, 14), White);
    const StructuringElement element = grid.Collect();
    EXPECT_TRUE(element.IsStart());
    EXPECT_EQ(element, StructuringElement());
}

TEST(ElementGrid, TheSquareIsCollectedSavedAndPaintedBack)
{
    // The window runs over cells 14..16 both ways, so the origin at 15 becomes 15 - 14 = 1 within
    // the element.
    const StructuringElement element = SquareAroundTheOrigin().Collect();
    EXPECT_EQ(element, BlackRectangle(3, 3));
    EXPECT_EQ(EncodeElement(element), (std::vector<std::uint8_t>{3, 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    ElementGrid opened;
    opened.Click(2, 2);  // whatever was drawn goes
    opened.Paint(DecodeElement(EncodeElement(element), "square.EE"));
    for (int gy = 0; gy < ElementGrid::Size; ++gy)
        for (int gx = 0; gx < ElementGrid::Size; ++gx) {
            SCOPED_TRACE(std::to_string(gx) + ", " + std::to_string(gy));
            const bool inside = gx >= 14 && gx <= 16 && gy >= 14 && gy <= 16;
            // The origin is tested first, because it also lies inside the square but shows red
            // instead of black.
            EXPECT_EQ(opened.CellColour(gx, gy), gx == 15 && gy == 15 ? Red : (inside ? Black : White));
        }
}

TEST(ElementGrid, GreyAndWhiteCellsInsideTheWindow)
{
    // A grey 128 at (14, 14), black at (16, 16), white at (14, 16) inside the window.
    ElementGrid grid;
    // The click has to come before SetGrey, since a grey value is accepted on a black cell but
    // refused on a white one.
    grid.Click(14, 14);
    grid.SetGrey(14, 14, 128);
    grid.Click(16, 16);
    const StructuringElement element = grid.Collect();
    // The two drawn corners span the whole 3 x 3 window. Cells in it that were left white are
    // collected as 255, ignored, and the origin as 0.
    EXPECT_EQ(element, ElementFromRows({{128, 255, 255}, {255, 0, 255}, {255, 255, 0}}, 1, 1));
    // Index 4 is the first cell, right after the four header bytes.
    EXPECT_EQ(EncodeElement(element)[4], 128);
}

TEST(ElementGrid, AnEmptyRowInsideTheDrawingIsKept)
{
    ElementGrid grid;
    grid.Click(15, 17);  // row 16 stays empty
    const StructuringElement element = grid.Collect();
    // The window reaches from the origin in row 15 to the click in row 17, giving height 3.
    // Dropping the blank row would move the lower cell next to the origin and change the shape.
    EXPECT_EQ(element, ElementFromRows({{0}, {255}, {0}}, 0, 0));
}

TEST(ElementGrid, ClickRules)
{
    struct Row {
        const char* name;
        void (*act)(ElementGrid&);
        int gx, gy;
        std::uint32_t colour;
    };
    // A click turns white or grey to black and black to white, so a grey cell needs two clicks to
    // become empty. Each row starts on a fresh grid with the origin at (15, 15).
    const Row rows[] = {
        {"click on white", [](ElementGrid& g) { g.Click(3, 3); }, 3, 3, Black},
        {"click on black", [](ElementGrid& g) { g.Click(3, 3), g.Click(3, 3); }, 3, 3, White},
        {"click on grey", [](ElementGrid& g) { g.Click(3, 3), g.SetGrey(3, 3, 90), g.Click(3, 3); }, 3, 3, Black},
        {"click on the origin", [](ElementGrid& g) { g.Click(15, 15); }, 15, 15, Red},
        {"double-click on the origin", [](ElementGrid& g) { g.DoubleClick(15, 15); }, 15, 15, Red},
        {"double-click moves the origin", [](ElementGrid& g) { g.DoubleClick(4, 5); }, 4, 5, Red},
        {"the old origin turns black", [](ElementGrid& g) { g.DoubleClick(4, 5); }, 15, 15, Black},
        {"a grey value on white is refused", [](ElementGrid& g) { g.SetGrey(3, 3, 90); }, 3, 3, White},
        {"a grey value on the origin is refused", [](ElementGrid& g) { g.SetGrey(15, 15, 90); }, 15, 15, Red},
        {"255 makes a black cell look empty", [](ElementGrid& g) { g.Click(3, 3), g.SetGrey(3, 3, 255); }, 3, 3, White},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ElementGrid grid;
        row.act(grid);
        EXPECT_EQ(grid.CellColour(row.gx, row.gy), row.colour);
    }
    // The picker is asked only on black cells.
    ElementGrid grid;
    grid.Click(1, 1);
    grid.Click(2, 2);
    grid.SetGrey(2, 2, 40);
    EXPECT_TRUE(grid.TakesGrey(1, 1));
    EXPECT_FALSE(grid.TakesGrey(2, 2));  // grey
    EXPECT_FALSE(grid.TakesGrey(3, 3));  // white
    EXPECT_FALSE(grid.TakesGrey(15, 15));  // the origin
}

TEST(ElementGrid, WidestAndTallestElementsSurviveOpeningAndAccepting)
{
    struct Row {
        int w, h, ox, oy;
    };
    // With the origin at column 29 of a 30-wide element, centring on the origin would push cells
    // off the grid, so the placing has to follow the element's size.
    const Row rows[] = {{30, 1, 29, 0}, {1, 30, 0, 0}, {30, 30, 3, 27}, {29, 2, 0, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.w) + " x " + std::to_string(row.h));
        StructuringElement element(row.w, row.h, row.ox, row.oy);
        // 17 checks that a grey cell survives the trip. In the 1 x 30 row the first cell is the
        // origin, which can only be 0.
        element.SetCell(0, 0, row.ox == 0 && row.oy == 0 ? 0 : 17);
        ElementGrid grid;
        grid.Paint(element);
        EXPECT_EQ(grid.Collect(), element);
    }
    // Narrower elements are centred as the editor always centred them.
    ElementGrid grid;
    // Width 29 starts at column 15 - 29 / 2 = 1 in whole numbers, so column 0 stays white; height
    // 1 lands in row 15.
    grid.Paint(BlackRectangle(29, 1));
    EXPECT_EQ(grid.CellColour(0, 15), White);
    EXPECT_EQ(grid.CellColour(1, 15), Black);
}

}  // namespace
}  // namespace valto

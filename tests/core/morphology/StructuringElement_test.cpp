/*
 * Pins the limits a structuring element keeps: sides of 1 to 30 cells, an origin inside the
 * element, an origin cell that stays 0, and cell access confined to the actual size. Bad sizes or
 * origins make the constructor throw Error with an exact message, while bad cell coordinates throw
 * std::out_of_range. Each test builds its own elements, so none depends on another.
 */
#include "morphology/StructuringElement.h"

#include "frame/Error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace valto {
namespace {

TEST(StructuringElement, TheStartElementIsOneBlackOrigin)
{
    const StructuringElement start;
    EXPECT_TRUE(start.IsStart());
    EXPECT_EQ(start.Width(), 1);
    EXPECT_EQ(start.Height(), 1);
    EXPECT_EQ(start.OriginX(), 0);
    EXPECT_EQ(start.OriginY(), 0);
    EXPECT_EQ(start.Cell(0, 0), 0);
    EXPECT_FALSE(BlackRectangle(3, 1).IsStart());
}

TEST(StructuringElement, SizesAndOriginsOutsideAreRefused)
{
    struct Row {
        int w, h, ox, oy;
        const char* message;
    };
    const Row rows[] = {
        {0, 3, 0, 0, "structuring element: width 0 is outside 1..30"},
        {31, 3, 0, 0, "structuring element: width 31 is outside 1..30"},
        {3, 31, 0, 0, "structuring element: height 31 is outside 1..30"},
        {3, 3, 3, 0, "structuring element: origin (3, 0) is outside the 3 x 3 element"},
        {3, 3, 0, -1, "structuring element: origin (0, -1) is outside the 3 x 3 element"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        try {
            StructuringElement(row.w, row.h, row.ox, row.oy);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), row.message);
        }
    }
    // The largest size with its last cell as origin: coordinates count from 0, so 29 is the
    // highest valid one.
    EXPECT_NO_THROW(StructuringElement(30, 30, 29, 29));
}

TEST(StructuringElement, CellsStayInsideTheElement)
{
    StructuringElement element(2, 3, 1, 2);
    element.SetCell(0, 0, 128);
    element.SetCell(1, 2, 99);  // the origin keeps its 0
    EXPECT_EQ(element.Cell(0, 0), 128);
    EXPECT_EQ(element.Cell(1, 2), 0);
    EXPECT_THROW(element.Cell(2, 0), std::out_of_range);
    EXPECT_THROW(element.Cell(0, 3), std::out_of_range);
    EXPECT_THROW(element.SetCell(-1, 0, 0), std::out_of_range);
    // Cell (29, 29) would fit the largest element but not this 2 x 3 one: the bound is the
    // element's own size.
    EXPECT_THROW(element.SetCell(29, 29, 0), std::out_of_range);
}

}  // namespace
}  // namespace valto

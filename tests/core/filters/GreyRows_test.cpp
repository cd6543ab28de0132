/*
 * Checks the routines that move whole rows between pictures and grey bytes, with ReadGrey as the
 * measure of what each pixel should give. Widths from 1 to 50 cover many row lengths, so that a
 * fault in the last few columns shows. The sliding window of rows is checked inside the picture
 * and in its filled surroundings.
 */
#include "filters/GreyRows.h"

#include "core/TestPictures.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace valto {
namespace {

TEST(ToGreyRow, EqualsThePixelRoutineAtEveryWidth)
{
    for (int width = 1; width <= 50; ++width) {
        SCOPED_TRACE(width);
        Picture picture = RandomPicture(width, 2, static_cast<std::uint32_t>(width));
        picture.SetColour(0, 1, MakeColour(255, 255, 255));
        // One byte more than the row needs, set to 77, reveals a write past the end.
        std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) + 1, 77);
        for (int y = 0; y < 2; ++y) {
            ToGreyRow(picture, y, grey.data());
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(grey[static_cast<std::size_t>(x)], ReadGrey(picture, x, y)) << x << ", " << y;
            EXPECT_EQ(grey.back(), 77) << "wrote past the row";
        }
    }
}

TEST(WriteGreyRow, WritesGreyPixelsAndNothingElse)
{
    for (int width = 1; width <= 50; ++width) {
        SCOPED_TRACE(width);
        Picture picture = RandomPicture(width, 3, 1);
        const Picture before = picture;
        std::vector<std::uint8_t> grey(static_cast<std::size_t>(width));
        // The cast wraps modulo 256, so x = 7 gives 270 - 256 = 14. No value repeats within 50
        // columns, so a shifted pixel is noticed.
        for (int x = 0; x < width; ++x)
            grey[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(x * 37 + 11);
        WriteGreyRow(grey.data(), picture, 1);
        for (int x = 0; x < width; ++x) {
            ASSERT_EQ(picture.Colour(x, 1),
                      MakeColour(grey[static_cast<std::size_t>(x)], grey[static_cast<std::size_t>(x)],
                                 grey[static_cast<std::size_t>(x)]));
            ASSERT_EQ(picture.Colour(x, 0), before.Colour(x, 0));
            ASSERT_EQ(picture.Colour(x, 2), before.Colour(x, 2));
        }
    }
}

TEST(GreyRowWindow, RowsOutsideAndPaddingHoldTheFill)
{
    const Picture picture = RandomPicture(5, 4, 9);
    // The loops below reach two rows and two columns beyond the current position, all of which
    // must be readable after MoveTo.
    GreyRowWindow window(picture, 2, 2, 200);
    // Down one row at a time, then a jump back, which refills the window.
    for (const int y : {0, 1, 2, 3, 1}) {
        SCOPED_TRACE(y);
        window.MoveTo(y);
        for (int dy = -2; dy <= 2; ++dy) {
            EXPECT_EQ(window.Inside(dy), y + dy >= 0 && y + dy < 4);
            for (int x = -2; x < 7; ++x) {
                // Negative for a row outside as well as for a column in the padding, so one
                // comparison covers both.
                const int grey = ReadGrey(picture, x, y + dy);
                ASSERT_EQ(window.Row(dy)[x], grey < 0 ? 200 : grey) << x << ", " << dy;
            }
        }
    }
}

}  // namespace
}  // namespace valto

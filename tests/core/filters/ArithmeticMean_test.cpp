/*
 * Checks the six 5 x 5 masks and the masked mean, first on small cases with sums worked out by
 * hand, then against a plain reference on pseudo-random pictures. Averaged runs the filter and
 * hands back its output, while ReferenceMean recomputes the same picture pixel by pixel. The
 * divisor stays 25 whatever the mask takes, so a mask of 9 or 13 ones darkens even a flat picture.
 * Positions outside the picture add nothing, which darkens the borders further.
 */
#include "filters/ArithmeticMean.h"

#include "core/TestPictures.h"
#include "frame/Error.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace valto {
namespace {

// The result starts as a copy, so it has the source's size, and a pixel left unwritten by the
// filter would keep its source grey and fail the flat cases as too bright.
Picture Averaged(const Picture& source, const Mask5x5& mask)
{
    QuietContext quiet;
    Picture result = source;
    MaskedMean5x5(source, result, mask, quiet.context);
    return result;
}

TEST(ArithmeticMask, ShapesOfTheSixVariants)
{
    struct Row {
        int variant;
        const char* name;
        std::function<bool(int, int)> taken;  // by offset dx, dy from the centre
    };
    const auto centre = [](int dx, int dy) { return dx == 0 && dy == 0; };
    // Variants 1, 2 and 4 take 9 positions, variants 3, 5 and 6 take 13. For a negative odd sum, %
    // 2 gives -1, so variant 5 has to compare with 0 instead of 1.
    const Row rows[] = {
        {1, "knight's moves and the centre", [&](int dx, int dy) { return centre(dx, dy) || std::abs(dx * dy) == 2; }},
        {2, "plus with arms of two", [](int dx, int dy) { return dx == 0 || dy == 0; }},
        {3, "border without corners, and the centre",
         [&](int dx, int dy) {
             return centre(dx, dy) || ((std::abs(dx) == 2 || std::abs(dy) == 2) && std::abs(dx * dy) != 4);
         }},
        {4, "the two diagonals", [](int dx, int dy) { return std::abs(dx) == std::abs(dy); }},
        {5, "odd checkerboard and the centre", [&](int dx, int dy) { return centre(dx, dy) || (dx + dy) % 2 != 0; }},
        {6, "diamond of city-block distance 2", [](int dx, int dy) { return std::abs(dx) + std::abs(dy) <= 2; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Mask5x5 mask = ArithmeticMask(row.variant);
        // The mask is stored row by row: k = 12 is the centre, k = 13 its right neighbour and k =
        // 0 the position two left and two up.
        for (int k = 0; k < 25; ++k)
            EXPECT_EQ(mask[k], row.taken(k % 5 - 2, k / 5 - 2) ? 1.0f : 0.0f) << "position " << k;
    }
}

// 0 and 7 lie directly beside the accepted range 1 to 6.
TEST(ArithmeticMask, RefusesUnknownVariants)
{
    EXPECT_THROW(ArithmeticMask(0), Error);
    EXPECT_THROW(ArithmeticMask(7), Error);
}

TEST(MaskedMean5x5, FlatPicturesDarkenByTheWholeWindow)
{
    struct Row {
        const char* name;
        int variant;
        int grey;
        int inside;
    };
    // Nine ones on 200 give 1800 / 25 = 72 and thirteen give 2600 / 25 = 104. On white the means
    // are 91.8 and 132.6, so these rows also tell truncation from rounding.
    const Row rows[] = {
        {"1 on 200", 1, 200, 72},    {"2 on 200", 2, 200, 72},    {"4 on 200", 4, 200, 72},
        {"3 on 200", 3, 200, 104},   {"5 on 200", 5, 200, 104},   {"6 on 200", 6, 200, 104},
        {"1 on white", 1, 255, 91},  {"2 on white", 2, 255, 91},  {"4 on white", 4, 255, 91},
        {"3 on white", 3, 255, 132}, {"5 on white", 5, 255, 132}, {"6 on white", 6, 255, 132},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Picture result = Averaged(FlatGrey(7, 6, row.grey), ArithmeticMask(row.variant));
        // Both pixels are at least two away from each border of the 7 x 6 picture, so no part of
        // their window is cut off.
        EXPECT_EQ(ReadGrey(result, 3, 2), row.inside);
        EXPECT_EQ(ReadGrey(result, 2, 3), row.inside);
    }
}

// The diamond at (2, 1) loses only its upper tip, which leaves 12 x 255 / 25 = 122.4, cut to 122.
// Dividing by the number of pixels found would give 255 in each row.
TEST(MaskedMean5x5, BordersTakeFewerPixels)
{
    struct Row {
        const char* name;
        int variant;
        int x;
        int y;
        int expected;
    };
    // White 6 x 5 picture; the count of taken pixels that lie inside, times 255, div 25.
    const Row rows[] = {
        {"diagonals in a corner: the centre and two", 4, 0, 0, 30},
        {"diagonals at the opposite corner", 4, 5, 4, 30},
        {"plus in a corner: the centre and four", 2, 0, 0, 51},
        {"diamond one in from the top: 12 of 13", 6, 2, 1, 122},
        {"knight's moves on the left edge: centre and four", 1, 0, 2, 51},
    };
    const Picture white = FlatGrey(6, 5, 255);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadGrey(Averaged(white, ArithmeticMask(row.variant)), row.x, row.y), row.expected);
    }
}

TEST(MaskedMean5x5, TinyPicturesAndColour)
{
    Picture one(1, 1);
    one.SetColour(0, 0, MakeColour(250, 0, 5));  // grey 85
    // 85 x 0.04 = 3.4 is cut to 3, and the grey goes to all three channels.
    EXPECT_EQ(Averaged(one, ArithmeticMask(6)).Colour(0, 0), MakeColour(3, 3, 3));
    const Picture column = FlatGrey(1, 9, 255);
    // The plus in a column one pixel wide keeps only its vertical arm: 5 pixels.
    EXPECT_EQ(ReadGrey(Averaged(column, ArithmeticMask(2)), 0, 4), 51);
}

// The masked mean as it reads: the centre times its coefficient, then the
// other positions that lie inside in row order, each partial sum in single
// precision, times 0.04 and truncated.
Picture ReferenceMean(const Picture& source, const Mask5x5& mask)
{
    Picture result(source.Width(), source.Height());
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x) {
            float s = static_cast<float>(ReadGrey(source, x, y)) * mask[12];
            for (int k = 0; k < 25; ++k) {
                // ReadGrey is negative outside the picture; without the check below, such a
                // position would pull the sum down.
                const int g = ReadGrey(source, x + k % 5 - 2, y + k / 5 - 2);
                if (k != 12 && g >= 0)
                    s = static_cast<float>(g) * mask[k] + s;
            }
            // 0.04 is a double, so the single-precision sum is widened for this product, and the
            // cast then drops the fraction.
            result.SetGrey(x, y, static_cast<int>(s * 0.04));
        }
    return result;
}

TEST(MaskedMean5x5, EqualsThePlainSumOnRandomPictures)
{
    const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 4}, {4, 3}, {23, 11}};
    // A fixed start value, carried on from one size to the next, gives the same pictures in every
    // run.
    std::uint32_t state = 17;
    for (const auto& size : sizes) {
        Picture source(size[0], size[1]);
        for (int y = 0; y < source.Height(); ++y)
            for (int x = 0; x < source.Width(); ++x) {
                state = state * 1664525u + 1013904223u;
                source.SetColour(x, y, state >> 8);
            }
        for (int variant = 1; variant <= 6; ++variant) {
            SCOPED_TRACE(::testing::Message() << "variant " << variant << ", " << size[0] << " x " << size[1]);
            const Mask5x5 mask = ArithmeticMask(variant);
            EXPECT_TRUE(Averaged(source, mask) == ReferenceMean(source, mask));
        }
    }
}

TEST(MaskedMean5x5, AnyOtherMaskIsSummedInSinglePrecision)
{
    // Weights other than 0 and 1 show that the coefficients are really multiplied in. Only the
    // centre and its right neighbour count here.
    Mask5x5 mask{};
    mask[12] = 0.5f;
    mask[13] = 2.0f;
    Picture source(3, 1);
    source.SetGrey(0, 0, 100);
    source.SetGrey(1, 0, 200);
    source.SetGrey(2, 0, 255);
    const Picture result = Averaged(source, mask);
    // (100 x 0.5 + 200 x 2) x 0.04 = 18; (200 x 0.5 + 255 x 2) x 0.04 = 24.4; the last pixel has no right neighbour.
    EXPECT_EQ(ReadGrey(result, 0, 0), 18);
    EXPECT_EQ(ReadGrey(result, 1, 0), 24);
    // Only the centre is left: 255 x 0.5 x 0.04 = 5.1, cut to 5.
    EXPECT_EQ(ReadGrey(result, 2, 0), 5);
}

}  // namespace
}  // namespace valto

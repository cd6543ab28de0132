#include "filters/ConvolutionMasks.h"

#include "core/TestPictures.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace valto {
namespace {

Picture Convolved(const Picture& source, const Mask3x3& mask)
{
    QuietContext quiet;
    Picture result = source;
    ConvolveMask3x3(source, result, mask, quiet.context);
    return result;
}

// The sum as plainly as it can be written: the centre, then the neighbours
// that exist in row order, each step rounded to single precision from an
// exact extended-precision sum; truncated, then clamped.
Picture ReferenceConvolution(const Picture& source, const Mask3x3& mask)
{
    static constexpr int order[9] = {4, 0, 1, 2, 3, 5, 6, 7, 8};
    Picture result(source.Width(), source.Height());
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x) {
            float s = static_cast<float>(ReadGrey(source, x, y)) * mask[4];
            for (int i = 1; i < 9; ++i) {
                const int k = order[i];
                const int g = ReadGrey(source, x + k % 3 - 1, y + k / 3 - 1);
                if (g >= 0)
                    s = static_cast<float>(static_cast<long double>(s) + static_cast<long double>(g) * mask[k]);
            }
            result.SetGrey(x, y, ClampChannel(static_cast<int>(s)));
        }
    return result;
}

TEST(ConvolveMask3x3, FlatPictures)
{
    struct Row {
        const char* name;
        Mask3x3 mask;
        int grey;
        int inside;
        int edge;  // -1: not checked
        int corner;  // -1: not checked
    };
    const Row rows[] = {
        {"low-pass leaves out missing neighbours", LowPassMask(), 90, 90, 60, 40},
        {"low-pass of 255 sums to 254.99998", LowPassMask(), 255, 254, -1, -1},
        {"low-pass of black", LowPassMask(), 0, 0, 0, 0},
        {"high-pass keeps a constant inside, brightens the border", HighPassMask(), 30, 30, 120, 180},
        {"high-pass border values above 255 are clamped", HighPassMask(), 100, 100, 255, 255},
        {"Gaussian sums to 32 without a divisor", GaussianMask(), 5, 160, 130, 105},
        {"Gaussian values above 255 are clamped", GaussianMask(), 100, 255, 255, 255},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Picture result = Convolved(FlatGrey(5, 4, row.grey), row.mask);
        EXPECT_EQ(ReadGrey(result, 2, 1), row.inside);
        EXPECT_EQ(ReadGrey(result, 1, 2), row.inside);
        if (row.edge >= 0) {
            EXPECT_EQ(ReadGrey(result, 2, 0), row.edge);
            EXPECT_EQ(ReadGrey(result, 0, 1), row.edge);
            EXPECT_EQ(ReadGrey(result, 4, 2), row.edge);
            EXPECT_EQ(ReadGrey(result, 3, 3), row.edge);
        }
        if (row.corner >= 0) {
            EXPECT_EQ(ReadGrey(result, 0, 0), row.corner);
            EXPECT_EQ(ReadGrey(result, 4, 0), row.corner);
            EXPECT_EQ(ReadGrey(result, 0, 3), row.corner);
            EXPECT_EQ(ReadGrey(result, 4, 3), row.corner);
        }
    }
}

TEST(ConvolveMask3x3, BrightSpeck)
{
    Picture source(5, 5);
    source.SetGrey(2, 2, 255);
    const Picture low = Convolved(source, LowPassMask());
    const Picture high = Convolved(source, HighPassMask());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE(::testing::Message() << x << ", " << y);
            const bool near = x >= 1 && x <= 3 && y >= 1 && y <= 3;
            // A ninth of 255 is 28.33; the neighbours of the speck go negative and clamp to 0.
            EXPECT_EQ(ReadGrey(low, x, y), near ? 28 : 0);
            EXPECT_EQ(ReadGrey(high, x, y), x == 2 && y == 2 ? 255 : 0);
        }
}

TEST(ConvolveMask3x3, ColourInputGivesGreyOutput)
{
    Picture source(3, 3);
    source.Fill(MakeColour(10, 20, 30));
    const Picture result = Convolved(source, HighPassMask());
    EXPECT_EQ(result.Colour(1, 1), MakeColour(20, 20, 20));
}

// A sum that is not a number becomes 0 in every column, in the eight-pixel
// sums as in the single ones at the end of a row. (Only a mask of the
// caller's own can hold a NaN; the commands' masks are finite.)
TEST(ConvolveMask3x3, ANotANumberSumGivesBlackInEveryColumn)
{
    Mask3x3 mask = LowPassMask();
    mask[0] = std::numeric_limits<float>::quiet_NaN();
    const Picture result = Convolved(FlatGrey(19, 3, 40), mask);
    // Every pixel from the second row and column on has its top-left neighbour.
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 19; ++x)
            EXPECT_EQ(ReadGrey(result, x, y), 0) << x << ", " << y;
}

TEST(ConvolveMask3x3, EqualsThePlainSumOnRandomPictures)
{
    const int sizes[][2] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {37, 23}};
    std::uint32_t state = 5;
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size[0] << " x " << size[1]);
        Picture source(size[0], size[1]);
        for (int y = 0; y < size[1]; ++y)
            for (int x = 0; x < size[0]; ++x) {
                state = state * 1664525u + 1013904223u;
                source.SetColour(x, y, state >> 8);
            }
        for (const Mask3x3& mask : {LowPassMask(), HighPassMask(), GaussianMask()})
            EXPECT_TRUE(Convolved(source, mask) == ReferenceConvolution(source, mask));
    }
}

}  // namespace
}  // namespace valto

/*
 * Checks the 3 x 3 rank filter and its double median against hand-worked pictures and a reference
 * that sorts each window. A selector from 0 to 8 picks a rank between minimum and maximum, and -1
 * takes the middle between the two. At the borders only the pixels that exist are ranked, so the
 * chosen position shifts with their number. Further tests cover writing over the source, the count
 * of progress steps and the refusal of other selectors.
 */
#include "filters/OrderStatistics.h"

#include "core/TestContexts.h"
#include "core/TestPictures.h"
#include "frame/Error.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace valto {
namespace {

Picture Filtered(const Picture& source, int selector)
{
    QuietContext quiet;
    Picture result = source;
    OrderStatisticFilter(source, result, selector, quiet.context);
    return result;
}

// A colour picture of pseudo-random values, the same in every run.
Picture RandomPictureWithTies(int width, int height, std::uint32_t seed)
{
    // The seed is passed by value, so equal arguments give equal pictures and the caller's counter
    // is left alone.
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // A few grey levels make ties common, which is where sorting goes wrong.
            const int r = static_cast<int>((seed >> 8) & 255u);
            // The top bit decides between g equal to r and one of the eight multiples of 36 from 0
            // to 252.
            const int g = (seed >> 31) ? r : static_cast<int>((seed >> 16) & 7u) * 36;
            picture.SetColour(x, y, MakeColour(r, g, static_cast<int>((seed >> 24) & 255u)));
        }
    return picture;
}

// The filter as plainly as it can be written: nine values read with the
// pixel routine, -1 outside, sorted, and the rank formula.
Picture ReferenceFilter(const Picture& source, int selector)
{
    Picture result(source.Width(), source.Height());
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x) {
            int window[9];
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    window[n++] = ReadGrey(source, x + dx, y + dy);
            // Missing pixels are -1 and so sort to the front, which leaves the real greys in
            // ascending order from k to 8.
            std::sort(std::begin(window), std::end(window));
            int k = 0;
            // The centre is always inside, so k is at most 8 and the loop ends within the array.
            while (window[k] == -1)
                ++k;
            int value = 0;
            if (selector == -1)
                value = static_cast<int>((window[k] + window[8]) * 0.5);
            else
                value = window[static_cast<int>(k + (8 - k) * selector / 8.0)];
            // The grey is written to a separate picture, so later windows still read the source.
            result.SetGrey(x, y, value);
        }
    return result;
}

TEST(OrderStatisticFilter, SmallPicturesAndBorders)
{
    struct Row {
        const char* name;
        int width;
        int height;
        std::vector<int> values;
        int selector;
        std::vector<int> expected;
    };
    // Serves both as the base of the speck picture and as the expected all-black result.
    const std::vector<int> single(25, 0);
    std::vector<int> speck = single;
    // Index 12 is (2, 2), the centre of the 5 x 5 picture.
    speck[12] = 255;
    // The 3 x 3 square around the centre of a 5 x 5 picture set to one value.
    const auto square = [](int value) {
        std::vector<int> values(25, 0);
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 3; ++x)
                values[static_cast<std::size_t>(y * 5 + x)] = value;
        return values;
    };
    // With rank 2 an edge pixel of the 3 x 2 picture has k = 3 and takes index 4 from 3 + 5 x 2 /
    // 8 = 4.25, the second smallest. A corner has k = 5 and takes index 5 from 5.75, the smallest.
    // The mid-point of the speck is 127.5, cut to 127.
    const Row rows[] = {
        {"1 x 1 median", 1, 1, {77}, MedianRank, {77}},
        {"1 x 1 maximum", 1, 1, {77}, MaximumRank, {77}},
        {"1 x 1 minimum", 1, 1, {77}, MinimumRank, {77}},
        {"1 x 1 mid-point", 1, 1, {77}, MidPointSelector, {77}},
        {"corners take the second of four, not the mean", 2, 2, {10, 20, 30, 40}, MedianRank, {20, 20, 20, 20}},
        {"corner maximum", 2, 2, {10, 20, 30, 40}, MaximumRank, {40, 40, 40, 40}},
        {"corner minimum", 2, 2, {10, 20, 30, 40}, MinimumRank, {10, 10, 10, 10}},
        {"corner mid-point", 2, 2, {10, 20, 30, 40}, MidPointSelector, {25, 25, 25, 25}},
        {"edges take the third of six", 3, 2, {10, 20, 30, 40, 50, 60}, MedianRank, {20, 30, 30, 20, 30, 30}},
        {"a column one pixel wide", 1, 4, {10, 200, 30, 40}, MedianRank, {10, 30, 40, 30}},
        {"a row one pixel high", 4, 1, {10, 200, 30, 40}, MaximumRank, {200, 200, 200, 40}},
        {"a white speck vanishes under the median", 5, 5, speck, MedianRank, single},
        {"a white speck vanishes under the minimum", 5, 5, speck, MinimumRank, single},
        {"a white speck grows under the maximum", 5, 5, speck, MaximumRank, square(255)},
        {"a white speck gives 127 under the mid-point", 5, 5, speck, MidPointSelector, square(127)},
        {"rank 2 takes position (v - 1) x 2 / 8", 3, 2, {10, 20, 30, 40, 50, 60}, 2, {10, 20, 20, 10, 20, 20}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Picture source = GreyFrom(row.width, row.height, row.values);
        EXPECT_EQ(GreysOf(Filtered(source, row.selector)), row.expected);
    }
}

TEST(OrderStatisticFilter, ColourInputGivesGreyOutput)
{
    Picture source(4, 3);
    source.Fill(MakeColour(30, 60, 91));
    const Picture result = Filtered(source, MedianRank);
    // (30 + 60 + 91) / 3 is 60.33, so the grey is 60 in all 12 pixels.
    EXPECT_EQ(GreysOf(result), std::vector<int>(12, 60));
}

TEST(OrderStatisticFilter, EqualsThePlainFilterOnRandomPictures)
{
    const int sizes[][2] = {{1, 1},  {1, 9},  {9, 1},   {2, 2},  {2, 7}, {3, 3},
                            {17, 5}, {5, 17}, {67, 33}, {1, 40}, {40, 1}};
    std::uint32_t seed = 7;
    // All ten accepted selectors run on each size, and the growing seed gives every pairing its
    // own picture.
    for (const auto& size : sizes)
        for (int selector = -1; selector <= 8; ++selector) {
            SCOPED_TRACE(::testing::Message() << size[0] << " x " << size[1] << ", selector " << selector);
            const Picture source = RandomPictureWithTies(size[0], size[1], ++seed);
            EXPECT_TRUE(Filtered(source, selector) == ReferenceFilter(source, selector));
        }
}

// The second pass must read the first pass's output, borders included, so the expected picture
// comes from applying the reference to its own result.
TEST(MedianTwice, EqualsTwoMedianCommandsInARow)
{
    const int sizes[][2] = {{1, 1}, {1, 6}, {6, 1}, {2, 3}, {31, 17}, {16, 40}};
    std::uint32_t seed = 99;
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size[0] << " x " << size[1]);
        const Picture source = RandomPictureWithTies(size[0], size[1], ++seed);
        const Picture once = ReferenceFilter(source, MedianRank);
        EXPECT_TRUE(MedianTwice(source) == ReferenceFilter(once, MedianRank));
    }
}

// With one picture as source and target, a row must not lose its old values before the window of
// the next row has read them. The results are compared with runs that keep source and target
// apart.
TEST(MedianTwice, MayWriteOverItsSource)
{
    const Picture source = RandomPictureWithTies(23, 19, 5);
    QuietContext quiet;
    Picture inPlace = source;
    MedianTwice(inPlace, inPlace, quiet.context);
    EXPECT_TRUE(inPlace == MedianTwice(source));
    Picture once = source;
    OrderStatisticFilter(once, once, MedianRank, quiet.context);
    EXPECT_TRUE(once == ReferenceFilter(source, MedianRank));
}

// The count depends on the height of 11 rows, not on the width of 6: 11 steps for one pass, 22 for
// two.
TEST(OrderStatisticFilter, StepsOncePerRowAndTwiceForTwoPasses)
{
    const Picture source = RandomPictureWithTies(6, 11, 3);
    CountingProgress progress;
    SilentSink sink;
    OperationContext ctx{progress, sink, RandomState{0}};
    Picture result = source;
    OrderStatisticFilter(source, result, MedianRank, ctx);
    EXPECT_EQ(progress.steps, 11);
    // The context keeps reporting to the same counter, so it is cleared before the second
    // measurement.
    progress.steps = 0;
    MedianTwice(source, ctx);
    EXPECT_EQ(progress.steps, 22);
}

TEST(OrderStatisticFilter, RefusesSelectorsOutsideTheRange)
{
    const Picture source(3, 3);
    // The two values just beyond the accepted range of -1 to 8.
    for (const int selector : {-2, 9}) {
        SCOPED_TRACE(selector);
        EXPECT_THROW(Filtered(source, selector), Error);
    }
}

}  // namespace
}  // namespace valto

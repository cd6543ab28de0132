/*
 * Checks the helpers that work on one row of pixels at a time: ClassifyRow turns colours into
 * class bytes, MarkRow and FindClassPixel work from those bytes, and FillPixels paints a run. The
 * helpers handle sixteen pixels together, so the tests compare them with plain one-pixel loops
 * over many lengths. Spare bytes after the output reveal writes past the end. Random rows come
 * from fixed seeds, so a failure can be repeated.
 */
#include "segmentation/ClassRows.h"

#include "frame/NextRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace valto {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A row of `width` pixels drawn from a few colours that meet every rule:
// the class, other greys, the interior mark, the background mark and
// colours one step from grey.
Bytes RandomRow(RandomState& random, int width, int c)
{
    // The near misses are deliberate: (255, 255, 253) and (255, 255, 254) differ by one in a
    // single channel, and (c, c, 0) equals the class in two channels, so a comparison that skips
    // the third is caught.
    const std::uint8_t palette[][3] = {
        {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c)},
        {200, 200, 200},
        {255, 255, 253},
        {255, 255, 254},
        {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c), 0},
        {10, 20, 30}};
    Bytes row(3 * static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        // Half of the draws take the class colour directly and the rest choose among six entries,
        // so the class covers about 7 in 12 pixels and mixes with other colours inside a block.
        const auto& p = palette[NextRandom(random) % 2 ? 0 : NextRandom(random) % std::size(palette)];
        for (int i = 0; i < 3; ++i)
            row[3 * static_cast<std::size_t>(x) + static_cast<std::size_t>(i)] = p[i];
    }
    return row;
}

std::uint8_t ExpectedClass(const std::uint8_t* p, int c)
{
    // Grey is tested first, so with c = 255 white belongs to the class while (255, 255, 253) is
    // still the interior colour.
    if (p[0] == p[1] && p[1] == p[2])
        return p[0] == c ? ClassPixel : OtherGreyPixel;
    return p[0] == 255 && p[1] == 255 && p[2] == 253 ? InteriorColourPixel : ColourPixel;
}

TEST(ClassRows, ClassifyRowGivesTheClassOfEachPixel)
{
    const Bytes row = {7, 7, 7, 9, 9, 9, 255, 255, 253, 1, 2, 3};
    Bytes classes(4);
    ClassifyRow(row.data(), 4, 7, classes.data());
    EXPECT_EQ(classes, (Bytes{ClassPixel, OtherGreyPixel, InteriorColourPixel, ColourPixel}));

    // Widths on both sides of the sixteen pixels done at a time.
    RandomState random{15};
    // Widths up to 50 cover rows with no full block, rows of whole blocks such as 16, 32 and 48,
    // and rows with a remainder after them.
    for (int width = 0; width <= 50; ++width) {
        SCOPED_TRACE(width);
        const int c = width % 2 ? 255 : 40;
        const Bytes pixels = RandomRow(random, width, c);
        // One byte more than the row needs; it must still be 99 afterwards. It also keeps the
        // buffer from being empty at width 0.
        Bytes got(static_cast<std::size_t>(width) + 1, 99);
        ClassifyRow(pixels.data(), width, c, got.data());
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(got[static_cast<std::size_t>(x)], ExpectedClass(pixels.data() + 3 * x, c)) << x;
        EXPECT_EQ(got.back(), 99) << "wrote past the row";
    }
}

TEST(ClassRows, MarkRowMarksOtherGreysAndKeepsColours)
{
    RandomState random{16};
    for (const bool contours : {false, true})
        for (int width = 0; width <= 50; ++width) {
            SCOPED_TRACE(::testing::Message() << (contours ? "contours " : "labels ") << width);
            const int c = 40;
            const Bytes pixels = RandomRow(random, width, c);
            Bytes classes(static_cast<std::size_t>(width));
            // MarkRow relies on the class bytes instead of classifying the pixels itself, so they
            // must be computed from the same row first.
            ClassifyRow(pixels.data(), width, c, classes.data());
            Bytes out(pixels.size() + 3, 99);
            MarkRow(pixels.data(), classes.data(), width, contours, out.data());
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = pixels.data() + 3 * x;
                const std::uint8_t k = ExpectedClass(p, c);
                // Other greys are marked in both modes, but the interior colour only when contours
                // are wanted; otherwise it is copied like any colour.
                const bool mark = k == OtherGreyPixel || (contours && k == InteriorColourPixel);
                const Bytes expected = mark ? Bytes{255, 255, 254} : Bytes{p[0], p[1], p[2]};
                ASSERT_EQ(Bytes(out.begin() + 3 * x, out.begin() + 3 * x + 3), expected) << x;
            }
            EXPECT_EQ(Bytes(out.end() - 3, out.end()), (Bytes{99, 99, 99})) << "wrote past the row";
        }
}

TEST(ClassRows, FindClassPixelFindsTheNextPixelInOrOutOfTheClass)
{
    const Bytes classes = {0, 1, 1, 2, 1};
    struct Row {
        int from;
        bool wanted;
        int expected;
    };
    // The search includes the start position, and a result equal to the width, 5, means that
    // nothing was found. The last row starts at the width itself and must return it without
    // reading on.
    const Row rows[] = {{0, true, 1}, {1, false, 3}, {3, true, 4}, {4, false, 5}, {5, true, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.from << (row.wanted ? " in" : " out"));
        EXPECT_EQ(FindClassPixel(classes.data(), row.from, 5, row.wanted), row.expected);
    }
    // Long rows with rare changes, found across the sixteen bytes looked at together.
    RandomState random{17};
    for (int trial = 0; trial < 200; ++trial) {
        const int width = static_cast<int>(NextRandom(random) % 80);
        Bytes k(static_cast<std::size_t>(width));
        std::uint8_t value = ClassPixel;
        // The value changes about once in 23 bytes, so many runs are longer than a block of
        // sixteen. Outside the class it is 0 or 3, since any value other than ClassPixel counts as
        // out.
        for (auto& b : k) {
            if (NextRandom(random) % 23 == 0)
                value = static_cast<std::uint8_t>(value == ClassPixel ? (NextRandom(random) % 2 ? 0 : 3) : 1);
            b = value;
        }
        // Width 0 needs its own case because the remainder by zero is undefined.
        const int from = width == 0 ? 0 : static_cast<int>(NextRandom(random) % static_cast<unsigned>(width));
        for (const bool wanted : {true, false}) {
            int expected = from;
            while (expected < width && (k[static_cast<std::size_t>(expected)] == ClassPixel) != wanted)
                ++expected;
            ASSERT_EQ(FindClassPixel(k.data(), from, width, wanted), expected) << trial;
        }
    }
}

TEST(ClassRows, FillPixelsPaintsExactlyTheCount)
{
    // The counts surround the block size: none, one, just below, exactly and just above sixteen,
    // and two blocks with a remainder of 8.
    for (const std::size_t count :
         {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17}, std::size_t{40}}) {
        SCOPED_TRACE(count);
        Bytes out(3 * count + 3, 99);
        // The lowest byte of the colour goes first in memory, so 0x030201 must come out as 1, 2,
        // 3.
        FillPixels(out.data(), count, 0x030201u);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(Bytes(out.begin() + 3 * static_cast<std::ptrdiff_t>(i),
                            out.begin() + 3 * static_cast<std::ptrdiff_t>(i) + 3),
                      (Bytes{1, 2, 3}));
        EXPECT_EQ(Bytes(out.end() - 3, out.end()), (Bytes{99, 99, 99}));
    }
}

}  // namespace
}  // namespace valto

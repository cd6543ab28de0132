/*
 * Tests erosion, dilation, opening, closing and ultimate erosion on small pictures. Some results
 * are worked out by hand and compared as boxes of black pixels or rows of greys. The others are
 * compared with slow reference versions kept here, which visit one pixel at a time and decide with
 * ElementFits and StampElement. Both references rest on those two functions, so these have tests
 * of their own for borders, ignored cells and grey values. A pixel that is not white and whose
 * element does not fit stamps the element's shape, in white to erode and in black to dilate.
 */
#include "morphology/Morphology.h"

#include "core/TestPictures.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valto {
namespace {

constexpr std::uint32_t White = 0xFFFFFFu;
constexpr std::uint32_t Black = 0;

// The smallest box around the black pixels, and how many there are.
struct BlackBox {
    // With no black pixel the sides stay at -1 and the count at 0.
    int left = -1, top = -1, right = -1, bottom = -1, count = 0;
    bool operator==(const BlackBox&) const = default;
};

BlackBox BoxOfBlack(const Picture& picture)
{
    BlackBox box;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (ReadGrey(picture, x, y) == 0) {
                // The first black pixel sets all four sides; otherwise the minimum would stay at
                // the initial -1.
                if (box.count == 0) {
                    box.left = box.right = x;
                    box.top = box.bottom = y;
                }
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                ++box.count;
            }
    return box;
}

// A white picture with a black square of `side` pixels at (left, top).
Picture SquareOnWhite(int width, int height, int left, int top, int side)
{
    Picture picture = FlatGrey(width, height, 255);
    for (int y = top; y < top + side; ++y)
        for (int x = left; x < left + side; ++x)
            picture.SetGrey(x, y, 0);
    return picture;
}

// The operators as written pixel by pixel through ElementFits and
// StampElement, the reference the fast ones must equal.
void ReferencePass(Picture& picture, const StructuringElement& element, std::uint32_t colour)
{
    // Fits are judged on the untouched copy. Judged on the picture being painted, each stamp would
    // make further pixels misfit and the result would depend on the order of the visits.
    const Picture snapshot = picture;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (ReadGrey(snapshot, x, y) != 255 && !ElementFits(snapshot, element, x, y))
                StampElement(snapshot, picture, element, x, y, colour);
}

bool RingHasBlack(const Picture& picture, const StructuringElement& e, int x, int y)
{
    // The ring is the one-pixel outline just outside the element's window. For a 3 x 3 element
    // with origin (1, 1) at (5, 5) the window covers 4..6, so the ring runs along 3 and 7. Near
    // the border it lies partly outside the picture, so ReadGrey has to accept such positions.
    const int left = x - e.OriginX() - 1;
    const int right = x - e.OriginX() + e.Width();
    const int top = y - e.OriginY() - 1;
    const int bottom = y - e.OriginY() + e.Height();
    for (int cx = left; cx <= right; ++cx)
        if (ReadGrey(picture, cx, top) == 0 || ReadGrey(picture, cx, bottom) == 0)
            return true;
    for (int cy = top; cy <= bottom; ++cy)
        if (ReadGrey(picture, left, cy) == 0 || ReadGrey(picture, right, cy) == 0)
            return true;
    return false;
}

int ReferenceUltimateErode(Picture& picture, const StructuringElement& element, int* sweeps = nullptr)
{
    // Each stamp whitens at least its own centre and nothing turns dark again, so the sweeps run
    // out of work and the loop ends.
    for (int sweep = 0;; ++sweep) {
        const Picture snapshot = picture;
        int steps = 0;
        // The fit is judged on the sweep's snapshot but the ring on the picture as painted so far.
        // Once the surroundings of a pixel have been erased within the same sweep, it no longer
        // stamps, and that is how a last residue survives.
        const auto visit = [&](int x, int y) {
            if (ReadGrey(snapshot, x, y) != 255 && !ElementFits(snapshot, element, x, y) &&
                snapshot.Colour(x, y) != White && RingHasBlack(picture, element, x, y)) {
                StampElement(snapshot, picture, element, x, y, White);
                ++steps;
            }
        };
        const int w = picture.Width();
        const int h = picture.Height();
        // The order matters, because earlier stamps change the rings that later pixels see. Four
        // directions take turns: rows forwards, rows backwards, columns forwards, columns
        // backwards. A fast version has to keep the same cycle to leave the same residues.
        switch (sweep % 4) {
        case 0:
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    visit(x, y);
            break;
        case 1:
            for (int y = h - 1; y >= 0; --y)
                for (int x = w - 1; x >= 0; --x)
                    visit(x, y);
            break;
        case 2:
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < h; ++y)
                    visit(x, y);
            break;
        default:
            for (int x = w - 1; x >= 0; --x)
                for (int y = h - 1; y >= 0; --y)
                    visit(x, y);
        }
        if (steps == 0) {
            if (sweeps)
                *sweeps = sweep + 1;  // the last one made none
            return 0;
        }
    }
}

const StructuringElement Black3 = BlackRectangle(3, 3);

TEST(Morphology, TheStartElementOnlyTouchesGreyPixels)
{
    // Erosion whitens every grey 1..254, dilation blackens them; black and white stay.
    const Picture source = GreyRow({0, 1, 128, 254, 255});
    // A single black cell fits only on grey 0. A grey pixel therefore misfits and stamps itself,
    // while black fits and white is skipped.
    const StructuringElement start;
    Picture eroded = source;
    Erode(eroded, start);
    EXPECT_EQ(GreysOf(eroded), (std::vector<int>{0, 255, 255, 255, 255}));
    Picture dilated = source;
    Dilate(dilated, start);
    EXPECT_EQ(GreysOf(dilated), (std::vector<int>{0, 0, 0, 0, 255}));
    Picture binary = BlackOnWhite({"#..#", ".##.", "#..."});
    const Picture before = binary;
    Erode(binary, start);
    EXPECT_EQ(binary, before);
    Dilate(binary, start);
    EXPECT_EQ(binary, before);
}

TEST(Morphology, TheTenByTenSquareUnderTheFourOperators)
{
    struct Row {
        const char* name;
        void (*op)(Picture&, const StructuringElement&);
        BlackBox box;
    };
    // The square covers 5..14. Its edge pixels misfit, and their white stamps reach one pixel
    // further in, so erosion takes two pixels from each side: 7..12, 6 x 6 = 36. Dilation adds
    // only one: 4..15, 12 x 12 = 144. Opening and closing do one of each and both end at 6..13, 8
    // x 8 = 64.
    const Row rows[] = {
        {"erosion", Erode, {7, 7, 12, 12, 36}},
        {"dilation", Dilate, {4, 4, 15, 15, 144}},
        {"opening", Open, {6, 6, 13, 13, 64}},
        {"closing", Close, {6, 6, 13, 13, 64}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Picture picture = SquareOnWhite(20, 20, 5, 5, 10);
        row.op(picture, Black3);
        EXPECT_EQ(BoxOfBlack(picture), row.box);
        // Only black and white: nothing grey is made.
        for (const int g : GreysOf(picture))
            EXPECT_TRUE(g == 0 || g == 255);
    }
}

TEST(Morphology, UltimateErosionLeavesTheCentres)
{
    struct Row {
        const char* name;
        int side;
        BlackBox box;
        int sweeps;
    };
    // The number of sweeps includes the last, idle one. Side 10 shrinks to 6 and then to 2, and a
    // third sweep finds no black around any window. Side 5 loses two pixels on each side at once
    // and is down to its centre after one.
    const Row rows[] = {
        {"10 x 10 to its central 2 x 2", 10, {9, 9, 10, 10, 4}, 3},
        {"5 x 5 to its centre", 5, {7, 7, 7, 7, 1}, 2},
        // Every stamp of the first sweep covers the centre of a 3 x 3 square, and
        // the first sweep's last step leaves the far corner alone: one residue.
        {"3 x 3 to its last corner", 3, {7, 7, 7, 7, 1}, 2},
        {"an isolated pixel survives", 1, {5, 5, 5, 5, 1}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Picture picture = SquareOnWhite(20, 20, 5, 5, row.side);
        Picture reference = picture;
        EXPECT_EQ(UltimateErode(picture, Black3), 0);
        EXPECT_EQ(BoxOfBlack(picture), row.box);
        // Only the reference reports its sweeps; the fast operator is held to the same picture
        // instead.
        int sweeps = -1;
        ReferenceUltimateErode(reference, Black3, &sweeps);
        EXPECT_EQ(sweeps, row.sweeps);
        EXPECT_EQ(picture, reference);
    }
}

TEST(Morphology, AnIsolatedPixelDisappearsUnderErosion)
{
    Picture picture = SquareOnWhite(9, 9, 4, 4, 1);
    // Plain erosion has no ring condition, so the misfitting pixel whitens itself, whereas
    // ultimate erosion keeps it.
    Erode(picture, Black3);
    EXPECT_EQ(BoxOfBlack(picture).count, 0);
}

TEST(Morphology, BorderPixelsNeverFit)
{
    // A black picture: only the border pixels miss the 3 x 3 window, and
    // each erases its neighbourhood, one pixel inwards.
    Picture picture = FlatGrey(7, 6, 0);
    struct Row {
        int x, y;
        bool fits;
    };
    const Row rows[] = {{0, 0, false}, {3, 0, false}, {6, 3, false}, {3, 5, false}, {1, 1, true}, {5, 4, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + ", " + std::to_string(row.y));
        EXPECT_EQ(ElementFits(picture, Black3, row.x, row.y), row.fits);
    }
    Erode(picture, Black3);
    // Two columns go on the left and right and two rows at the top and bottom, leaving columns
    // 2..4 and rows 2..3: 3 x 2 = 6 pixels.
    EXPECT_EQ(BoxOfBlack(picture), (BlackBox{2, 2, 4, 3, 6}));
}

TEST(Morphology, IgnoredCellsAndGreyValues)
{
    // A cross (corners 255) fits where the corners are white; a cell of 128
    // needs exactly grey 128 under it.
    const StructuringElement cross = ElementFromRows({{255, 0, 255}, {0, 0, 0}, {255, 0, 255}}, 1, 1);
    const StructuringElement grey = ElementFromRows({{0, 128}}, 0, 0);
    const Picture plus = BlackOnWhite({".#.", "###", ".#."});
    // Three pairs, at x = 0, 2 and 4, each a black pixel for the origin followed by the grey that
    // the 128 cell meets.
    const Picture greys = GreyRow({0, 128, 0, 127, 0, 129});
    struct Row {
        const char* name;
        const Picture* picture;
        const StructuringElement* element;
        int x, y;
        bool fits;
    };
    const Row rows[] = {
        {"cross on a plus", &plus, &cross, 1, 1, true}, {"square on a plus", &plus, &Black3, 1, 1, false},
        {"128 over 128", &greys, &grey, 0, 0, true},    {"128 over 127", &greys, &grey, 2, 0, false},
        {"128 over 129", &greys, &grey, 4, 0, false},   {"window leaves the picture", &greys, &grey, 5, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ElementFits(*row.picture, *row.element, row.x, row.y), row.fits);
    }
    // The ignored corners are not painted either: dilating one pixel gives a plus.
    Picture dot = BlackOnWhite({"...", ".#.", "..."});
    Dilate(dot, cross);
    EXPECT_EQ(dot, plus);
}

TEST(Morphology, StampSkipsWhiteCentresAndOutsidePositions)
{
    const Picture snapshot = BlackOnWhite({"#..", "...", "..."});
    Picture picture = snapshot;
    StampElement(snapshot, picture, Black3, 1, 1, Black);  // white centre: nothing
    EXPECT_EQ(picture, snapshot);
    // The window reaches from -1 to 1, and the part outside the picture is left out, so four
    // pixels turn black.
    StampElement(snapshot, picture, Black3, 0, 0, Black);
    EXPECT_EQ(picture, BlackOnWhite({"##.", "##.", "..."}));
}

// Erosion and dilation of `source` give what the pixel-by-pixel definition gives.
void ExpectPassesEqualTheDefinition(const Picture& source, const StructuringElement& element)
{
    // The colour selects the operator: white stamps are erosion, black stamps dilation.
    for (const std::uint32_t colour : {White, Black}) {
        Picture fast = source;
        Picture reference = source;
        if (colour == White)
            Erode(fast, element);
        else
            Dilate(fast, element);
        ReferencePass(reference, element, colour);
        EXPECT_EQ(fast, reference) << (colour == White ? "erosion" : "dilation");
    }
}

TEST(Morphology, FastOperatorsEqualThePixelByPixelDefinition)
{
    // Random small pictures of black, white and a few greys, and elements
    // of every shape: off-centre origins, ignored cells, grey cells, wider
    // than the picture.
    const StructuringElement elements[] = {
        Black3,
        StructuringElement(),
        ElementFromRows({{0, 0, 0, 0, 0}}, 4, 0),
        ElementFromRows({{255, 0}, {0, 255}, {0, 0}}, 1, 2),
        ElementFromRows({{0, 60, 255}, {255, 0, 0}}, 0, 1),
        BlackRectangle(7, 5),
        BlackRectangle(30, 2),
        ElementFromRows({{0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0}}, 17,
                        0),
    };
    // Repeated entries weight the draw: three in nine black, four white, two grey. Grey 60 also
    // matches the 60 cell of one element, so that cell can fit now and then.
    const int palette[] = {0, 0, 0, 255, 255, 255, 255, 60, 128};
    // A fixed seed gives the same pictures on every run, so a failure named by round and element
    // can be repeated.
    std::uint32_t state = 7;
    for (int round = 0; round < 12; ++round) {
        // Widths run from 5 to 38 and heights from 4 to 20. The 30-wide element is wider than the
        // picture up to round 8, where the width is 29, and first has room in round 9 at 32.
        const int width = 5 + round * 3;
        const int height = 4 + (round * 5) % 17;
        Picture source(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Unsigned arithmetic wraps at 32 bits by definition, which the generator relies
                // on.
                state = state * 1664525u + 1013904223u;
                // The top byte is used because the low bits of such a generator repeat after short
                // cycles.
                source.SetGrey(x, y, palette[(state >> 24) % 9]);
            }
        int e = 0;
        for (const StructuringElement& element : elements) {
            SCOPED_TRACE("round " + std::to_string(round) + ", element " + std::to_string(e++));
            ExpectPassesEqualTheDefinition(source, element);
            Picture fast = source;
            Picture reference = source;
            UltimateErode(fast, element);
            ReferenceUltimateErode(reference, element);
            EXPECT_EQ(fast, reference) << "ultimate erosion";
        }
    }
}

TEST(Morphology, WideRowsOfBlocksEqualThePixelByPixelDefinition)
{
    // Rows are read and painted sixteen pixels at a time, with shortcuts for
    // sixteen pixels all black or all white: pictures of runs of 1 to 24
    // equal pixels, widths on both sides of multiples of 16, a few grey
    // and near-white colour pixels among them.
    const StructuringElement elements[] = {
        Black3,
        BlackRectangle(15, 15),
        ElementFromRows({{255, 0, 255}, {0, 0, 0}, {255, 0, 255}}, 2, 0),
        ElementFromRows({{0, 128, 0}, {255, 0, 255}}, 1, 1),
        BlackRectangle(20, 3),
    };
    // The last two colours are traps for shortcuts that compare whole colours: (255, 255, 254) is
    // nearly white but has grey 254, and (0, 1, 1) is not pure black but has grey 0.
    const std::uint32_t palette[] = {
        Black, Black, White, White, White, MakeColour(128, 128, 128), MakeColour(255, 255, 254), MakeColour(0, 1, 1)};
    // One block of sixteen is met at 15, 16 and 17, two at 31 and 33, exactly three at 48, and
    // four with three pixels left over at 67.
    const int widths[] = {15, 16, 17, 31, 33, 48, 67};
    std::uint32_t state = 11;
    // Returns a number from 0 to n - 1 and moves the shared state on, so the pictures depend on
    // the order of the calls.
    const auto next = [&](std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    for (const int width : widths) {
        // At least 18 rows leave room for the 15 x 15 element to fit, so more than the misfitting
        // case is exercised.
        const int height = 18 + width % 5;
        Picture source(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width;) {
                const std::uint32_t colour = palette[next(8)];
                // The run is 1 to 24 pixels long and is cut off at the right edge. This loop
                // advances x itself, which is why the outer one has no step.
                for (int end = std::min(width, x + 1 + static_cast<int>(next(24))); x < end; ++x)
                    source.SetColour(x, y, colour);
            }
        int e = 0;
        for (const StructuringElement& element : elements) {
            SCOPED_TRACE("width " + std::to_string(width) + ", element " + std::to_string(e++));
            ExpectPassesEqualTheDefinition(source, element);
        }
    }
}

TEST(Morphology, ColourPixelsCountByTheirGreyValue)
{
    // (255, 255, 254) has grey 254: not white, so it stamps; (0, 1, 1) is grey 0 and fits black.
    Picture picture(3, 1);
    picture.SetColour(0, 0, MakeColour(255, 255, 254));
    picture.SetColour(1, 0, MakeColour(0, 1, 1));
    picture.SetColour(2, 0, White);
    // The start element keeps neighbours out of it, so each pixel is decided by its own grey
    // alone.
    Picture dilated = picture;
    Dilate(dilated, StructuringElement());
    EXPECT_EQ(dilated.Colour(0, 0), Black);
    // A pixel that fits is not painted at all, so it keeps its exact colour and is not turned into
    // pure black.
    EXPECT_EQ(dilated.Colour(1, 0), MakeColour(0, 1, 1));
    EXPECT_EQ(dilated.Colour(2, 0), White);
}

TEST(Morphology, EmptyPicturesStayEmpty)
{
    // A default picture has no pixels, so the passes must cope with zero width and height, and
    // ultimate erosion must still finish and return 0.
    Picture empty;
    Erode(empty, Black3);
    Dilate(empty, Black3);
    EXPECT_EQ(UltimateErode(empty, Black3), 0);
    EXPECT_TRUE(empty.Empty());
}

}  // namespace
}  // namespace valto

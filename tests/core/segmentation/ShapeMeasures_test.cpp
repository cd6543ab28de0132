/*
 * Checks the contour-based measurements: shape codes, object sizes and the ratio of holes to outer
 * area. Shapes are drawn black on white, and a shape is judged from its first contour by counting
 * direction changes and then comparing two axis ratios. Sizes count pixels with a neighbour rule
 * that also takes in some white pixels outside an object, so several expected areas exceed the
 * black pixel count. Other grey values make a picture invalid, which yields -1 and one error
 * message.
 */
#include "segmentation/ShapeMeasures.h"

#include "core/TestContexts.h"
#include "core/TestPictures.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace valto {
namespace {

// The midpoint ellipse outline with half-axes a (x) and b (y).
Picture Ellipse(int a, int b)
{
    // The 9 extra pixels put the centre at a + 4 and leave a white margin of 4 on each side, so
    // the outline stays clear of the picture's border.
    Picture picture = FlatGrey(2 * a + 9, 2 * b + 9, 255);
    const int cx = picture.Width() / 2;
    const int cy = picture.Height() / 2;
    const auto plot = [&](long x, long y) {
        const int px = static_cast<int>(x);
        const int py = static_cast<int>(y);
        picture.SetGrey(cx + px, cy + py, 0);
        picture.SetGrey(cx - px, cy + py, 0);
        picture.SetGrey(cx + px, cy - py, 0);
        picture.SetGrey(cx - px, cy - py, 0);
    };
    const long a2 = static_cast<long>(a) * a;
    const long b2 = static_cast<long>(b) * b;
    long x = 0;
    long y = b;
    long px = 0;
    long py = 2 * a2 * y;
    plot(x, y);
    // d1 is the ellipse equation at the midpoint between the two candidate pixels, (x + 1, y -
    // 0.5); below 0 it lies inside and y is kept. For 20 x 10 it starts at 100 - 4000 + 100 =
    // -3800, so the first step goes to x = 1 with y still 10. The loop ends where the outline
    // becomes steeper than 45 degrees.
    double d1 = static_cast<double>(b2 - a2 * b) + 0.25 * static_cast<double>(a2);
    while (px < py) {
        ++x;
        px += 2 * b2;
        if (d1 < 0) {
            d1 += static_cast<double>(b2 + px);
        } else {
            --y;
            py -= 2 * a2;
            d1 += static_cast<double>(b2 + px - py);
        }
        plot(x, y);
    }
    // From here y falls by one per step and the midpoint is (x + 0.5, y - 1). Above 0 it lies
    // outside, so x is kept; otherwise x grows as well. The loop ends on the x axis, which closes
    // the outline.
    double d2 = static_cast<double>(b2) * (static_cast<double>(x) + 0.5) * (static_cast<double>(x) + 0.5) +
                static_cast<double>(a2 * (y - 1) * (y - 1) - a2 * b2);
    while (y > 0) {
        --y;
        py -= 2 * a2;
        if (d2 > 0) {
            d2 += static_cast<double>(a2 - py);
        } else {
            ++x;
            px += 2 * b2;
            d2 += static_cast<double>(a2 - py + px);
        }
        plot(x, y);
    }
    return picture;
}

// An open sawtooth of n pixels with flat steps two pixels long, whose y
// sequence changes direction at every step: (n - 1) / 2 changes in all.
Picture Sawtooth(int n)
{
    Picture picture = FlatGrey(n, 2, 255);
    for (int x = 0; x < n; ++x)
        picture.SetGrey(x, (x / 2) % 2, 0);
    return picture;
}

// Goes through tracing, smoothing and describing in that order to expose the ratios and direction
// changes, as RecogniseShape returns just a code. Tracing works on a copy, so the caller can
// measure the same picture again.
ShapeDescription DescribeFirstContour(const Picture& picture)
{
    Picture working = picture;
    ContourPoints points = TraceContours(working);
    SmoothContour(points, points.total);
    return DescribeShape(points);
}

TEST(RecogniseShape, DigitalCirclesAreCircular)
{
    for (int r = 5; r <= 30; ++r) {
        SCOPED_TRACE(::testing::Message() << "radius " << r);
        Picture picture = FlatGrey(2 * r + 9, 2 * r + 9, 255);
        DrawCircle(picture, r + 4, r + 4, r);
        Collecting run;
        EXPECT_EQ(RecogniseShape(picture, run.ctx), ShapeCircular);
        const ShapeDescription shape = DescribeFirstContour(picture);
        EXPECT_GT(shape.firstRatio, 0.9f);
        EXPECT_GT(shape.secondRatio, 0.9f);
    }
}

TEST(RecogniseShape, Outlines)
{
    Picture square = FlatGrey(20, 20, 255);
    DrawSquareOutline(square, 3, 3, 12);
    // The circle fills rows 2 to 22 and the square starts at row 30, so raster order meets the
    // circle first; the next picture swaps them.
    Picture circleThenSquare = FlatGrey(40, 60, 255);
    DrawCircle(circleThenSquare, 20, 12, 10);
    DrawSquareOutline(circleThenSquare, 5, 30, 25);
    Picture squareThenCircle = FlatGrey(40, 60, 255);
    DrawSquareOutline(squareThenCircle, 5, 2, 25);
    DrawCircle(squareThenCircle, 20, 45, 10);

    struct Row {
        const char* name;
        Picture picture;
        int code;
        float firstLow, firstHigh;  // bounds of the first axis ratio
    };
    // A shape is circular when both ratios exceed 0.9. The square has a first ratio of 1.0, so its
    // second, about 0.71, makes it elliptic. More than ten direction changes decide for corcholata
    // before the ratios matter: 22 pixels give (22 - 1) / 2 = 10 changes, 23 pixels give 11.
    const Row rows[] = {
        {"ellipse 20 x 10 is elliptic at the first ratio", Ellipse(20, 10), ShapeElliptic, 0.6f, 0.7f},
        {"ellipse 20 x 18 is circular", Ellipse(20, 18), ShapeCircular, 0.9f, 1.0f},
        {"a square compares its diagonals first, then a side with two midpoints", square, ShapeElliptic, 1.0f, 1.0f},
        {"only the first contour counts: circle first", circleThenSquare, ShapeCircular, 0.9f, 1.0f},
        {"only the first contour counts: square first", squareThenCircle, ShapeElliptic, 1.0f, 1.0f},
        {"ten direction changes go on to the ratios", Sawtooth(22), ShapeElliptic, 0.9f, 1.0f},
        {"eleven direction changes are a corcholata", Sawtooth(23), ShapeCorcholata, 0.9f, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Collecting run;
        EXPECT_EQ(RecogniseShape(row.picture, run.ctx), row.code);
        EXPECT_TRUE(run.sink.shown.empty());
        const ShapeDescription shape = DescribeFirstContour(row.picture);
        EXPECT_GE(shape.firstRatio, row.firstLow);
        EXPECT_LE(shape.firstRatio, row.firstHigh);
    }
    EXPECT_NEAR(DescribeFirstContour(square).secondRatio, 0.71f, 0.01f);
    EXPECT_EQ(DescribeFirstContour(Sawtooth(22)).directionChanges, 10);
    EXPECT_EQ(DescribeFirstContour(Sawtooth(23)).directionChanges, 11);
}

TEST(DescribeShape, ARatioOfExactlyNineTenthsIsElliptic)
{
    struct Row {
        const char* name;
        std::vector<std::int32_t> x, y;
        float firstRatio;
        int code;
    };
    // Topmost point 0 and lowest point 2 lie 10 apart; points 1 and 3 are
    // the flanks.
    const Row rows[] = {
        {"flanks 9 apart", {0, 9, 0, 0}, {0, 5, 10, 5}, 0.9f, ShapeElliptic},
        {"flanks a little more than 9 apart",
         {0, 9, 0, 0},
         {0, 4, 10, 5},
         static_cast<float>(std::sqrt(82.0)) / 10,
         ShapeCircular},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ContourPoints points;
        points.x = row.x;
        points.y = row.y;
        // One contour of four points: its end is 4, the same as the total, and the unused entries
        // hold -1.
        points.end = {4, -1, -1, -1};
        points.total = 4;
        const ShapeDescription shape = DescribeShape(points);
        // Compared exactly, because the limit itself is under test: 9 / 10 has to stay elliptic,
        // while sqrt(82) / 10, about 0.9055, is circular.
        EXPECT_EQ(shape.firstRatio, row.firstRatio);
        EXPECT_EQ(shape.code, row.code);
    }
}

TEST(RegionArea, AFilledDiscAndWhatLeaksBelowItsRightFlank)
{
    // A white pixel counts when its upper and left neighbours count, so
    // below the last widest row the pixels between the disc and its
    // largest x are counted too; nothing on its left or above is.
    const int r = 10;
    const int size = 2 * r + 11;
    const int centre = size / 2;
    const auto inside = [&](int x, int y) {
        return (x - centre) * (x - centre) + (y - centre) * (y - centre) <= r * r;
    };
    Picture picture = FlatGrey(size, size, 255);
    std::int32_t disc = 0;
    int lastWidestRow = 0;
    int maxX = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (inside(x, y)) {
                picture.SetGrey(x, y, 0);
                ++disc;
                // With >= the last row that reaches the largest x wins; the leak starts below that
                // row, not below the first.
                if (x >= maxX) {
                    maxX = x;
                    lastWidestRow = y;
                }
            }
    std::int32_t leak = 0;
    // Adds the gap between each row's right edge and maxX. With r = 10, maxX is 25 and the widest
    // row is 15; the ten rows below leave gaps of 1, 1, 1, 1, 2, 2, 3, 4, 6 and 10, so the leak is
    // 31 on top of 317 disc pixels.
    for (int y = lastWidestRow + 1; y < size; ++y) {
        int right = -1;
        for (int x = 0; x < size; ++x)
            if (inside(x, y))
                right = x;
        // Rows below the disc have right at -1 and must add nothing.
        if (right >= 0)
            leak += maxX - right;
    }
    ASSERT_GT(leak, 0);
    Collecting run;
    EXPECT_EQ(MeasureSize(picture, false, run.ctx), disc + leak);
}

TEST(MeasureSize, Areas)
{
    Picture ring = FlatGrey(12, 12, 255);
    DrawSquareOutline(ring, 1, 1, 9);
    DrawSquareOutline(ring, 4, 4, 3);
    Picture blobs = BlackOnWhite({"..........", ".##.......", ".##...###.", "......###.", "......###.", ".........."});
    struct Row {
        const char* name;
        Picture picture;
        std::int32_t first;
        std::int32_t all;
    };
    // The blobs have 4 and 9 pixels, 13 together. The ring counts 9 x 9 = 81 for its outer contour
    // and 3 x 3 more for the inner one, which is thus counted twice. In the border case the white
    // pixel at the left edge does not count, so neither do the two to its right, leaving 9 black
    // ones. The concavities add 3 white pixels to 9 black and 6 to 9, since those have counted
    // pixels above and to the left.
    const Row rows[] = {
        {"two blobs: the first in raster order, or both", blobs, 4, 13},
        {"a ring encloses its hole, which is a contour of its own", ring, 81, 90},
        {"white border pixels are never counted, even enclosed", BlackOnWhite({"####", "...#", "####"}), 9, 9},
        {"a filled square in the middle", BlackOnWhite({".....", ".###.", ".###.", ".###.", "....."}), 9, 9},
        {"a concavity open to the right counts as inside",
         BlackOnWhite({".......", ".####..", ".#.....", ".####..", "......."}), 12, 12},
        {"a concavity open downwards counts as inside",
         BlackOnWhite({".......", ".#####.", ".#...#.", ".#...#.", "......."}), 15, 15},
        {"no black pixel", FlatGrey(4, 4, 255), 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Collecting run;
        EXPECT_EQ(MeasureSize(row.picture, false, run.ctx), row.first);
        EXPECT_EQ(MeasureSize(row.picture, true, run.ctx), row.all);
        EXPECT_TRUE(run.sink.shown.empty());
    }
}

TEST(HoleRatio, HolesOverTheOuterArea)
{
    Picture ring = FlatGrey(12, 12, 255);
    DrawSquareOutline(ring, 1, 1, 9);
    DrawSquareOutline(ring, 4, 4, 3);
    Picture twoHoles = FlatGrey(14, 14, 255);
    DrawSquareOutline(twoHoles, 1, 1, 12);
    DrawSquareOutline(twoHoles, 3, 3, 3);
    DrawSquareOutline(twoHoles, 8, 8, 2);
    Picture outline = FlatGrey(12, 12, 255);
    DrawSquareOutline(outline, 1, 1, 9);
    struct Row {
        const char* name;
        Picture picture;
        float expected;
    };
    // Areas include what an outline encloses: 3 x 3 over 9 x 9 for the ring, and 3 x 3 + 2 x 2 =
    // 13 over 12 x 12 for two holes. Without an outer area the result is 1, not 0.
    const Row rows[] = {
        {"a ring: the inner outline's area over the outer's", ring, 9.0f / 81.0f},
        {"two holes add up", twoHoles, 13.0f / 144.0f},
        {"an outline without holes", outline, 0.0f},
        {"no outer area", FlatGrey(3, 3, 255), 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Collecting run;
        EXPECT_EQ(HoleRatio(row.picture, run.ctx), row.expected);
        EXPECT_TRUE(run.sink.shown.empty());
    }
}

TEST(ShapeMeasures, AnInvalidPictureIsReportedBeforeAnythingElse)
{
    // Valid outlines first, one grey pixel at the very end.
    Picture picture = FlatGrey(20, 20, 255);
    DrawCircle(picture, 8, 8, 6);
    picture.SetGrey(19, 19, 128);
    struct Row {
        const char* name;
        // Returning double lets the integer codes, the sizes and the float ratio share one table
        // and one comparison with -1.
        std::function<double(OperationContext&)> measure;
        const char* title;
    };
    const Row rows[] = {
        {"shape", [&](OperationContext& ctx) { return RecogniseShape(picture, ctx); }, "Reconocimiento de formas"},
        {"size", [&](OperationContext& ctx) { return MeasureSize(picture, false, ctx); }, "Reconocimiento de tamaños"},
        {"size of all", [&](OperationContext& ctx) { return MeasureSize(picture, true, ctx); },
         "Reconocimiento de tamaños"},
        {"hole ratio", [&](OperationContext& ctx) { return HoleRatio(picture, ctx); },
         "Reconocimiento de relacion huecos-objeto"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Collecting run;
        EXPECT_EQ(row.measure(run.ctx), -1);
        ASSERT_EQ(run.sink.shown.size(), 1u);
        EXPECT_EQ(run.sink.shown[0].title, row.title);
        EXPECT_EQ(run.sink.shown[0].text, "El contorno es inválido!");
        EXPECT_EQ(run.sink.shown[0].icon, MessageIcon::Error);
    }
}

TEST(RecogniseShape, NoContourCannotBeProcessed)
{
    Collecting run;
    // The same code as for an invalid picture, but without a message: an all-white picture is
    // valid and merely has nothing to trace.
    EXPECT_EQ(RecogniseShape(FlatGrey(5, 5, 255), run.ctx), ShapeInvalid);
    EXPECT_TRUE(run.sink.shown.empty());
}

TEST(MeasureSize, OneObjectOfTwelveMillionPixels)
{
    Collecting run;
    // A new picture is black, so this is one region that touches all four borders, and black
    // border pixels do count. Filling it with one nested call per pixel could exhaust the stack.
    EXPECT_EQ(MeasureSize(Picture(4000, 3000), false, run.ctx), 4000 * 3000);
}

}  // namespace
}  // namespace valto

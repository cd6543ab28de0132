/*
 * Checks how black pixels become ordered contour points and how those points are smoothed.
 * TraceContours follows each connected group depth first, erases it from the picture and stores
 * the points of successive contours one after another, with an end index for each. The arrays have
 * a slot for every pixel of grey 0, traced or not, so unused slots remain at -1. ValidateAndTrace
 * refuses pictures with other grey levels before tracing. Hand-written orders are backed by a
 * recursive reference on random pictures, and a very large object checks the depth.
 */
#include "segmentation/ContourTracing.h"

#include "core/TestPictures.h"
#include "frame/NextRandom.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace valto {
namespace {

using Points = std::vector<std::pair<int, int>>;

// Contour k is the half-open range from Begin(k) to End(k) in the shared x and y arrays.
Points Contour(const ContourPoints& points, int k)
{
    Points contour;
    for (std::int32_t i = points.Begin(k); i < points.End(k); ++i)
        contour.emplace_back(points.x[static_cast<std::size_t>(i)], points.y[static_cast<std::size_t>(i)]);
    return contour;
}

TEST(TraceContours, VisitingOrder)
{
    struct Row {
        const char* name;
        std::vector<std::string> picture;
        std::vector<Points> contours;
    };
    // Points are x, y pairs in the order of the visit. In the filled block the walk keeps to the
    // edge until it is back below the start at (0, 1), and only then turns in to (1, 1).
    const Row rows[] = {
        {"a ring starts at its top-left pixel and runs east, then down: clockwise",
         {".......", ".#####.", ".#...#.", ".#...#.", ".#...#.", ".#####.", "......."},
         {{{1, 1},
           {2, 1},
           {3, 1},
           {4, 1},
           {5, 1},
           {5, 2},
           {5, 3},
           {5, 4},
           {5, 5},
           {4, 5},
           {3, 5},
           {2, 5},
           {1, 5},
           {1, 4},
           {1, 3},
           {1, 2}}}},
        {"a filled block is followed depth first, spiralling inwards",
         {"###", "###", "###"},
         {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}}}},
        {"the pixel below the row is reached from the row's far end",
         {"###.", ".#..", "...."},
         {{{0, 0}, {1, 0}, {2, 0}, {1, 1}}}},
        {"the first pixel reaches south-west last", {".#", "#."}, {{{1, 0}, {0, 1}}}},
        {"contours are numbered by their first pixel in raster order",
         {".....###", "###..#.#", "#.#..###", "###.....", "........"},
         {{{5, 0}, {6, 0}, {7, 0}, {7, 1}, {7, 2}, {6, 2}, {5, 2}, {5, 1}},
          {{0, 1}, {1, 1}, {2, 1}, {2, 2}, {2, 3}, {1, 3}, {0, 3}, {0, 2}}}},
        {"no black pixel, no contour", {"...", "..."}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Tracing consumes its input, so each case works on a fresh picture.
        Picture working = BlackOnWhite(row.picture);
        const ContourPoints points = TraceContours(working);
        ASSERT_EQ(points.ContourCount(), static_cast<int>(row.contours.size()));
        for (std::size_t k = 0; k < row.contours.size(); ++k)
            EXPECT_EQ(Contour(points, static_cast<int>(k)), row.contours[k]) << "contour " << k;
        // Every black pixel has been turned white, the first pixel of each contour included, so no
        // temporary mark may remain.
        EXPECT_TRUE(working == BlackOnWhite(std::vector<std::string>(row.picture.size(),
                                                                     std::string(row.picture[0].size(), '.'))));
    }
}

TEST(TraceContours, NearBlackPixelsCountButAreNotTraced)
{
    // (1, 1, 0) has grey 0, so the picture is valid and it has a slot, but
    // only black pixels are traced.
    Picture working = BlackOnWhite({"#..", "..."});
    working.SetColour(2, 1, MakeColour(1, 1, 0));
    const ContourPoints points = TraceContours(working);
    // Two pixels have grey 0 and get a slot, but only (0, 0) is black, so the total is 1 and the
    // second slot keeps -1.
    EXPECT_EQ(points.x.size(), 2u);
    EXPECT_EQ(points.total, 1);
    EXPECT_EQ(points.ContourCount(), 1);
    EXPECT_EQ(points.End(0), 1);
    EXPECT_EQ(points.x[1], -1);
    EXPECT_EQ(working.Colour(0, 0), MakeColour(255, 255, 255));
    EXPECT_EQ(working.Colour(2, 1), MakeColour(1, 1, 0));
}

TEST(TraceContours, APictureThatIsNotAContourImageStillHasASlotPerPixelOfGreyZero)
{
    // The measures refuse such a picture before tracing it; traced anyway,
    // its black pixels are followed as usual and the other greys are left.
    Picture working = BlackOnWhite({"#.#", "..#"});
    working.SetGrey(1, 0, 128);
    working.SetColour(0, 1, MakeColour(0, 0, 2));
    const ContourPoints points = TraceContours(working);
    // The slots belong to the three black pixels and to (0, 0, 2), whose grey is 0. The pixel of
    // grey 128 gets none, and as it is not followed it does not join (0, 0) to (2, 0).
    EXPECT_EQ(points.x.size(), 4u);
    EXPECT_EQ(points.total, 3);
    ASSERT_EQ(points.ContourCount(), 2);
    EXPECT_EQ(Contour(points, 0), (Points{{0, 0}}));
    EXPECT_EQ(Contour(points, 1), (Points{{2, 0}, {2, 1}}));
    EXPECT_EQ(working.Colour(1, 0), MakeColour(128, 128, 128));
    EXPECT_EQ(working.Colour(2, 1), MakeColour(255, 255, 255));
}

TEST(ValidateAndTrace, GreyLevelsOtherThanBlackAndWhiteAreInvalid)
{
    struct Row {
        const char* name;
        std::uint32_t colour;
        bool valid;
    };
    // The grey decides, not the exact colour: (2, 0, 0) has a mean below 1, which becomes 0 in
    // whole numbers and passes as black.
    const Row rows[] = {
        {"grey 128", MakeColour(128, 128, 128), false},
        {"grey 254", MakeColour(254, 254, 254), false},
        {"the background mark", MakeColour(255, 255, 254), false},
        {"a colour of mean 0", MakeColour(2, 0, 0), true},
        {"white", MakeColour(255, 255, 255), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Picture picture = BlackOnWhite({"#.#", "..."});
        picture.SetColour(1, 1, row.colour);
        // Messages are appended, not replaced, so a second message for the same picture would also
        // fail the comparison.
        struct : MessageSink {
            void Show(const std::string& title, const std::string& text, MessageIcon icon) override
            {
                shown += title + ": " + text + (icon == MessageIcon::Error ? " (error)" : "");
            }
            std::string shown;
        } sink;
        const auto traced = ValidateAndTrace(picture, "Reconocimiento de formas", sink);
        EXPECT_EQ(traced.has_value(), row.valid);
        EXPECT_EQ(sink.shown, row.valid ? "" : "Reconocimiento de formas: El contorno es inválido! (error)");
        if (traced) {
            // The changed pixel (1, 1) touches both black pixels diagonally. If (2, 0, 0) were
            // followed as black, the two contours would merge into one.
            EXPECT_EQ(traced->points.ContourCount(), 2);
        }
    }
}

TEST(SmoothContour, CornersBetweenTwoPointsOfOneColumnOrRow)
{
    struct Row {
        const char* name;
        Points input;
        std::int32_t total;
        Points expected;
    };
    // A point moves only when its neighbours share a column or row that it is not in: (1, 1)
    // between (0, 0) and (0, 2) becomes (0, 1). In the four-point case (1, 1) moves to (0, 1)
    // first; (0, 2) then shares column 0 with it and stays, whereas the old neighbours (1, 1) and
    // (-1, 1) would have pulled it into row 1.
    const Row rows[] = {
        {"a corner between two points of one column moves into it",
         {{0, 0}, {1, 1}, {0, 2}},
         3,
         {{0, 0}, {0, 1}, {0, 2}}},
        {"a corner between two points of one row moves into it", {{0, 0}, {1, 1}, {2, 0}}, 3, {{0, 0}, {1, 0}, {2, 0}}},
        {"a straight run stays", {{0, 0}, {1, 0}, {2, 0}}, 3, {{0, 0}, {1, 0}, {2, 0}}},
        {"a diagonal stays", {{0, 0}, {1, 1}, {2, 2}}, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {"a point sharing a column with a neighbour stays", {{0, 0}, {0, 1}, {0, 2}}, 3, {{0, 0}, {0, 1}, {0, 2}}},
        // In place: the moved point is the predecessor of the next one,
        // which then no longer qualifies.
        {"a moved point is seen by its successor",
         {{0, 0}, {1, 1}, {0, 2}, {-1, 1}},
         4,
         {{0, 0}, {0, 1}, {0, 2}, {-1, 1}}},
        {"the first and last points never move", {{1, 1}, {0, 0}, {1, 1}}, 3, {{1, 1}, {0, 0}, {1, 1}}},
        {"points beyond the total are left out", {{0, 0}, {5, 5}, {1, 1}, {2, 0}}, 3, {{0, 0}, {5, 5}, {1, 1}, {2, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ContourPoints points;
        for (const auto& [x, y] : row.input) {
            points.x.push_back(x);
            points.y.push_back(y);
        }
        SmoothContour(points, row.total);
        Points result;
        // The whole array is read back, beyond `total` too, so a change to the points left out
        // would be noticed.
        for (std::size_t i = 0; i < points.x.size(); ++i)
            result.emplace_back(points.x[i], points.y[i]);
        EXPECT_EQ(result, row.expected);
    }
}

// The trace as a plain recursion, straight from its description: fine for
// small pictures, where the depth stays within the call stack.
class RecursiveTrace {
public:
    // Keeps a reference and erases the picture while tracing, so the picture must outlive this
    // object and the caller needs a copy if the original is still wanted.
    explicit RecursiveTrace(Picture& picture) : picture_(picture) {}

    void Run()
    {
        // Raster order decides the numbering of the contours. Pixels of a group already traced are
        // no longer black, so Visit returns at once and adds no second contour for them.
        for (int y = 0; y < picture_.Height(); ++y)
            for (int x = 0; x < picture_.Width(); ++x)
                Visit(x, y, 4, true);
    }

    Points points;
    // One entry per contour: the number of points stored when it was finished, which is also where
    // the next one begins.
    std::vector<std::int32_t> ends;

private:
    // `t` is the direction of the step that led here, as an index into dx and dy. A root has no
    // such step and is treated as if entered going east, 4.
    void Visit(int x, int y, int t, bool root)
    {
        const PixelValues p = ReadPixel(picture_, x, y);
        // Neighbours are visited without a bounds check, so x may be -1 here; the outside marker
        // ends those branches. The three channels are tested because a near-black pixel can have
        // grey 0 as well.
        if (p.grey == OutsideMarker || p.red != 0 || p.green != 0 || p.blue != 0)
            return;
        points.emplace_back(x, y);
        // The pixel must lose its black before the recursion, or two neighbours would visit each
        // other without end.
        picture_.SetColour(x, y, root ? MakeColour(255, 255, 254) : MakeColour(255, 255, 255));
        // West, north-west, north, north-east, east, south-east, south, south-west.
        const int dx[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        const int dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
        // Turn 4 is missing because it leads on from the pixel in the opposite sense of the other
        // seven turns' sweep. For a root with t = 4 the sweep is north-west, north, north-east,
        // east, south-east, south, south-west, so west is the direction left out.
        for (const int turn : {5, 6, 7, 0, 1, 2, 3}) {
            const int d = (t + turn) % 8;
            Visit(x + dx[d], y + dy[d], d, false);
        }
        if (root) {
            ends.push_back(static_cast<std::int32_t>(points.size()));
            picture_.SetColour(x, y, MakeColour(255, 255, 255));
        }
    }

    Picture& picture_;
};

TEST(TraceContours, MatchesTheRecursiveTraceOnRandomPictures)
{
    // The fixed seed makes all 3000 pictures the same on every run, so the trial number in a
    // failure is enough to find its picture again.
    RandomState random{5150};
    for (int trial = 0; trial < 3000; ++trial) {
        const int width = 1 + static_cast<int>(NextRandom(random) % 14);
        const int height = 1 + static_cast<int>(NextRandom(random) % 12);
        // From sparse specks to solid blobs, with a few near-black pixels of
        // grey 0 that take a slot but are never traced.
        const std::uint32_t density = 2 + NextRandom(random) % 7;
        // The density lies between 2 and 8, so 20 to 80 percent of the pixels are black. A draw of
        // 9 is never below it, which keeps the near-black branch reachable; it takes about one
        // pixel in forty.
        Picture picture = FlatGrey(width, height, 255);
        std::size_t slots = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t draw = NextRandom(random) % 10;
                if (draw < density) {
                    picture.SetGrey(x, y, 0);
                    ++slots;
                } else if (draw == 9 && NextRandom(random) % 4 == 0) {
                    picture.SetColour(x, y, MakeColour(0, 1, 1));
                    ++slots;
                }
            }
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ", " << width << " x " << height);
        // Both traces erase what they follow, so each gets its own copy, and the two leftovers can
        // be compared at the end.
        Picture expectedWorking = picture;
        RecursiveTrace expected(expectedWorking);
        expected.Run();

        Picture working = picture;
        const ContourPoints points = TraceContours(working);
        ASSERT_EQ(points.total, static_cast<std::int32_t>(expected.points.size()));
        ASSERT_EQ(points.x.size(), slots);
        ASSERT_EQ(points.y.size(), slots);
        ASSERT_EQ(points.end.size(), slots);
        Points traced;
        for (std::int32_t i = 0; i < points.total; ++i)
            traced.emplace_back(points.x[static_cast<std::size_t>(i)], points.y[static_cast<std::size_t>(i)]);
        ASSERT_EQ(traced, expected.points);
        ASSERT_EQ(points.ContourCount(), static_cast<int>(expected.ends.size()));
        // The end array has one entry per slot, not per contour: the first entries hold the ends
        // and the remainder stays at -1.
        for (std::size_t k = 0; k < slots; ++k)
            ASSERT_EQ(points.end[k], k < expected.ends.size() ? expected.ends[k] : -1) << "end slot " << k;
        for (std::size_t i = static_cast<std::size_t>(points.total); i < slots; ++i) {
            ASSERT_EQ(points.x[i], -1);
            ASSERT_EQ(points.y[i], -1);
        }
        ASSERT_TRUE(working == expectedWorking);
    }
}

TEST(TraceContours, OneObjectOfTwelveMillionPixels)
{
    // A filled mask is one contour as deep as the object is large.
    const int width = 4000;
    const int height = 3000;
    Picture working(width, height);  // all black
    const ContourPoints points = TraceContours(working);
    ASSERT_EQ(points.total, width * height);
    ASSERT_EQ(points.ContourCount(), 1);
    for (int x = 0; x < width; ++x) {
        ASSERT_EQ(points.x[static_cast<std::size_t>(x)], x);
        ASSERT_EQ(points.y[static_cast<std::size_t>(x)], 0);
    }
    // The first row takes indices 0 to 3999. At its right edge the way east is outside the
    // picture, so index 4000 is the pixel below, (3999, 1).
    EXPECT_EQ(points.x[static_cast<std::size_t>(width)], width - 1);
    EXPECT_EQ(points.y[static_cast<std::size_t>(width)], 1);
    EXPECT_TRUE(working == FlatGrey(width, height, 255));
}

}  // namespace
}  // namespace valto

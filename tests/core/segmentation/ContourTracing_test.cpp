#include "segmentation/ContourTracing.h"

#include "core/TestPictures.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace valto {
namespace {

using Points = std::vector<std::pair<int, int>>;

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
        Picture working = BlackOnWhite(row.picture);
        const ContourPoints points = TraceContours(working);
        ASSERT_EQ(points.ContourCount(), static_cast<int>(row.contours.size()));
        for (std::size_t k = 0; k < row.contours.size(); ++k)
            EXPECT_EQ(Contour(points, static_cast<int>(k)), row.contours[k]) << "contour " << k;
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
    EXPECT_EQ(points.x.size(), 2u);
    EXPECT_EQ(points.total, 1);
    EXPECT_EQ(points.ContourCount(), 1);
    EXPECT_EQ(points.End(0), 1);
    EXPECT_EQ(points.x[1], -1);
    EXPECT_EQ(working.Colour(0, 0), MakeColour(255, 255, 255));
    EXPECT_EQ(working.Colour(2, 1), MakeColour(1, 1, 0));
}

TEST(ValidateAndTrace, GreyLevelsOtherThanBlackAndWhiteAreInvalid)
{
    struct Row {
        const char* name;
        std::uint32_t colour;
        bool valid;
    };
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
        for (std::size_t i = 0; i < points.x.size(); ++i)
            result.emplace_back(points.x[i], points.y[i]);
        EXPECT_EQ(result, row.expected);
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
    EXPECT_EQ(points.x[static_cast<std::size_t>(width)], width - 1);
    EXPECT_EQ(points.y[static_cast<std::size_t>(width)], 1);
    EXPECT_TRUE(working == FlatGrey(width, height, 255));
}

}  // namespace
}  // namespace valto

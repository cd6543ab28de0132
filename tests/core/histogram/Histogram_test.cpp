/*
 * Checks the grey histogram in two ways: counted from a picture in memory, and counted while a
 * bitmap file is read. Small pictures with hand-counted bins fix the values, and a larger one is
 * recounted pixel by pixel. The in-memory result then serves as the yardstick for the file reader,
 * so a failure in the ComputeHistogram tests makes the file test hard to judge. Bins are compared
 * exactly as floats, so the way a count is divided by the pixel total matters.
 */
#include "histogram/Histogram.h"

#include "core/TestPictures.h"
#include "frame/Error.h"
#include "imaging/BitmapFile.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <string>

namespace valto {
namespace {

TEST(ComputeHistogram, OneGreyLevelFillsOneBin)
{
    const HistogramResult result = ComputeHistogram(FlatGrey(5, 3, 7));
    for (int g = 0; g < 256; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(result.histogram[g], g == 7 ? 1.0f : 0.0f);
    }
    EXPECT_EQ(result.largestCount, 15u);
    // One level holds all 15 pixels and the other 255 hold none, yet the lowest count expected is
    // 1, neither 15 nor 0.
    EXPECT_EQ(result.lowestCount, 1u);
}

TEST(ComputeHistogram, BinsAreFractionsOfTheGreyMeans)
{
    // Colours count by their integer grey mean: (1, 1, 0) is grey 0 and
    // (10, 20, 30) grey 20. A row of seven pixels is wider than the
    // four-pixel stride covers.
    struct Row {
        const char* name;
        int width;
        std::vector<std::uint32_t> colours;  // row by row
        std::vector<std::pair<int, float>> expected;  // grey, bin
        std::uint32_t largest;
    };
    // The mean is cut, not rounded: (255, 255, 254) sums to 764 and counts as grey 254, and (0, 0,
    // 2) counts as grey 0. In the second row three different colours share grey 20, hence 3/7.
    const Row rows[] = {
        {"2 x 2 of greys 0, 0, 0, 9",
         2,
         {MakeColour(0, 0, 0), MakeColour(1, 1, 0), MakeColour(0, 0, 0), MakeColour(9, 9, 9)},
         {{0, 0.75f}, {9, 0.25f}},
         3},
        {"seven colour pixels",
         7,
         {MakeColour(10, 20, 30), MakeColour(20, 20, 20), MakeColour(255, 255, 254), MakeColour(255, 255, 255),
          MakeColour(0, 0, 2), MakeColour(30, 20, 10), MakeColour(255, 255, 255)},
         {{20, 3.0f / 7.0f}, {254, 1.0f / 7.0f}, {255, 2.0f / 7.0f}, {0, 1.0f / 7.0f}},
         3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The number of colours must be a multiple of the width, as the division would drop a
        // partial last row.
        const int height = static_cast<int>(row.colours.size()) / row.width;
        Picture picture(row.width, height);
        for (std::size_t i = 0; i < row.colours.size(); ++i)
            picture.SetColour(static_cast<int>(i) % row.width, static_cast<int>(i) / row.width, row.colours[i]);
        const HistogramResult result = ComputeHistogram(picture);
        GreyHistogram expected;
        for (const auto& [grey, bin] : row.expected)
            expected[grey] = bin;
        // The whole histogram is compared, so a pixel counted in a bin the row doesn't list fails
        // too.
        EXPECT_EQ(result.histogram, expected);
        EXPECT_EQ(result.largestCount, row.largest);
        EXPECT_EQ(result.lowestCount, 1u);
    }
}

TEST(ComputeHistogram, BinsOfALargerPictureSumToOne)
{
    Picture picture(37, 23);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.SetColour(x, y, MakeColour((x * 7) & 255, (y * 11) & 255, (x * y) & 255));
    const HistogramResult result = ComputeHistogram(picture);
    // The start value 0.0 makes the sum run in double; the tolerance is for the rounding of each
    // single-precision bin.
    const double sum = std::accumulate(result.histogram.bins.begin(), result.histogram.bins.end(), 0.0);
    EXPECT_NEAR(sum, 1.0, 1e-5);
    std::uint32_t largest = 0;
    std::array<std::uint32_t, 256> counts{};
    // An independent count, one pixel at a time; the running maximum ends as the largest bin.
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            largest = std::max(largest, ++counts[static_cast<std::size_t>(ReadGrey(picture, x, y))]);
    EXPECT_EQ(result.largestCount, largest);
    for (int g = 0; g < 256; ++g)
        EXPECT_EQ(result.histogram[g], static_cast<float>(counts[static_cast<std::size_t>(g)]) / (37.0f * 23.0f))
            << "grey " << g;
}

// The histogram counted as the file is read is the picture's histogram,
// for widths below, at and beyond the sixteen pixels counted at once.
TEST(HistogramOfBitmapFile, IsTheHistogramOfThePictureInTheFile)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("valto-histogram-" +
                                        std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".bmp");
    // With groups of sixteen, 15 leaves no full group, 17 leaves one pixel over and 37 is two
    // groups and five pixels.
    for (const int width : {1, 15, 16, 17, 37}) {
        SCOPED_TRACE(width);
        const Picture picture = RandomPicture(width, 9, static_cast<std::uint32_t>(width));
        WriteBitmapFile(path.string(), picture);
        const HistogramResult streamed = HistogramOfBitmapFile(path.string());
        const HistogramResult whole = ComputeHistogram(picture);
        EXPECT_EQ(streamed.histogram, whole.histogram);
        EXPECT_EQ(streamed.largestCount, whole.largestCount);
        EXPECT_EQ(streamed.lowestCount, whole.lowestCount);
    }
    // Removed before the last check, which needs the path to name no file.
    std::filesystem::remove(path);
    EXPECT_THROW(HistogramOfBitmapFile(path.string()), Error);
}

}  // namespace
}  // namespace valto

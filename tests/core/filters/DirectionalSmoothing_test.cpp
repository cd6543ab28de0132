/*
 * Checks two 3 x 3 grey filters and the clamp to 0..255, with hand-worked examples and with
 * references that follow each filter step by step on pseudo-random pictures. The directional
 * filter keeps what a pixel has above the mean of its lines, and the outlier filter replaces
 * pixels that differ too much from a window's mean. Both references read missing neighbours
 * through Neighbour, which makes them black without changing the divisor. In the outlier reference
 * the windows overlap and the last one to write a pixel decides it, so the order of the loops is
 * part of the expected result.
 */
#include "filters/DirectionalSmoothing.h"

#include "core/TestPictures.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace valto {
namespace {

// The expected values rely on all other pixels being black, as a new Picture leaves them.
Picture Speck(int width, int height, int x, int y)
{
    Picture picture(width, height);
    picture.SetGrey(x, y, 255);
    return picture;
}

// 255 at (1, 2) in the last row and 90 at (3, 1), which only the window
// centred at (2, 2) sees together with it: (255 + 90) / 9 = 38.
Picture LastRowSpeck()
{
    Picture picture = Speck(5, 3, 1, 2);
    picture.SetGrey(3, 1, 90);
    return picture;
}

Picture Directional(const Picture& source)
{
    QuietContext quiet;
    Picture result = source;
    DirectionalSmoothing(source, result, quiet.context);
    return result;
}

Picture Outliers(const Picture& source, int threshold)
{
    QuietContext quiet;
    Picture result = source;
    RemoveOutliers(source, result, threshold, quiet.context);
    return result;
}

// Grey value with missing neighbours as black.
float Neighbour(const Picture& picture, int x, int y)
{
    // The negative value that ReadGrey gives outside the picture becomes 0, so a missing pixel
    // lowers a mean.
    return static_cast<float>(std::max(ReadGrey(picture, x, y), 0));
}

// The directional filter step by step: four lines, four clamped differences, sorted.
Picture ReferenceDirectional(const Picture& source)
{
    Picture result(source.Width(), source.Height());
    // Each entry holds the (dx, dy) of the two neighbours on either side of the centre: falling
    // diagonal, column, rising diagonal, row.
    const int lines[4][2][2] = {{{-1, -1}, {1, 1}}, {{0, -1}, {0, 1}}, {{1, -1}, {-1, 1}}, {{-1, 0}, {1, 0}}};
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x) {
            const float c = Neighbour(source, x, y);
            float r[4];
            for (int i = 0; i < 4; ++i) {
                const float s = (Neighbour(source, x + lines[i][0][0], y + lines[i][0][1]) + c) +
                                Neighbour(source, x + lines[i][1][0], y + lines[i][1][1]);
                // Stored before the subtraction, so that no build fuses the two.
                const volatile float m = 0.33333334f * s;
                // A centre darker than the line's mean gives 0, not a negative value. The fraction
                // survives until the final cast.
                r[i] = ClampGrey(c - m);
            }
            // The smallest difference wins, so a pixel stays bright only if it exceeds the mean of
            // all four lines. At the corner (0, 0) of a white picture the rising diagonal has both
            // ends outside and gives 255 - 85 = 170, the others give 255 - 170 = 85, and 85 is
            // kept.
            std::sort(r, r + 4);
            result.SetGrey(x, y, static_cast<int>(r[0]));
        }
    return result;
}

// The outlier filter as the windows write it, straight into the picture.
Picture ReferenceOutliers(const Picture& source, int threshold)
{
    Picture result = source;
    // Each window reads the untouched source and writes all its pixels to the result, replacing
    // what earlier windows wrote. Away from the right and bottom borders, the last window to cover
    // (x, y) is the one centred at (x + 1, y + 1).
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x) {
            float sum = 0.0f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += Neighbour(source, x + dx, y + dy);
            // The sum is always divided by nine, also where part of the window lies outside, and
            // the mean is rounded to single precision before it is compared.
            const float mean = static_cast<float>(sum * (1.0L / 9.0L));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // Pixels outside count as black in the mean but cannot be written.
                    if (ReadGrey(source, x + dx, y + dy) < 0)
                        continue;
                    const float n = Neighbour(source, x + dx, y + dy);
                    const float d = std::fabs(n - mean);
                    // The difference is truncated before the strict comparison, so with threshold
                    // 20 a difference of 20.9 keeps the pixel and 21.0 replaces it.
                    result.SetGrey(x + dx, y + dy,
                                   static_cast<int>(d) > threshold ? static_cast<int>(mean) : static_cast<int>(n));
                }
        }
    return result;
}

TEST(ClampGrey, LimitsToGreyRange)
{
    struct Row {
        const char* name;
        float value;
        float expected;
    };
    // A NaN fails every ordered comparison, so its result depends on how the clamp's tests are
    // arranged; 0 is required here, which also keeps a later cast to int well defined.
    const Row rows[] = {
        {"below 0", -3.5f, 0.0f},
        {"above 255", 300.0f, 255.0f},
        {"inside keeps its fraction", 12.5f, 12.5f},
        {"255 itself", 255.0f, 255.0f},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ClampGrey(row.value), row.expected);
    }
}

TEST(DirectionalSmoothing, FlatAndSpeck)
{
    struct Row {
        const char* name;
        Picture source;
        int x;
        int y;
        int expected;
    };
    // On the edge at (2, 0) the row line is complete and averages 255, so the smallest difference
    // is 0 although the other three lines lose a neighbour.
    const Row rows[] = {
        {"flat white: corner", FlatGrey(5, 4, 255), 0, 0, 85},
        {"flat white: other corner", FlatGrey(5, 4, 255), 4, 3, 85},
        {"flat white: edge", FlatGrey(5, 4, 255), 2, 0, 0},
        {"flat white: inside", FlatGrey(5, 4, 255), 2, 2, 0},
        {"speck: each line's mean is 85", Speck(5, 5, 2, 2), 2, 2, 170},
        {"speck: a neighbour is not brighter than its lines", Speck(5, 5, 2, 2), 1, 2, 0},
        {"speck in a corner: every line but the row keeps 255 / 3", Speck(3, 3, 0, 0), 0, 0, 170},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadGrey(Directional(row.source), row.x, row.y), row.expected);
    }
}

TEST(DirectionalSmoothing, EqualsTheFourLinesOnRandomPictures)
{
    const int sizes[][2] = {{1, 1}, {1, 6}, {6, 1}, {29, 13}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size[0] << " x " << size[1]);
        const Picture source = RandomPicture(size[0], size[1], 41);
        EXPECT_TRUE(Directional(source) == ReferenceDirectional(source));
    }
}

TEST(RemoveOutliers, Examples)
{
    struct Row {
        const char* name;
        Picture source;
        int threshold;
        int x;
        int y;
        int expected;
    };
    // The speck's last window averages 255 / 9 = 28.33; the difference of 226 exceeds 100, so 28
    // is written. For the black pixel at (1, 2) the last window, centred at (2, 3), has the same
    // mean, but a difference of 28 leaves it at 0.
    const Row rows[] = {
        {"a speck takes the mean of the window below right of it", Speck(5, 5, 2, 2), 100, 2, 2, 28},
        {"black around the speck stays black", Speck(5, 5, 2, 2), 100, 3, 3, 0},
        {"black left of the speck stays black", Speck(5, 5, 2, 2), 100, 1, 2, 0},
        {"a speck in the bottom right corner is judged by its own window", Speck(4, 4, 3, 3), 100, 3, 3, 28},
        {"a speck in the last row is judged by the window to its right", LastRowSpeck(), 100, 1, 2, 38},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadGrey(Outliers(row.source, row.threshold), row.x, row.y), row.expected);
    }
}

TEST(RemoveOutliers, ThresholdOf255KeepsTheGreyOfTheInput)
{
    // No difference between two values in 0..255 exceeds 255, so nothing is replaced and only the
    // conversion to grey remains.
    const Picture source = RandomPicture(9, 7, 3);
    EXPECT_TRUE(Outliers(source, 255) == GreyPicture(source));
}

// One pixel wide or high pictures have windows that are mostly outside, and threshold 0 replaces
// any pixel that is off by at least 1.
TEST(RemoveOutliers, EqualsTheOverlappingWindowsOnRandomPictures)
{
    const int sizes[][2] = {{1, 1}, {1, 5}, {5, 1}, {2, 2}, {19, 12}};
    for (const auto& size : sizes)
        for (const int threshold : {0, 20, 60}) {
            SCOPED_TRACE(::testing::Message() << size[0] << " x " << size[1] << ", T = " << threshold);
            const Picture source = RandomPicture(size[0], size[1], 8);
            EXPECT_TRUE(Outliers(source, threshold) == ReferenceOutliers(source, threshold));
        }
}

}  // namespace
}  // namespace valto

#include "histogram/Equalisations.h"

#include "core/TestContexts.h"
#include "histogram/Histogram.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace valto {
namespace {

// A picture 100 pixels wide holding `count` pixels of each grey level, in
// raster order; the rest of the last row repeats the last level.
Picture LevelsPicture(const std::vector<std::pair<int, int>>& levels)
{
    int total = 0;
    for (const auto& [grey, count] : levels)
        total += count;
    const int width = total < 100 ? total : 100;
    Picture picture(width, (total + width - 1) / width);
    int at = 0;
    for (const auto& [grey, count] : levels)
        for (int i = 0; i < count; ++i, ++at)
            picture.SetGrey(at % width, at / width, grey);
    return picture;
}

// Runs an equalisation as the frame does, with its parameter in RealParam1.
Picture Equalise(Routine routine, const Picture& source, float parameter)
{
    effectsdata data;
    data.RealParam1 = parameter;
    return ApplyWithHistogram(routine, source, data);
}

// The output grey of every input level (read where each level first occurs).
std::map<int, int> Mapping(const Picture& source, const Picture& result)
{
    std::map<int, int> mapping;
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x) {
            const PixelValues v = ReadPixel(result, x, y);
            EXPECT_TRUE(v.red == v.green && v.green == v.blue);
            mapping.emplace(ReadGrey(source, x, y), v.grey);
        }
    return mapping;
}

TEST(Equalisations, TransferFunctions)
{
    struct Row {
        const char* name;
        Routine routine;
        float parameter;
        std::vector<std::pair<int, int>> levels;  // grey, pixel count
        std::map<int, int> expected;
    };
    const Row rows[] = {
        {"uniform: P = 0 and P = 0.25", EqualiseHistogram, 0, {{50, 25}, {200, 75}}, {{50, 0}, {200, 63}}},
        {"uniform: a single level turns black", EqualiseHistogram, 0, {{77, 12}}, {{77, 0}}},
        // P = 0.5, 0.75 and 31/32 give 1 + 30.10, 1 + 60.21 and 1 + 150.51.
        {"exponential, a = 1",
         ExponentialEqualisation,
         1.0f,
         {{10, 16}, {20, 8}, {30, 7}, {40, 1}},
         {{10, 1}, {20, 31}, {30, 61}, {40, 151}}},
        {"exponential, a = 0: every level above the darkest is white",
         ExponentialEqualisation,
         0.0f,
         {{10, 16}, {20, 8}, {30, 7}, {40, 1}},
         {{10, 1}, {20, 255}, {30, 255}, {40, 255}}},
        {"Rayleigh, a = 100: P = 0, 0.5, 0.9",
         RayleighEqualisation,
         100.0f,
         {{10, 5}, {20, 4}, {30, 1}},
         {{10, 1}, {20, 78}, {30, 142}}},
        // The most frequent level has 5000 pixels: 5000^0.5 = 70.7, 5000^0.7 = 388.
        {"logarithmic",
         LogarithmicEqualisation,
         0,
         {{10, 5000}, {20, 2000}, {30, 3000}},
         {{10, 1}, {20, 70}, {30, 255}}},
        // ((17.0998 - 1) P + 1)^3: 75.2 at P = 0.2, 741 at P = 0.5.
        {"cubic", CubicEqualisation, 0, {{10, 2000}, {20, 3000}, {30, 5000}}, {{10, 1}, {20, 75}, {30, 255}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Picture source = LevelsPicture(row.levels);
        EXPECT_EQ(Mapping(source, Equalise(row.routine, source, row.parameter)), row.expected);
    }
}

TEST(Equalisations, ColourPixelUsesItsGreyValue)
{
    Picture source(4, 1);
    source.SetGrey(0, 0, 50);
    source.SetColour(1, 0, MakeColour(200, 100, 0));  // grey 100
    source.SetGrey(2, 0, 100);
    source.SetGrey(3, 0, 100);
    const Picture result = Equalise(EqualiseHistogram, source, 0);
    EXPECT_EQ(result.Colour(1, 0), MakeColour(63, 63, 63));
    EXPECT_EQ(result.Colour(2, 0), MakeColour(63, 63, 63));
}

TEST(Equalisations, CumulativeSumRoundedUpToOneGivesWhite)
{
    // Two bins whose single-precision sum is 1.00000012: the level above them
    // has no logarithm in the exponential and Rayleigh mappings.
    GreyHistogram histogram;
    histogram[10] = 0.5f;
    histogram[11] = 0.5000001f;
    const Picture source = LevelsPicture({{10, 1}, {11, 1}, {12, 1}});
    const Routine routines[] = {ExponentialEqualisation, RayleighEqualisation};
    for (Routine routine : routines) {
        effectsdata data;
        data.RealParam1 = 1.0f;
        data.HistogramRef = &histogram;
        data.LowestCount = 1;
        data.LargestCount = 1;
        const Picture result = Apply(routine, source, data);
        EXPECT_EQ(ReadGrey(result, 2, 0), 255);
        EXPECT_EQ(ReadGrey(result, 0, 0), 1);
    }
}

TEST(Equalisations, ReadsTheHistogramItIsGiven)
{
    // The histogram handed over decides, not the picture: with every pixel
    // counted at level 0, both levels 50 and 200 have P = 1 and the uniform
    // mapping gives 255, where the picture's own histogram would give 0 and 191.
    GreyHistogram histogram;
    histogram[0] = 1.0f;
    const Picture source = LevelsPicture({{50, 1}, {200, 3}});
    effectsdata data;
    data.HistogramRef = &histogram;
    data.LowestCount = 1;
    data.LargestCount = 4;
    const Picture result = Apply(EqualiseHistogram, source, data);
    EXPECT_EQ(ReadGrey(result, 0, 0), 255);
    EXPECT_EQ(ReadGrey(result, 3, 0), 255);
}

TEST(Equalisations, WithoutAHistogramUsesTheSourcesOwn)
{
    const Picture source = LevelsPicture({{50, 25}, {200, 75}});
    effectsdata data;
    const Picture result = Apply(EqualiseHistogram, source, data);
    EXPECT_EQ(Mapping(source, result), (std::map<int, int>{{50, 0}, {200, 63}}));
}

// A colour picture of pseudo-random pixels whose grey values crowd into a
// few levels, so that the counts and the sums P differ from level to level.
Picture RandomPicture(int width, int height, std::uint32_t state)
{
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int level = static_cast<int>((state >> 10) % 9) * 29 + static_cast<int>((state >> 20) % 3);
            picture.SetColour(x, y, MakeColour(level, ClampChannel(level + 1), ClampChannel(level - 1)));
        }
    return picture;
}

// The equalisations pixel by pixel as their transfer functions read: P(g)
// summed afresh for each pixel over the bins below its level in single
// precision, the rest in double, truncated toward zero and clamped. A sum P
// that reached 1 has no logarithm; those pixels take 255.
Picture ReferenceEqualisation(Routine routine, const Picture& source, float a)
{
    const HistogramResult histogram = ComputeHistogram(source);
    const double gMin = histogram.lowestCount;
    const double gMax = histogram.largestCount;
    Picture result = source;
    for (int y = 0; y < result.Height(); ++y)
        for (int x = 0; x < result.Width(); ++x) {
            const int g = ReadPixel(result, x, y).grey;
            float sum = 0.0f;
            for (int level = 0; level < g; ++level)
                sum = sum + histogram.histogram[level];
            const double p = sum;
            double value = 0;
            if (routine == EqualiseHistogram) {
                value = 256 * p - 1;
            } else if (routine == ExponentialEqualisation) {
                const double alpha = a == 0.0f ? 0.000001 : a * 0.01;
                value = p >= 1 ? 255 : gMin - std::log10(1 - p) / alpha;
            } else if (routine == RayleighEqualisation) {
                const double alpha = a;
                value = p >= 1 ? 255 : gMin + std::sqrt(2 * alpha * alpha * std::log10(1 / (1 - p)));
            } else if (routine == LogarithmicEqualisation) {
                value = gMin * std::pow(gMax / gMin, p);
            } else if (routine == CubicEqualisation) {
                value = std::pow((std::cbrt(gMax) - std::cbrt(gMin)) * p + std::cbrt(gMin), 3);
            }
            const int c = ClampChannel(static_cast<int>(std::trunc(std::min(value, 1.0e9))));
            result.SetColour(x, y, MakeColour(c, c, c));
        }
    return result;
}

TEST(Equalisations, EqualTheTransferFunctionsOnRandomPictures)
{
    struct Row {
        const char* name;
        Routine routine;
        float parameter;
    };
    const Row rows[] = {
        {"uniform", EqualiseHistogram, 0.0f},
        {"exponential, a = 0", ExponentialEqualisation, 0.0f},
        {"exponential, a = 1", ExponentialEqualisation, 1.0f},
        {"exponential, a = 37.5", ExponentialEqualisation, 37.5f},
        {"Rayleigh, a = 0", RayleighEqualisation, 0.0f},
        {"Rayleigh, a = 3.7", RayleighEqualisation, 3.7f},
        {"Rayleigh, a = 100", RayleighEqualisation, 100.0f},
        {"logarithmic", LogarithmicEqualisation, 0.0f},
        {"cubic", CubicEqualisation, 0.0f},
    };
    const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {31, 17}, {101, 67}};
    std::uint32_t seed = 11;
    for (const auto& size : sizes) {
        const Picture source = RandomPicture(size[0], size[1], ++seed);
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << row.name << ", " << size[0] << " x " << size[1]);
            EXPECT_TRUE(Equalise(row.routine, source, row.parameter) ==
                        ReferenceEqualisation(row.routine, source, row.parameter));
        }
    }
}

TEST(Equalisations, OneProgressStepPerRow)
{
    const Routine routines[] = {EqualiseHistogram, ExponentialEqualisation, RayleighEqualisation, CubicEqualisation,
                                LogarithmicEqualisation};
    const Picture source = LevelsPicture({{10, 300}, {90, 400}});
    for (Routine routine : routines) {
        CountingProgress progress;
        SilentSink sink;
        OperationContext ctx{progress, sink, RandomState{}};
        effectsdata data;
        Picture result = source;
        routine(source, result, data, ctx);
        EXPECT_EQ(progress.steps, 7);
    }
}

}  // namespace
}  // namespace valto

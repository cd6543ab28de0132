/*
 * Checks the effects that map each pixel's grey to a new grey, with fixed tables first and then a
 * pixel-by-pixel reference on random pictures. A pixel is reduced to its grey, mapped, limited to
 * 0 .. 255 and written back with equal channels. Contrast also needs the mean of the whole picture
 * before it can write its first pixel, and chimney may correct its parameter record before it
 * starts. The remaining tests cover those two side conditions, the progress count and the final
 * conversion to a channel value.
 */
#include "imaging/PointEffects.h"

#include "core/TestContexts.h"
#include "core/TestPictures.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace valto {
namespace {

// Brightness reads a as the amount to add. Chimney reads a as the replacement grey, b as the lower
// and c as the upper limit.
effectsdata Ints(int a, int b = 0, int c = 0)
{
    effectsdata data;
    data.IntParam1 = a;
    data.IntParam2 = b;
    data.IntParam3 = c;
    return data;
}

effectsdata Real(float value)
{
    effectsdata data;
    data.RealParam1 = value;
    return data;
}

TEST(PointEffects, MappingsOfGreyValues)
{
    struct Row {
        const char* name;
        Routine routine;
        effectsdata data;
        std::vector<int> input;
        std::vector<int> expected;
    };
    // Contrast computes mean + (g - mean) * factor. For factor 2 the mean is 400 / 4 = 100, so 150
    // gives 200 and 20 gives -60, clamped to 0. For factor 0.5 the mean is 301 / 3 = 100.33, and
    // 101 gives 100.67, cut to 100. The positive parabola is sqrt(128 * 128 - (g - 128)^2): 64
    // gives 110.85, cut to 110. The negative one adds 128, so its peak at 128 is 256 and is
    // clamped to 255.
    const Row rows[] = {
        {"grey scale copies greys", GreyScale, {}, {0, 100, 255}, {0, 100, 255}},
        {"brightness 100 clamps at white", Brightness, Ints(100), {200, 30, 155}, {255, 130, 255}},
        {"brightness -100 clamps at black", Brightness, Ints(-100), {30, 200, 100}, {0, 100, 0}},
        {"brightness 0 copies", Brightness, Ints(0), {0, 17, 255}, {0, 17, 255}},
        {"contrast 2 around the mean 100", Contrast, Real(2.0f), {150, 20, 130, 100}, {200, 0, 160, 100}},
        {"contrast 0 gives the truncated mean", Contrast, Real(0.0f), {150, 20, 131, 100}, {100, 100, 100, 100}},
        {"contrast 1 copies", Contrast, Real(1.0f), {7, 250, 33}, {7, 250, 33}},
        {"contrast 255 is applied like any factor", Contrast, Real(255.0f), {101, 100, 99}, {255, 100, 0}},
        {"contrast 0.5 truncates toward zero", Contrast, Real(0.5f), {0, 200, 101}, {50, 150, 100}},
        {"negative", Negative, {}, {0, 100, 255}, {255, 155, 0}},
        {"step", StepLevels, {}, {0, 31, 32, 63, 64, 223, 224, 255}, {0, 0, 32, 32, 64, 192, 224, 224}},
        {"positive parabola", PositiveParabola, {}, {0, 64, 128, 192, 255}, {0, 110, 128, 110, 15}},
        {"negative parabola", NegativeParabola, {}, {0, 64, 128, 255}, {128, 238, 255, 143}},
        {"chimney limits are strict",
         Chimney,
         Ints(0, 100, 150),
         {99, 100, 101, 149, 150, 151},
         {99, 100, 0, 0, 150, 151}},
        {"chimney with the dialog's defaults", Chimney, Ints(255, 0, 255), {0, 1, 254, 255}, {0, 255, 255, 255}},
        {"chimney upper below lower changes nothing",
         Chimney,
         Ints(0, 200, 100),
         {99, 100, 150, 200, 201},
         {99, 100, 150, 200, 201}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GreysOf(Apply(row.routine, GreyRow(row.input), row.data)), row.expected);
    }
}

TEST(PointEffects, ColourPixelUsesItsGreyValue)
{
    // (200, 100, 0) has the grey value 100; beside a grey 100 it must give the
    // same grey, so the contrast's mean stays 100 as well.
    struct Row {
        const char* name;
        Routine routine;
        effectsdata data;
        int expected;
    };
    const Row rows[] = {
        {"grey scale", GreyScale, {}, 100},
        {"brightness 100", Brightness, Ints(100), 200},
        {"contrast 2", Contrast, Real(2.0f), 100},
        {"negative", Negative, {}, 155},
        {"step", StepLevels, {}, 96},
        {"positive parabola", PositiveParabola, {}, 124},
        {"negative parabola", NegativeParabola, {}, 252},
        {"chimney", Chimney, Ints(0, 50, 150), 0},
    };
    Picture source(2, 1);
    source.SetColour(0, 0, MakeColour(200, 100, 0));
    // Grey neighbour with the same value as the coloured pixel. The mean is (100 + 100) / 2 = 100,
    // so contrast leaves both at 100 whatever the factor.
    source.SetGrey(1, 0, 100);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GreysOf(Apply(row.routine, source, row.data)), (std::vector<int>{row.expected, row.expected}));
    }
}

TEST(PointEffects, ChimneyStoresTheLoweredLimit)
{
    QuietContext quiet;
    effectsdata data = Ints(0, 200, 100);
    Picture picture = GreyRow({150});
    // Source and target are the same picture, and the call is direct so that the change to data
    // can be read afterwards. Moving the lower limit from 200 down to 100 leaves no grey strictly
    // between the limits.
    Chimney(picture, picture, data, quiet.context);
    EXPECT_EQ(data.IntParam2, 100);
    EXPECT_EQ(data.IntParam3, 100);
}

TEST(PointEffects, ContrastSumsTheMeanInSinglePrecision)
{
    // 300 rows of 255 above 300 rows of 1, 256 pixels wide: the exact mean is
    // 128, but once the float sum passes 2^24 each 255 adds 256 or 254 and
    // each 1 adds nothing, so the mean is 127.57 and contrast 0 gives 127.
    Picture picture(256, 600);
    // The bright rows have to come first. They sum to 76800 * 255 = 19584000, beyond 2^24 =
    // 16777216, where neighbouring floats are 2 apart and a single 1 is lost. Summing in another
    // order or in double would give a different mean.
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.SetGrey(x, y, y < 300 ? 255 : 1);
    const Picture result = Apply(Contrast, picture, Real(0.0f));
    EXPECT_EQ(ReadGrey(result, 0, 0), 127);
    // Factor 0 sets each pixel to the truncated mean, so the last dark pixel must equal the first
    // bright one.
    EXPECT_EQ(ReadGrey(result, 255, 599), 127);
}

// The effects pixel by pixel as their mappings read: the grey value through
// the pixel routine, the new value computed from it, clamped and written as a
// grey pixel in its place.
Picture ReferenceEffect(Routine routine, const Picture& source, effectsdata data)
{
    Picture result = source;
    double mean = 0;
    if (routine == Contrast) {
        // Summed in single precision and in row order, because the rounding depends on both. The
        // division is also done in float, and its result is then widened to double. It runs before
        // any pixel is written, so the mean is that of the source.
        float sum = 0.0f;
        for (int y = 0; y < result.Height(); ++y)
            for (int x = 0; x < result.Width(); ++x)
                sum = sum + static_cast<float>(ReadPixel(result, x, y).grey);
        mean = sum / static_cast<float>(result.Width() * result.Height());
    }
    // Limits given the wrong way round collapse to an empty interval instead of being exchanged:
    // 200 and 100 become 100 and 100, and no pixel changes.
    if (routine == Chimney && data.IntParam3 < data.IntParam2)
        data.IntParam2 = data.IntParam3;
    for (int y = 0; y < result.Height(); ++y)
        for (int x = 0; x < result.Width(); ++x) {
            const int g = ReadPixel(result, x, y).grey;
            // Lies in -128 .. 127, so 128 * 128 - d * d is never negative; it reaches 0 at g = 0,
            // where d = -128.
            const int d = g - 128;
            // Also the result for the grey scale effect, which matches none of the branches.
            int value = g;
            if (routine == Brightness)
                value = g + data.IntParam1;
            else if (routine == Contrast)
                value = static_cast<int>(std::trunc(mean + (g - mean) * static_cast<double>(data.RealParam1)));
            else if (routine == Negative)
                value = 255 - g;
            else if (routine == StepLevels)
                value = std::min(32 * (g / 32), 224);
            else if (routine == PositiveParabola)
                value = static_cast<int>(std::sqrt(128.0 * 128.0 - d * d));
            else if (routine == NegativeParabola)
                value = static_cast<int>(std::sqrt(128.0 * 128.0 - d * d)) + 128;
            else if (routine == Chimney)
                value = data.IntParam2 < g && g < data.IntParam3 ? data.IntParam1 : g;
            // Needed for brightness, contrast, the negative parabola's peak of 256 and a chimney
            // value outside the byte range.
            const int c = ClampChannel(value);
            result.SetColour(x, y, MakeColour(c, c, c));
        }
    return result;
}

TEST(PointEffects, EqualsThePixelByPixelMappingOnRandomPictures)
{
    struct Row {
        const char* name;
        Routine routine;
        effectsdata data;
    };
    const Row rows[] = {
        {"grey scale", GreyScale, {}},
        {"brightness -37", Brightness, Ints(-37)},
        {"brightness 200", Brightness, Ints(200)},
        {"contrast 0.37", Contrast, Real(0.37f)},
        {"contrast 2.5", Contrast, Real(2.5f)},
        {"contrast 0", Contrast, Real(0.0f)},
        {"negative", Negative, {}},
        {"step", StepLevels, {}},
        {"positive parabola", PositiveParabola, {}},
        {"negative parabola", NegativeParabola, {}},
        {"chimney 77 between 30 and 200", Chimney, Ints(77, 30, 200)},
        {"chimney with its limits the wrong way round", Chimney, Ints(10, 200, 100)},
    };
    const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {31, 17}};
    std::uint32_t seed = 3;
    for (const auto& size : sizes) {
        // A new seed per size, but all rows of one size share the picture, so a failing name
        // points to the effect and not to different input.
        const Picture source = RandomPicture(size[0], size[1], ++seed);
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << row.name << ", " << size[0] << " x " << size[1]);
            EXPECT_TRUE(Apply(row.routine, source, row.data) == ReferenceEffect(row.routine, source, row.data));
        }
    }
}

TEST(PointEffects, OneProgressStepPerRow)
{
    const Routine routines[] = {GreyScale,  Brightness,       Contrast,         Negative,
                                StepLevels, PositiveParabola, NegativeParabola, Chimney};
    Picture source(3, 5);
    source.Fill(MakeColour(10, 200, 90));
    for (Routine routine : routines) {
        CountingProgress progress;
        SilentSink sink;
        OperationContext ctx{progress, sink, RandomState{}};
        // One record serves all the routines: 10 is the brightness amount or the chimney grey, 20
        // and 30 are the chimney limits, and the factor set below is for contrast.
        effectsdata data = Ints(10, 20, 30);
        data.RealParam1 = 1.5f;
        Picture result = source;
        routine(source, result, data, ctx);
        // Five rows, five steps. This holds for contrast as well, so collecting its mean must not
        // report any steps of its own.
        EXPECT_EQ(progress.steps, 5);
    }
}

TEST(TruncateToChannel, TruncatesThenLimits)
{
    struct Row {
        const char* name;
        double value;
        int expected;
    };
    // 1e300 and not-a-number have no int value, and converting them directly is undefined in C++.
    // They must be caught while still double: the first counts as too large, the second gives 0.
    const Row rows[] = {
        {"3.9 truncates", 3.9, 3},         {"-0.7 truncates to 0", -0.7, 0}, {"-1.5 clamps", -1.5, 0},
        {"255.9 truncates", 255.9, 255},   {"300.2 clamps", 300.2, 255},     {"huge", 1e300, 255},
        {"not a number", std::nan(""), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TruncateToChannel(row.value), row.expected);
    }
}

}  // namespace
}  // namespace valto

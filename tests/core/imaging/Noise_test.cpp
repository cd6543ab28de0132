/*
 * Checks the noise routines against hand-worked greys, a second implementation in plain loops and
 * a replay of the random generator. A test fills an effectsdata record, passes it with a source
 * picture and a seed to a routine, and compares the greys that come back. Everything rests on the
 * order of the draws: row by row, pixel by pixel, and within a pixel repetition by repetition. One
 * draw too many or too few shifts the noise of the pixels after it, so the exact comparisons would
 * fail.
 */
#include "imaging/Noise.h"

#include "core/TestContexts.h"
#include "core/TestPictures.h"
#include "frame/NextRandom.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace valto {
namespace {

// The parameter record of one noise command: variance (or probability,
// frequency) in RealParam1, mean in RealParam2, the whole numbers as given.
effectsdata Params(float real1, float real2, int int1, int int2 = 0)
{
    effectsdata data;
    data.RealParam1 = real1;
    data.RealParam2 = real2;
    data.IntParam1 = int1;
    // Coherent noise takes its repetition count from here, while the other kinds take it from
    // IntParam1. A coherent row that leaves int2 at 0 would therefore run no repetitions and add
    // nothing.
    data.IntParam2 = int2;
    return data;
}

// With variance and mean 0 the radius is sqrt(0) = 0, so a repetition computes truncate(g + 0.5),
// which is g again. Probability 0 leaves both salt and pepper ranges empty, and amplitude 0
// multiplies the sine away.
TEST(Noise, ParametersThatAddNothing)
{
    struct Row {
        const char* name;
        Routine routine;
        effectsdata data;
        int added;  // to every grey, per pixel
    };
    const Row rows[] = {
        {"gamma, variance 0", GammaNoise, Params(0.0f, 0.0f, 3), 0},
        {"Gaussian, variance 0 and mean 0", GaussianNoise, Params(0.0f, 0.0f, 3), 0},
        {"Rayleigh, variance 0", RayleighNoise, Params(0.0f, 0.0f, 3), 0},
        {"salt and pepper, probability 0", SaltAndPepperNoise, Params(0.0f, 0.0f, 5), 0},
        {"uniform, variance 0", UniformNoise, Params(0.0f, 10.0f, 3), 0},
        {"uniform, mean 0 adds no noise", UniformNoise, Params(100.0f, 0.0f, 3), 0},
        {"coherent, amplitude 0", CoherentNoise, Params(1.0f, 2.0f, 0, 4), 0},
        {"negative exponential, variance 0 and mean 0", NegativeExponentialNoise, Params(0.0f, 0.0f, 3), 0},
        // Each repetition adds truncate(g + 3 * 3 + 0.5) - g.
        {"negative exponential, variance 0 and mean 3, twice", NegativeExponentialNoise, Params(0.0f, 3.0f, 2), 18},
    };
    Picture source = GreyRow({0, 100, 240, 255, 0});
    // Replaces the last 0 by a coloured pixel whose grey is (200 + 100 + 0) / 3 = 100. Even a
    // routine that adds nothing must turn it into grey 100, hence lift(100) at the end of the
    // expected row.
    source.SetColour(4, 0, MakeColour(200, 100, 0));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The clamp matters for the row that adds 18: 240 + 18 = 258 and 255 + 18 = 273 both end
        // at 255, while 0 gives 18 and 100 gives 118.
        const auto lift = [&](int g) { return ClampChannel(g + row.added); };
        EXPECT_EQ(GreysOfRow(Apply(row.routine, source, row.data, 12345), 0),
                  (std::vector<int>{lift(0), lift(100), lift(240), lift(255), lift(100)}));
    }
}

// From the state 1 the generator draws 346, 130, 10982, 1090, 11656, 7117,
// 17595, 6415. With u = 1 - r / 32767.1, R = sqrt(-2 w log10(u)) and
// theta = r * 1.9175345 * e^-4 - 3.14159265:
//   346 gives u = 0.98944, log10(u) = -0.0046103;  130 gives theta = 1.42412
//   10982 gives u = 0.66485, log10(u) = -0.17728;  1090 gives theta = 35.14016
//   11656 gives u = 0.64428, log10(u) = -0.19093;  7117 gives theta = 246.81363
//   17595 gives u = 0.46303, log10(u) = -0.33439;  6415 gives theta = 222.15878
TEST(Noise, FixedSeedPictures)
{
    struct Row {
        const char* name;
        Routine routine;
        effectsdata data;
        std::vector<int> input;
        std::vector<int> expected;
    };
    const Row rows[] = {
        // w = 25: R = 0.48012, n = R cos(1.42412) = 0.07017, 100.57 gives 100;
        // R = 2.97723, n = -2.48603, 98.01 gives 98; R = 3.08972, n = -0.60961,
        // 2.89 gives 2.
        {"Gaussian, variance 25, mean 0", GaussianNoise, Params(25.0f, 0.0f, 1), {100, 100, 3}, {100, 98, 2}},
        // w = 4, two repetitions per pixel, s = R^2: 0.03688 (100.54 gives 100),
        // 1.41823 (101.92 gives 101); 1.52742 (102.03 gives 102), 2.67514
        // (105.18 gives 105).
        {"gamma, variance 4, Alfa 2", GammaNoise, Params(4.0f, 0.0f, 2), {100, 100}, {101, 105}},
        // q = 2.3299, m = sqrt(q pi / 2) = 1.91306: R = 0.14657, X = 0.02142,
        // Y = 2.05963, s = 4.24254 (104.74 gives 104); R = 0.90889, X = -0.75894,
        // Y = 2.82195, s = 8.53939 (109.04 gives 109).
        {"Rayleigh, variance 1", RayleighNoise, Params(1.0f, 0.0f, 1), {100, 100}, {104, 109}},
        // p = sqrt(8 / 2) = 2: R = 0.13580, X = 0.01985, Y = 1.13580, s = 1.29043
        // (101.79 gives 101); R = 0.84209, X = -0.70316, Y = 1.84209, s = 3.88772
        // (104.39 gives 104).
        {"negative exponential, variance 8, mean 1",
         NegativeExponentialNoise,
         Params(8.0f, 1.0f, 1),
         {100, 100},
         {101, 104}},
        // One draw per pixel: K = e^-4 * 105.7192 = 1.93631, B = sqrt(173.26508)
        // = 13.16302; r = 346: Q = sqrt(346 K / 50) = 3.66051, 90.998 gives 90;
        // r = 130: Q = 2.24375, 89.58 gives 89; r = 10982: Q = 20.62261, 107.96
        // gives 107.
        {"uniform, variance 100, mean 50", UniformNoise, Params(100.0f, 50.0f, 1), {100, 100, 100}, {90, 89, 107}},
    };
    // Each row starts again from state 1, so the one list of draws above serves them all. The
    // Gaussian row uses six of them (three pixels, radius and angle), the gamma row all eight (two
    // pixels, two repetitions, two draws).
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GreysOfRow(Apply(row.routine, GreyRow(row.input), row.data, 1), 0), row.expected);
    }
}

// The noise commands pixel by pixel as they are described: the grey value
// through the pixel routine, "Alfa" repetitions drawing the radius before the
// angle, single-precision intermediates, each sum in double truncated toward
// zero, the clamped grey written in place. A uniform noise of mean 0 adds
// nothing and draws nothing.
Picture ReferenceNoise(Routine routine, const Picture& source, const effectsdata& data, std::uint32_t seed)
{
    // Private generator started from the same seed as the routine under test. It has to be
    // consumed in exactly the same order for the pictures to match.
    RandomState random{seed};
    const double e4 = std::exp(-4.0);
    // Consumes one draw. Dividing by 32767.1 rather than 32767 keeps u above zero even for a draw
    // of 32767 (u is then about 0.000003), so the logarithm stays finite. A draw of 0 gives u = 1
    // and radius 0.
    const auto radius = [&](double spread) {
        const double u = 1 - NextRandom(random) / 32767.1;
        return static_cast<float>(std::sqrt(-2 * spread * std::log10(u)));
    };
    // Consumes one draw. The angle covers many turns, as the draw 7117 giving 246.81363 shows.
    // Folding it into one turn first would change the single-precision rounding and could move a
    // grey by one.
    const auto angle = [&] { return static_cast<float>(NextRandom(random) * 1.9175345 * e4 - 3.14159265); };
    const float v = data.RealParam1;
    const float m = data.RealParam2;
    // The negative exponential noise passes this root to radius as its spread, where another root
    // is taken. Variance 8 gives p = 2, and the draw 346 then gives R = sqrt(-2 * 2 * -0.0046103)
    // = 0.13580.
    const float p = std::sqrt(v * 0.5f);
    // The product is formed in double and narrowed once. The narrowed q then feeds both the
    // Rayleigh radius and the mean below, so the place of the cast affects the last digits of
    // both.
    const auto q = static_cast<float>(v * 2.3299);
    const auto rayleighMean = static_cast<float>(std::sqrt(q * 1.5707963267948966));
    const auto k = static_cast<float>(e4 * (v * 1.057192));
    const auto b = static_cast<float>(std::sqrt(v * 1.7326508));
    // Half width of the salt and pepper ranges on either side of 16384. Probability 1 gives
    // truncate(16383.5) = 16383, probability 0.3 gives 4915, and probability 0 gives two empty
    // ranges.
    const int band = static_cast<int>(std::trunc(static_cast<double>(data.RealParam1) * 32767 * 0.5));
    Picture result = source;
    for (int y = 0; y < result.Height(); ++y)
        for (int x = 0; x < result.Width(); ++x) {
            // The grey is read once, before the pixel is overwritten, and the repetitions then
            // build on g. It is not clamped between them, so a value may leave 0 .. 255 and come
            // back before the final clamp.
            int g = ReadPixel(result, x, y).grey;
            // For coherent noise IntParam1 is the amplitude, so the repetition count moves to
            // IntParam2.
            const int alfa = routine == CoherentNoise ? data.IntParam2 : data.IntParam1;
            // Declared outside the repetition loop, so a draw that hits neither range adds the
            // previous addend again. It starts at 0 for each pixel, which makes such a draw
            // harmless until a white one has occurred.
            int addend = 0;
            for (int i = 0; i < alfa; ++i) {
                if (routine == GammaNoise) {
                    // Separate statements fix the order of the two draws. Calling radius and angle
                    // inside one expression would leave the order of evaluation to the compiler
                    // and could swap the draws.
                    const float r = radius(v);
                    const float theta = angle();
                    const float cx = r * std::cos(theta);
                    const float cy = r * std::sin(theta);
                    const float sum = cx * cx + cy * cy;
                    // Adding 0.5 before truncating rounds a positive sum to the nearest whole
                    // number. The rounded g is the start of the next repetition, so the fractions
                    // of several repetitions are not accumulated.
                    g = static_cast<int>(std::trunc(g + static_cast<double>(sum) + 0.5));
                } else if (routine == GaussianNoise) {
                    const float r = radius(v);
                    const float theta = angle();
                    const float n = m + r * std::cos(theta);
                    g = static_cast<int>(std::trunc(g + static_cast<double>(n) + 0.5));
                } else if (routine == NegativeExponentialNoise || routine == RayleighNoise) {
                    // Both kinds share one formula and differ in the spread given to radius and in
                    // the offset added to the second component.
                    const bool exponential = routine == NegativeExponentialNoise;
                    const float r = radius(exponential ? p : q);
                    const float theta = angle();
                    const float cx = r * std::cos(theta);
                    // The second component is the radius itself plus the offset, without a sine.
                    // In the Rayleigh row of the fixed pictures this is 0.14657 + 1.91306 =
                    // 2.05963.
                    const float cy = r + (exponential ? m : rayleighMean);
                    const float sum = cx * cx + cy * cy;
                    g = static_cast<int>(std::trunc(g + static_cast<double>(sum) + 0.5));
                } else if (routine == UniformNoise) {
                    // Skips the division by the mean below. It must come before the draw, because
                    // a routine with mean 0 is expected to leave the generator untouched.
                    if (m == 0.0f)
                        continue;
                    // The draw is scaled under the root, and b is then subtracted, so small draws
                    // darken and large ones brighten: with variance 100 and mean 50, 346 gives
                    // 3.66 - 13.16 = -9.50, but 10982 gives 20.62 - 13.16 = 7.46.
                    const auto qu = static_cast<float>(std::sqrt(NextRandom(random) * static_cast<double>(k) / m));
                    const float n = qu - b;
                    g = static_cast<int>(std::trunc(g + static_cast<double>(n) + 0.5));
                } else if (routine == SaltAndPepperNoise) {
                    const int d = NextRandom(random);
                    // Draws from 16384 upward within the band reset the addend, but a 255 already
                    // added to g stays there. A pixel that has turned white therefore remains
                    // white after the clamp.
                    if (16384 <= d && d < 16384 + band)
                        addend = 0;
                    if (16384 - band <= d && d < 16384)
                        addend = 255;
                    g = g + addend;
                } else if (routine == CoherentNoise) {
                    // Depends on position alone and draws nothing, so each repetition adds the
                    // same n to the pixel.
                    const float n =
                        static_cast<float>(data.IntParam1) *
                        std::sin(static_cast<float>(x) * data.RealParam1 + static_cast<float>(y) * data.RealParam2);
                    // No 0.5 is added here, unlike the other kinds. A sum of 149.99998 becomes
                    // 149, not 150.
                    g = static_cast<int>(std::trunc(g + static_cast<double>(n)));
                }
            }
            const int c = ClampChannel(g);
            result.SetColour(x, y, MakeColour(c, c, c));
        }
    return result;
}

// Compares whole pictures for exact equality with ReferenceNoise, which covers colour input,
// fractional parameters and several repetitions that the hand-worked rows leave out.
TEST(Noise, EqualsTheDescribedDrawsOnRandomPictures)
{
    struct Row {
        const char* name;
        Routine routine;
        effectsdata data;
    };
    const Row rows[] = {
        {"gamma, variance 7.3, Alfa 3", GammaNoise, Params(7.3f, 0.0f, 3)},
        {"gamma, variance 255, Alfa 1", GammaNoise, Params(255.0f, 0.0f, 1)},
        {"Gaussian, variance 40, mean 2.5, Alfa 2", GaussianNoise, Params(40.0f, 2.5f, 2)},
        {"Gaussian, variance 255, mean 0, Alfa 1", GaussianNoise, Params(255.0f, 0.0f, 1)},
        {"negative exponential, variance 8, mean 1.5, Alfa 2", NegativeExponentialNoise, Params(8.0f, 1.5f, 2)},
        {"Rayleigh, variance 3, Alfa 2", RayleighNoise, Params(3.0f, 0.0f, 2)},
        {"salt and pepper, probability 0.3, Alfa 3", SaltAndPepperNoise, Params(0.3f, 0.0f, 3)},
        {"salt and pepper, probability 1, Alfa 1", SaltAndPepperNoise, Params(1.0f, 0.0f, 1)},
        {"uniform, variance 100, mean 50, Alfa 2", UniformNoise, Params(100.0f, 50.0f, 2)},
        {"uniform, variance 0.5, mean 255, Alfa 1", UniformNoise, Params(0.5f, 255.0f, 1)},
        {"uniform, mean 0", UniformNoise, Params(30.0f, 0.0f, 2)},
        {"coherent, amplitude 50, Fx 0.7, Fy 1.3, Alfa 3", CoherentNoise, Params(0.7f, 1.3f, 50, 3)},
    };
    // A single pixel, strips one pixel wide in either direction, and pictures that are not square,
    // where mixing up width and height or the walking order would show.
    const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {13, 7}};
    std::uint32_t seed = 20;
    for (const auto& size : sizes) {
        const Picture source = RandomPicture(size[0], size[1], ++seed);
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << row.name << ", " << size[0] << " x " << size[1]);
            // Separates the noise seed from the picture seed; the first size has picture seed 21
            // and noise seed 166299. Routine and reference must receive the same value.
            const std::uint32_t draws = seed * 7919u;
            EXPECT_TRUE(Apply(row.routine, source, row.data, draws) ==
                        ReferenceNoise(row.routine, source, row.data, draws));
        }
    }
}

TEST(Noise, DrawsPerPixelAndStepsPerRow)
{
    struct Row {
        const char* name;
        Routine routine;
        effectsdata data;
        // Draws of one repetition times the repetition count: gamma needs a radius and an angle,
        // so Alfa 3 gives 2 * 3 = 6.
        int drawsPerPixel;
    };
    const Row rows[] = {
        {"gamma: radius and angle, Alfa 3", GammaNoise, Params(5.0f, 0.0f, 3), 6},
        {"Gaussian, Alfa 2", GaussianNoise, Params(5.0f, 1.0f, 2), 4},
        {"negative exponential, Alfa 1", NegativeExponentialNoise, Params(5.0f, 1.0f, 1), 2},
        {"Rayleigh, Alfa 4", RayleighNoise, Params(5.0f, 0.0f, 4), 8},
        {"salt and pepper: one draw, Alfa 5", SaltAndPepperNoise, Params(0.5f, 0.0f, 5), 5},
        {"uniform: one draw, Alfa 3", UniformNoise, Params(5.0f, 2.0f, 3), 3},
        {"uniform with mean 0 draws nothing", UniformNoise, Params(5.0f, 0.0f, 3), 0},
        {"coherent draws nothing", CoherentNoise, Params(0.3f, 0.2f, 40, 3), 0},
    };
    Picture source(4, 3);
    source.Fill(MakeColour(90, 100, 110));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CountingProgress progress;
        SilentSink sink;
        OperationContext ctx{progress, sink, RandomState{77}};
        // A copy, because the routines take the record by non-const reference and the table row is
        // constant.
        effectsdata data = row.data;
        Picture result = source;
        row.routine(source, result, data, ctx);
        RandomState expected{77};
        // The picture has 4 * 3 = 12 pixels. For gamma with Alfa 3 the second generator is
        // advanced 6 * 12 = 72 times and must then hold the same state as the one in the context,
        // which checks the count without looking at any grey.
        for (int i = 0; i < row.drawsPerPixel * 12; ++i)
            NextRandom(expected);
        EXPECT_EQ(ctx.random.state, expected.state);
        // One step for each of the three rows, whatever the repetition count.
        EXPECT_EQ(progress.steps, 3);
    }
}

// Frequency 1.57 is just under a quarter turn per pixel, so five pixels pass through one period.
// With amplitude 50, x = 3 gives 50.00014, cut to 50, and x = 4 gives 100 - 0.16 = 99.84, cut to
// 99. A second repetition starts from that 99 and ends at 98.
TEST(Noise, CoherentIsAPlaneSinusoid)
{
    struct Row {
        const char* name;
        effectsdata data;
        std::vector<int> row0;
        std::vector<int> row1;
    };
    const Row rows[] = {
        {"along x, Alfa 1", Params(1.57f, 0.0f, 50, 1), {100, 149, 100, 50, 99}, {100, 149, 100, 50, 99}},
        // Every repetition truncates on its own: 149.99998 gives 149, then 198.99998 gives 198.
        {"along x, Alfa 2", Params(1.57f, 0.0f, 50, 2), {100, 198, 100, 0, 98}, {100, 198, 100, 0, 98}},
        {"along y", Params(0.0f, 1.57f, 50, 1), {100, 100, 100, 100, 100}, {149, 149, 149, 149, 149}},
    };
    Picture source(5, 2);
    source.Fill(MakeColour(100, 100, 100));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The seed 0 has no influence, since coherent noise draws nothing.
        const Picture result = Apply(CoherentNoise, source, row.data, 0);
        EXPECT_EQ(GreysOfRow(result, 0), row.row0);
        EXPECT_EQ(GreysOfRow(result, 1), row.row1);
    }
}

TEST(Noise, SaltAndPepperOnlyWhitens)
{
    Picture source(64, 64);
    source.Fill(MakeColour(100, 100, 100));
    {
        SCOPED_TRACE("probability 1, Alfa 1: white exactly where the draw lies in 1 .. 16383");
        const Picture result = Apply(SaltAndPepperNoise, source, Params(1.0f, 0.0f, 1), 2024);
        RandomState draws{2024};
        int white = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Replays the routine's draws, one per pixel in row order. This works because Alfa
                // is 1; more repetitions would need as many draws here.
                const int d = NextRandom(draws);
                const int expected = d >= 1 && d <= 16383 ? 255 : 100;
                ASSERT_EQ(ReadGrey(result, x, y), expected) << x << ", " << y << " drew " << d;
                white += expected == 255;
            }
        // The white range holds 16383 values, about half of the draws. The bounds of 40 and 60
        // percent show that the seed really produced both outcomes.
        EXPECT_GT(white, 64 * 64 * 4 / 10);
        EXPECT_LT(white, 64 * 64 * 6 / 10);
    }
    {
        SCOPED_TRACE("probability 1, Alfa 10: almost all white, none darker");
        // A pixel stays at 100 if none of its ten draws is white, a chance of about 1 in 1024, or
        // some 4 of the 4096 pixels. The limit below tolerates 40.
        const Picture result = Apply(SaltAndPepperNoise, source, Params(1.0f, 0.0f, 10), 99);
        int white = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int g = ReadGrey(result, x, y);
                // One white draw already gives 100 + 255 = 355, clamped to 255, and further
                // additions change nothing, so no third value can occur.
                ASSERT_TRUE(g == 100 || g == 255) << g;
                white += g == 255;
            }
        EXPECT_GT(white, 64 * 64 * 99 / 100);
    }
}

TEST(Noise, DifferentSeedsGiveDifferentPictures)
{
    Picture source(16, 16);
    source.Fill(MakeColour(128, 128, 128));
    const effectsdata data = Params(30.0f, 0.0f, 1);
    // Equal seeds must repeat the picture exactly. Without this, the inequality below could also
    // come from a routine that ignores its seed.
    EXPECT_EQ(Apply(GaussianNoise, source, data, 5), Apply(GaussianNoise, source, data, 5));
    EXPECT_NE(Apply(GaussianNoise, source, data, 5), Apply(GaussianNoise, source, data, 6));
}

}  // namespace
}  // namespace valto

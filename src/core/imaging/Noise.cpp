#include "imaging/Noise.h"

#include "frame/NextRandom.h"
#include "imaging/Pixel.h"

#include <cmath>
#include <cstdint>

namespace valto {
namespace {

// e to the power -4, a factor of the angle and of the uniform noise.
const double ExpMinus4 = std::exp(-4.0);

// A sum truncated toward zero. Working values stay far inside 32 bits for
// any parameter the dialogs allow; the limits only keep a stored value beyond
// them from overflowing, and a value that is not a number counts as 0.
std::int32_t TruncateSum(double value)
{
    constexpr double limit = 1.0e9;
    if (!(value > -limit))
        return value != value ? 0 : static_cast<std::int32_t>(-limit);
    if (value > limit)
        return static_cast<std::int32_t>(limit);
    return static_cast<std::int32_t>(value);
}

// The radius of one draw for the spread w. u = 1 - r / 32767.1 is at least
// about 3.05e-6, so its logarithm is finite.
float Radius(double spread, int r)
{
    const double u = 1.0 - r / 32767.1;
    return static_cast<float>(std::sqrt(-2.0 * spread * std::log10(u)));
}

float Angle(int r)
{
    return static_cast<float>(r * 1.9175345 * ExpMinus4 - 3.14159265);
}

// Runs pixel(g, x, y) -> new g over every pixel of `picture` in raster order,
// writing the clamped grey back, with one progress step per row.
template <typename PixelNoise>
void ForEachGrey(Picture& picture, OperationContext& ctx, PixelNoise pixel)
{
    const int width = picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* p = picture.Row(y);
        for (int x = 0; x < width; ++x, p += 3) {
            const auto v = static_cast<std::uint8_t>(ClampChannel(pixel(GreyOf(p[0], p[1], p[2]), x, y)));
            p[0] = v;
            p[1] = v;
            p[2] = v;
        }
        ctx.Step();
    }
}

// The radius-and-angle noises that add X^2 + Y^2 with X = R cos(theta) and
// Y = R + mean (negative exponential, Rayleigh).
void AddShiftedSquare(Picture& result, double spread, float mean, int repetitions, OperationContext& ctx)
{
    ForEachGrey(result, ctx, [&](std::int32_t g, int, int) {
        for (int i = 0; i < repetitions; ++i) {
            const float radius = Radius(spread, NextRandom(ctx.random));
            const float theta = Angle(NextRandom(ctx.random));
            const float x = radius * std::cos(theta);
            const float y = radius + mean;
            const float s = x * x + y * y;
            g = TruncateSum(g + static_cast<double>(s) + 0.5);
        }
        return g;
    });
}

}  // namespace

void GammaNoise(const Picture&, Picture& result, effectsdata& data, OperationContext& ctx)
{
    const double variance = data.RealParam1;
    const int repetitions = data.IntParam1;
    ForEachGrey(result, ctx, [&](std::int32_t g, int, int) {
        for (int i = 0; i < repetitions; ++i) {
            const float radius = Radius(variance, NextRandom(ctx.random));
            const float theta = Angle(NextRandom(ctx.random));
            const float x = radius * std::cos(theta);
            const float y = radius * std::sin(theta);
            const float s = x * x + y * y;
            g = TruncateSum(g + static_cast<double>(s) + 0.5);
        }
        return g;
    });
}

void GaussianNoise(const Picture&, Picture& result, effectsdata& data, OperationContext& ctx)
{
    const double variance = data.RealParam1;
    const float mean = data.RealParam2;
    const int repetitions = data.IntParam1;
    ForEachGrey(result, ctx, [&](std::int32_t g, int, int) {
        for (int i = 0; i < repetitions; ++i) {
            const float radius = Radius(variance, NextRandom(ctx.random));
            const float theta = Angle(NextRandom(ctx.random));
            const float n = mean + radius * std::cos(theta);
            g = TruncateSum(g + static_cast<double>(n) + 0.5);
        }
        return g;
    });
}

void NegativeExponentialNoise(const Picture&, Picture& result, effectsdata& data, OperationContext& ctx)
{
    const float spread = std::sqrt(data.RealParam1 * 0.5f);
    AddShiftedSquare(result, spread, data.RealParam2, data.IntParam1, ctx);
}

void RayleighNoise(const Picture&, Picture& result, effectsdata& data, OperationContext& ctx)
{
    const auto spread = static_cast<float>(data.RealParam1 * 2.3299);
    const auto mean = static_cast<float>(std::sqrt(spread * 1.5707963267948966));
    AddShiftedSquare(result, spread, mean, data.IntParam1, ctx);
}

void SaltAndPepperNoise(const Picture&, Picture& result, effectsdata& data, OperationContext& ctx)
{
    const int repetitions = data.IntParam1;
    // The band width, at most 16383 since the probability is at most 1.
    double band = std::trunc(static_cast<double>(data.RealParam1) * 32767 * 0.5);
    band = band > 16383 ? 16383 : (band > 0 ? band : 0);
    const int c = static_cast<int>(band);
    ForEachGrey(result, ctx, [&](std::int32_t g, int, int) {
        int k = 0;
        for (int i = 0; i < repetitions; ++i) {
            const int d = NextRandom(ctx.random);
            if (16384 <= d && d < 16384 + c)
                k = 0;
            if (16384 - c <= d && d < 16384)
                k = 255;
            // A pixel past 255 ends white whatever follows; stopping the sum
            // there keeps it inside 32 bits, while the draws go on as before.
            if (g <= 255)
                g += k;
        }
        return g;
    });
}

void UniformNoise(const Picture&, Picture& result, effectsdata& data, OperationContext& ctx)
{
    const float variance = data.RealParam1;
    const float mean = data.RealParam2;
    const int repetitions = data.IntParam1;
    // The noise divides by the mean, which the dialog lets be 0 (its default).
    // That mean adds no noise and draws nothing: the picture becomes its grey
    // copy, as a variance of 0 would leave it.
    if (!(mean > 0.0f)) {
        ForEachGrey(result, ctx, [](std::int32_t g, int, int) { return g; });
        return;
    }
    const auto k = static_cast<float>(ExpMinus4 * (variance * 1.057192));
    const auto b = static_cast<float>(std::sqrt(variance * 1.7326508));
    ForEachGrey(result, ctx, [&](std::int32_t g, int, int) {
        for (int i = 0; i < repetitions; ++i) {
            const int r = NextRandom(ctx.random);
            const auto q = static_cast<float>(std::sqrt(static_cast<double>(r) * k / mean));
            const float n = q - b;
            g = TruncateSum(g + static_cast<double>(n) + 0.5);
        }
        return g;
    });
}

void CoherentNoise(const Picture&, Picture& result, effectsdata& data, OperationContext& ctx)
{
    const auto amplitude = static_cast<float>(data.IntParam1);
    const float fx = data.RealParam1;
    const float fy = data.RealParam2;
    const int repetitions = data.IntParam2;
    ForEachGrey(result, ctx, [&](std::int32_t g, int x, int y) {
        const float n = amplitude * std::sin(static_cast<float>(x) * fx + static_cast<float>(y) * fy);
        // No 0.5 is added here: each sum truncates toward zero.
        for (int i = 0; i < repetitions; ++i)
            g = TruncateSum(g + static_cast<double>(n));
        return g;
    });
}

}  // namespace valto

#include "filters/ConvolutionMasks.h"

#include "filters/GreyRows.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace valto {
namespace {

using Byte = std::uint8_t;

// Results outside 0..255 (the high-pass mask at edges, the Gaussian mask,
// whose coefficients sum to 32, almost everywhere) are clamped, as the
// directional and outlier filters do, so that every result stays a grey
// picture instead of spilling into the other colour channels.
Byte ClampToGrey(float s)
{
    if (!(s > 0.0f))
        return 0;
    if (s >= 255.0f)
        return 255;
    return static_cast<Byte>(s);  // truncates toward zero
}

// A mask of whole coefficients whose sums stay below 2^24 adds up exactly in
// single precision, so integer arithmetic gives the same sums.
bool WholeMask(const Mask3x3& mask)
{
    float weight = 0.0f;
    for (const float m : mask) {
        if (m != std::trunc(m))
            return false;
        weight += std::fabs(m);
    }
    return weight * 255.0f < 16777216.0f;
}

void WholeRow(const Byte* above, const Byte* row, const Byte* below, int width, const Mask3x3& mask, Byte* out)
{
    const int m0 = static_cast<int>(mask[0]), m1 = static_cast<int>(mask[1]), m2 = static_cast<int>(mask[2]);
    const int m3 = static_cast<int>(mask[3]), m4 = static_cast<int>(mask[4]), m5 = static_cast<int>(mask[5]);
    const int m6 = static_cast<int>(mask[6]), m7 = static_cast<int>(mask[7]), m8 = static_cast<int>(mask[8]);
    for (int x = 0; x < width; ++x) {
        const int s = row[x] * m4 + above[x - 1] * m0 + above[x] * m1 + above[x + 1] * m2 + row[x - 1] * m3 +
                      row[x + 1] * m5 + below[x - 1] * m6 + below[x] * m7 + below[x + 1] * m8;
        out[x] = static_cast<Byte>(s < 0 ? 0 : (s > 255 ? 255 : s));
    }
}

// s + g * m rounded once to single precision, the product kept exact: a grey
// value (8 bits) times a coefficient (24 bits) is exact in double, and so is
// the sum unless s and the product differ in size by more than 2^20 or so,
// which no mask of the system comes near.
inline float FusedAdd(float s, Byte g, float m)
{
    return static_cast<float>(static_cast<double>(s) + static_cast<double>(g) * static_cast<double>(m));
}

// The terms are added in the fixed order centre, then top left to bottom
// right; the order matters, since each partial sum is rounded.
void FusedRow(const Byte* above, const Byte* row, const Byte* below, int width, const Mask3x3& mask, Byte* out)
{
    for (int x = 0; x < width; ++x) {
        float s = static_cast<float>(row[x]) * mask[4];
        s = FusedAdd(s, above[x - 1], mask[0]);
        s = FusedAdd(s, above[x], mask[1]);
        s = FusedAdd(s, above[x + 1], mask[2]);
        s = FusedAdd(s, row[x - 1], mask[3]);
        s = FusedAdd(s, row[x + 1], mask[5]);
        s = FusedAdd(s, below[x - 1], mask[6]);
        s = FusedAdd(s, below[x], mask[7]);
        s = FusedAdd(s, below[x + 1], mask[8]);
        out[x] = ClampToGrey(s);
    }
}

#if defined(__GNUC__) && defined(__x86_64__)
#define VALTO_FMA_ROW 1
// The same sums with the processor's fused multiply-add, which rounds
// s + g * m once, exactly as FusedAdd does, eight pixels at a time.
__attribute__((target("avx2,fma"))) void FusedRowFma(const Byte* above, const Byte* row, const Byte* below, int width,
                                                     const Mask3x3& mask, Byte* out)
{
    const float m0 = mask[0], m1 = mask[1], m2 = mask[2], m3 = mask[3], m4 = mask[4];
    const float m5 = mask[5], m6 = mask[6], m7 = mask[7], m8 = mask[8];
    for (int x = 0; x < width; ++x) {
        float s = static_cast<float>(row[x]) * m4;
        s = std::fma(static_cast<float>(above[x - 1]), m0, s);
        s = std::fma(static_cast<float>(above[x]), m1, s);
        s = std::fma(static_cast<float>(above[x + 1]), m2, s);
        s = std::fma(static_cast<float>(row[x - 1]), m3, s);
        s = std::fma(static_cast<float>(row[x + 1]), m5, s);
        s = std::fma(static_cast<float>(below[x - 1]), m6, s);
        s = std::fma(static_cast<float>(below[x]), m7, s);
        s = std::fma(static_cast<float>(below[x + 1]), m8, s);
        out[x] = ClampToGrey(s);
    }
}

bool HasFma()
{
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}
#endif

Mask3x3 Filled(float value)
{
    Mask3x3 mask;
    mask.fill(value);
    return mask;
}

}  // namespace

Mask3x3 LowPassMask()
{
    return Filled(1.0f / 9.0f);
}

Mask3x3 HighPassMask()
{
    Mask3x3 mask = Filled(-1.0f);
    mask[4] = 9.0f;
    return mask;
}

Mask3x3 GaussianMask()
{
    return {1.0f, 4.0f, 1.0f, 4.0f, 12.0f, 4.0f, 1.0f, 4.0f, 1.0f};
}

void ConvolveMask3x3(const Picture& source, Picture& result, const Mask3x3& mask, OperationContext& ctx)
{
    MatchSize(source, result);
    if (source.Empty())
        return;
    const int width = source.Width();
    // Missing neighbours read as 0: adding 0 x m leaves every partial sum as
    // it was, which is the same as leaving the neighbour out.
    GreyRowWindow grey(source, 1, 1, 0);
    std::vector<Byte> out(static_cast<std::size_t>(width));
    auto row = FusedRow;
    if (WholeMask(mask))
        row = WholeRow;
#ifdef VALTO_FMA_ROW
    else if (HasFma())
        row = FusedRowFma;
#endif
    for (int y = 0; y < source.Height(); ++y) {
        grey.MoveTo(y);
        row(grey.Row(-1), grey.Row(0), grey.Row(1), width, mask, out.data());
        WriteGreyRow(out.data(), result, y);
        ctx.Step();
    }
}

void LowPassFilter(const Picture& source, Picture& result, effectsdata&, OperationContext& ctx)
{
    ConvolveMask3x3(source, result, LowPassMask(), ctx);
}

void HighPassFilter(const Picture& source, Picture& result, effectsdata&, OperationContext& ctx)
{
    ConvolveMask3x3(source, result, HighPassMask(), ctx);
}

void GaussianFilter(const Picture& source, Picture& result, effectsdata&, OperationContext& ctx)
{
    ConvolveMask3x3(source, result, GaussianMask(), ctx);
}

}  // namespace valto

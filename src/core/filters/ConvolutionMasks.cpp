#include "filters/ConvolutionMasks.h"

#include "filters/GreyRows.h"

#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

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
inline float FusedAdd(float s, float g, float m)
{
    return static_cast<float>(static_cast<double>(s) + static_cast<double>(g) * static_cast<double>(m));
}

// The terms are added in the fixed order centre, then top left to bottom
// right; the order matters, since each partial sum is rounded.
void FusedRow(const float* above, const float* row, const float* below, int width, const Mask3x3& mask, Byte* out)
{
    for (int x = 0; x < width; ++x) {
        float s = row[x] * mask[4];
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
__attribute__((target("avx2,fma"))) void FusedRowFma(const float* above, const float* row, const float* below,
                                                     int width, const Mask3x3& mask, Byte* out)
{
    __m256 m[9];
    for (int k = 0; k < 9; ++k)
        m[k] = _mm256_set1_ps(mask[k]);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 top = _mm256_set1_ps(255.0f);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        __m256 s = _mm256_mul_ps(_mm256_loadu_ps(row + x), m[4]);
        s = _mm256_fmadd_ps(_mm256_loadu_ps(above + x - 1), m[0], s);
        s = _mm256_fmadd_ps(_mm256_loadu_ps(above + x), m[1], s);
        s = _mm256_fmadd_ps(_mm256_loadu_ps(above + x + 1), m[2], s);
        s = _mm256_fmadd_ps(_mm256_loadu_ps(row + x - 1), m[3], s);
        s = _mm256_fmadd_ps(_mm256_loadu_ps(row + x + 1), m[5], s);
        s = _mm256_fmadd_ps(_mm256_loadu_ps(below + x - 1), m[6], s);
        s = _mm256_fmadd_ps(_mm256_loadu_ps(below + x), m[7], s);
        s = _mm256_fmadd_ps(_mm256_loadu_ps(below + x + 1), m[8], s);
        // maxps gives its second operand when either is NaN, so s goes first
        // and a NaN sum becomes 0, as ClampToGrey makes it.
        const __m256i whole = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(s, zero), top));
        const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(whole), _mm256_extracti128_si256(whole, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(words, words));
    }
    for (; x < width; ++x) {
        float s = row[x] * mask[4];
        s = std::fma(above[x - 1], mask[0], s);
        s = std::fma(above[x], mask[1], s);
        s = std::fma(above[x + 1], mask[2], s);
        s = std::fma(row[x - 1], mask[3], s);
        s = std::fma(row[x + 1], mask[5], s);
        s = std::fma(below[x - 1], mask[6], s);
        s = std::fma(below[x], mask[7], s);
        s = std::fma(below[x + 1], mask[8], s);
        out[x] = ClampToGrey(s);
    }
}

bool HasFma()
{
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}
#endif

// The grey rows around the current row as floats, widened by one cell of 0
// on both sides: each row is converted once and serves three output rows.
class FloatRows {
public:
    explicit FloatRows(int width) : stride_(width + 2), rows_(3 * static_cast<std::size_t>(width + 2)) {}

    // Stores the grey row (read from x = -1 to width) as row y.
    void Put(int y, const Byte* grey)
    {
        float* row = Slot(y) - 1;
        for (int x = 0; x < stride_; ++x)
            row[x] = grey[x - 1];
    }

    const float* Row(int y) { return Slot(y); }

private:
    float* Slot(int y) { return rows_.data() + static_cast<std::size_t>((y % 3 + 3) % 3) * stride_ + 1; }

    int stride_;
    std::vector<float> rows_;
};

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
    if (WholeMask(mask)) {
        for (int y = 0; y < source.Height(); ++y) {
            grey.MoveTo(y);
            WholeRow(grey.Row(-1), grey.Row(0), grey.Row(1), width, mask, out.data());
            WriteGreyRow(out.data(), result, y);
            ctx.Step();
        }
        return;
    }
    auto fusedRow = FusedRow;
#ifdef VALTO_FMA_ROW
    if (HasFma())
        fusedRow = FusedRowFma;
#endif
    FloatRows rows(width);
    for (int y = 0; y < source.Height(); ++y) {
        grey.MoveTo(y);
        if (y == 0) {
            rows.Put(-1, grey.Row(-1));
            rows.Put(0, grey.Row(0));
        }
        rows.Put(y + 1, grey.Row(1));
        fusedRow(rows.Row(y - 1), rows.Row(y), rows.Row(y + 1), width, mask, out.data());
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

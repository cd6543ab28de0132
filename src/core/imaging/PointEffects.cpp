#include "imaging/PointEffects.h"

#include "imaging/Pixel.h"
#include "imaging/PixelsSsse3.h"

#include <cmath>
#include <cstdint>

namespace valto {
namespace {

GreyTable TableOf(auto mapping)
{
    GreyTable table{};
    for (int g = 0; g < 256; ++g)
        table[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(ClampChannel(mapping(g)));
    return table;
}

// The half circle of both parabolas; the square root of a whole number is
// exact where the number is a square, so truncation gives the true floor.
std::int32_t HalfCircle(int g)
{
    const int d = g - 128;
    return static_cast<std::int32_t>(std::sqrt(static_cast<double>(128 * 128 - d * d)));
}

// The mean grey value as the contrast sees it: a single-precision running
// sum in raster order, divided by the pixel count. The float sum loses low
// digits on large pictures; that is the contrast's own arithmetic and is kept.
float SinglePrecisionMean(const Picture& picture)
{
    // The grey value of every component sum, as a float: one load per pixel
    // that runs beside the chain of dependent additions, which sets the pace.
    std::array<float, 766> greyBySum{};
    for (std::size_t total = 0; total < greyBySum.size(); ++total)
        greyBySum[total] = static_cast<float>(total / 3);
    const int width = picture.Width();
    float sum = 0.0f;
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* p = picture.Row(y);
        for (int x = 0; x < width; ++x, p += 3)
            sum += greyBySum[static_cast<std::size_t>(p[0] + p[1] + p[2])];
    }
    const auto count = static_cast<std::int64_t>(width) * picture.Height();
    return sum / static_cast<float>(count);
}

// The grey pixels table[g] of a row's pixels of grey value g, from `in` to
// `out` (which may be `in`). The table is indexed by the component sum, so
// that the division by 3 is done once per sum rather than once per pixel.
void MapRowPlain(const std::uint8_t* in, std::uint8_t* out, int width, const std::array<std::uint8_t, 766>& bySum)
{
    for (int x = 0; x < width; ++x, in += 3, out += 3) {
        const std::uint8_t v = bySum[static_cast<std::size_t>(in[0] + in[1] + in[2])];
        out[0] = v;
        out[1] = v;
        out[2] = v;
    }
}

#ifdef VALTO_HAVE_SSSE3_PIXELS
// The same sixteen pixels at a time: their grey values by byte shuffles,
// the table looked up one byte each, the results spread back to three
// channels. Returns how many pixels of the row it did, a multiple of 16.
__attribute__((target("ssse3"))) int MapRowSsse3(const std::uint8_t* in, std::uint8_t* out, int width,
                                                 const GreyTable& table)
{
    int x = 0;
    alignas(16) std::uint8_t greys[16];
    for (; x + 16 <= width; x += 16) {
        const std::size_t at = 3 * static_cast<std::size_t>(x);
        _mm_store_si128(reinterpret_cast<__m128i*>(greys), ssse3::GreyOf(ssse3::Gather(in + at)));
        for (std::uint8_t& g : greys)
            g = table[g];
        ssse3::StoreGreys(out + at, _mm_load_si128(reinterpret_cast<const __m128i*>(greys)));
    }
    return x;
}
#endif

// Maps every row of `source` into `destination` of the same size, stepping
// the progress after each row when `ctx` is given.
void MapRows(const Picture& source, Picture& destination, const GreyTable& table, OperationContext* ctx)
{
    std::array<std::uint8_t, 766> bySum{};
    for (std::size_t sum = 0; sum < bySum.size(); ++sum)
        bySum[sum] = table[sum / 3];
    const int width = source.Width();
    for (int y = 0; y < source.Height(); ++y) {
        const std::uint8_t* in = source.Row(y);
        std::uint8_t* out = destination.Row(y);
        int x = 0;
#ifdef VALTO_HAVE_SSSE3_PIXELS
        if (ssse3::HasSsse3())
            x = MapRowSsse3(in, out, width, table);
#endif
        MapRowPlain(in + 3 * static_cast<std::size_t>(x), out + 3 * static_cast<std::size_t>(x), width - x, bySum);
        if (ctx)
            ctx->Step();
    }
}

}  // namespace

void ApplyGreyTable(Picture& picture, const GreyTable& table, OperationContext& ctx)
{
    MapRows(picture, picture, table, &ctx);
}

void MapGreys(const Picture& source, Picture& destination, const GreyTable& table)
{
    if (&destination != &source && (destination.Width() != source.Width() || destination.Height() != source.Height()))
        destination = Picture::Uninitialised(source.Width(), source.Height());
    MapRows(source, destination, table, nullptr);
}

std::int32_t TruncateToChannel(double value)
{
    // Written so that NaN falls to 0 and no out-of-range value reaches the
    // conversion to an integer.
    if (!(value >= 1.0))
        return 0;
    if (value >= 255.0)
        return 255;
    return static_cast<std::int32_t>(value);
}

void GreyScale(const Picture&, Picture& result, effectsdata&, OperationContext& ctx)
{
    ApplyGreyTable(result, TableOf([](int g) { return g; }), ctx);
}

void Brightness(const Picture&, Picture& result, effectsdata& data, OperationContext& ctx)
{
    // Limiting the offset first keeps g + b inside 32 bits for any stored value;
    // beyond +-255 every grey clamps the same way.
    const int offset = data.IntParam1 < -255 ? -255 : (data.IntParam1 > 255 ? 255 : data.IntParam1);
    ApplyGreyTable(result, TableOf([offset](int g) { return g + offset; }), ctx);
}

void Contrast(const Picture&, Picture& result, effectsdata& data, OperationContext& ctx)
{
    if (result.Empty())
        return;
    // The mean pass shows no progress; only the mapping steps per row.
    const double mean = SinglePrecisionMean(result);
    const double factor = data.RealParam1;
    ApplyGreyTable(result, TableOf([=](int g) { return TruncateToChannel(mean + (g - mean) * factor); }), ctx);
}

void Negative(const Picture&, Picture& result, effectsdata&, OperationContext& ctx)
{
    ApplyGreyTable(result, TableOf([](int g) { return 255 - g; }), ctx);
}

void StepLevels(const Picture&, Picture& result, effectsdata&, OperationContext& ctx)
{
    // 255 / 32 * 32 is 224, so the top level needs no limit of its own.
    ApplyGreyTable(result, TableOf([](int g) { return g / 32 * 32; }), ctx);
}

void PositiveParabola(const Picture&, Picture& result, effectsdata&, OperationContext& ctx)
{
    ApplyGreyTable(result, TableOf([](int g) { return HalfCircle(g); }), ctx);
}

void NegativeParabola(const Picture&, Picture& result, effectsdata&, OperationContext& ctx)
{
    ApplyGreyTable(result, TableOf([](int g) { return HalfCircle(g) + 128; }), ctx);
}

void Chimney(const Picture&, Picture& result, effectsdata& data, OperationContext& ctx)
{
    if (data.IntParam3 < data.IntParam2)
        data.IntParam2 = data.IntParam3;
    const int height = ClampChannel(data.IntParam1);
    const int lower = data.IntParam2;
    const int upper = data.IntParam3;
    ApplyGreyTable(result, TableOf([=](int g) { return lower < g && g < upper ? height : g; }), ctx);
}

}  // namespace valto

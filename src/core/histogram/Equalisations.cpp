#include "histogram/Equalisations.h"

#include "histogram/Histogram.h"
#include "imaging/PointEffects.h"

#include <array>
#include <cmath>

namespace valto {
namespace {

// The histogram quantities every transfer function reads.
struct Cumulative {
    std::array<float, 256> darker{};  // P(g)
    double lowest = 1;  // g_min
    double largest = 0;  // g_max
};

Cumulative CumulativeOf(const Picture& source, const effectsdata& data)
{
    HistogramResult own;
    const GreyHistogram* histogram = data.HistogramRef;
    Cumulative c;
    c.lowest = data.LowestCount;
    c.largest = data.LargestCount;
    if (histogram == nullptr) {
        own = ComputeHistogram(source);
        histogram = &own.histogram;
        c.lowest = own.lowestCount;
        c.largest = own.largestCount;
    }
    // The same single-precision additions, bin by bin from 0, that a sum per
    // pixel would make, so one running sum serves every grey level.
    float sum = 0.0f;
    for (int g = 0; g < 256; ++g) {
        c.darker[static_cast<std::size_t>(g)] = sum;
        sum += (*histogram)[g];
    }
    return c;
}

// Maps every pixel of `result` through transfer(P(g), g_min, g_max).
template <typename Transfer>
void Equalise(const Picture& source, Picture& result, const effectsdata& data, OperationContext& ctx, Transfer transfer)
{
    const Cumulative c = CumulativeOf(source, data);
    GreyTable table{};
    for (std::size_t g = 0; g < table.size(); ++g)
        table[g] = static_cast<std::uint8_t>(TruncateToChannel(transfer(static_cast<double>(c.darker[g]), c)));
    ApplyGreyTable(result, table, ctx);
}

}  // namespace

void EqualiseHistogram(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx)
{
    Equalise(source, result, data, ctx, [](double p, const Cumulative&) { return 256 * p - 1; });
}

void ExponentialEqualisation(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx)
{
    const double a = data.RealParam1;
    const double alpha = a == 0 ? 0.000001 : a * 0.01;
    Equalise(source, result, data, ctx, [alpha](double p, const Cumulative& c) {
        // Rounding can carry the sum for the brightest, sparsest level to 1,
        // where the logarithm has no value; those pixels take the end of the
        // mapping, 255.
        if (p >= 1)
            return 255.0;
        return c.lowest - std::log10(1 - p) / alpha;
    });
}

void RayleighEqualisation(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx)
{
    const double alpha = data.RealParam1;
    Equalise(source, result, data, ctx, [alpha](double p, const Cumulative& c) {
        // As in the exponential mapping, a sum rounded up to 1 gives 255.
        if (p >= 1)
            return 255.0;
        return c.lowest + std::sqrt(2 * alpha * alpha * std::log10(1 / (1 - p)));
    });
}

void CubicEqualisation(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx)
{
    Equalise(source, result, data, ctx, [](double p, const Cumulative& c) {
        const double low = std::cbrt(c.lowest);
        return std::pow((std::cbrt(c.largest) - low) * p + low, 3);
    });
}

void LogarithmicEqualisation(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx)
{
    Equalise(source, result, data, ctx,
             [](double p, const Cumulative& c) { return c.lowest * std::pow(c.largest / c.lowest, p); });
}

}  // namespace valto

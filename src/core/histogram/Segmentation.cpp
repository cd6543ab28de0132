#include "histogram/Segmentation.h"

#include "histogram/HistogramFilter.h"
#include "imaging/Pixel.h"
#include "imaging/PointEffects.h"

#include <string>

namespace valto {
namespace {

// The class value of one grey level g, by the walk over the intervals.
std::optional<std::int32_t> ClassOf(int g, std::span<const std::int32_t> maxima, std::span<const std::int32_t> m)
{
    const std::size_t count = m.size();
    const std::size_t last = maxima.size() - 1;
    std::size_t k = 0;
    // When more minima than maxima let k run past the list, the last maximum
    // stands in: there is no entry beyond it to take.
    auto candidate = [&] { return maxima[k < last ? k : last]; };
    for (std::size_t l = 0; l < count; ++l) {
        if (l == 0 && g <= m[0])
            return candidate();
        if (l == count - 1 && g >= m[l])
            return candidate();
        if (l < count - 1 && m[l] <= g && g <= m[l + 1])
            return candidate();
        if (l < count - 1 && !(candidate() > m[l + 1]))
            ++k;
    }
    // Only minima out of order leave a grey without an interval.
    return std::nullopt;
}

}  // namespace

std::optional<std::array<std::uint8_t, 256>> ClassValues(std::span<const std::int32_t> maxima,
                                                         std::span<const std::int32_t> minima)
{
    if (minima.empty() || maxima.empty())
        return std::nullopt;
    std::array<std::uint8_t, 256> table{};
    for (int g = 0; g < 256; ++g) {
        const auto value = ClassOf(g, maxima, minima);
        // A grey that finds no interval keeps its own value, as if not repainted.
        table[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(ClampChannel(value ? *value : g));
    }
    return table;
}

void ThresholdByCriticalPoints(std::span<const std::int32_t> maxima, std::span<const std::int32_t> minima,
                               const Picture& source, Picture& destination)
{
    const auto table = ClassValues(maxima, minima);
    if (!table) {
        destination = source;
        return;
    }
    // Every pixel is repainted, so the copy need not be made first.
    MapGreys(source, destination, *table);
}

CriticalPoints SegmentByRecognition(const Picture& input, Picture& destination, OperationContext& ctx,
                                    std::string& savedStatusText)
{
    Progress& progress = ctx.progress;
    savedStatusText = progress.Status();
    progress.SetStatus(std::string(SegmentFilterStatus));
    progress.SetVisible(true);
    progress.SetMaximum(24);
    progress.SetPosition(0);

    const GreyCounts counts = CountGreys(input);
    const std::int64_t pixels = static_cast<std::int64_t>(input.Width()) * input.Height();
    GreyHistogram h = HistogramOfCounts(counts, pixels).histogram;
    for (int pass = 0; pass < 20; ++pass) {
        h = FilterHistogram(h, 1, HistogramFilterMode::Mean);
        progress.Step();
    }

    progress.SetStatus(std::string(SegmentCriticalStatus));
    const CriticalPoints points = FindCriticalPoints(h);
    progress.Step();

    progress.SetStatus(std::string(SegmentThresholdStatus));
    ThresholdByCriticalPoints(points.maxima, points.minima, input, destination);
    progress.Step();

    // Every pixel of grey g became the grey pixel of its class value, so the
    // counts of the result are those of the input moved to the class values.
    GreyCounts after = counts;
    if (const auto table = ClassValues(points.maxima, points.minima)) {
        after.fill(0);
        for (std::size_t g = 0; g < 256; ++g)
            after[(*table)[g]] += counts[g];
    }
    const GreyHistogram h2 = HistogramOfCounts(after, pixels).histogram;
    progress.Step();
    CriticalPoints classes = FindCriticalPoints(h2);
    progress.Step();
    progress.SetVisible(false);
    // "Umbralizando" stays showing: putting the text of before back is the caller's last step.
    return classes;
}

CriticalPoints SegmentByRecognition(const Picture& input, Picture& destination, OperationContext& ctx)
{
    std::string savedStatusText;
    return SegmentByRecognition(input, destination, ctx, savedStatusText);
}

}  // namespace valto

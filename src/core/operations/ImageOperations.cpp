#include "operations/ImageOperations.h"

#include "histogram/Histogram.h"

#include <algorithm>

namespace valto {
namespace {

// The table of image commands. Each family keeps its rows together, in the
// order of its menu.
const std::vector<ImageOperation>& Table()
{
    static const std::vector<ImageOperation> table = {
        // --- Efectos ---
        // --- Ruidos ---
        // --- Igualaciones ---
        // --- Filtros ---
        // --- Morfologia ---
    };
    return table;
}

}  // namespace

std::span<const ImageOperation> ImageOperations()
{
    return Table();
}

const ImageOperation* FindImageOperation(std::string_view action)
{
    const auto& table = Table();
    const auto it = std::find_if(table.begin(), table.end(), [&](const ImageOperation& op) { return op.action == action; });
    return it == table.end() ? nullptr : &*it;
}

Picture RunOperation(const ImageOperation& op, const Picture& source, effectsdata& data, OperationContext& ctx)
{
    Picture result = source;
    const Picture sourceCopy = source;
    HistogramResult histogram;
    if (op.needsHistogram && data.HistogramRef == nullptr) {
        histogram = ComputeHistogram(sourceCopy);
        data.HistogramRef = &histogram.histogram;
        data.LowestCount = histogram.lowestCount;
        data.LargestCount = histogram.largestCount;
    }
    ctx.progress.SetMaximum(result.Height());
    ctx.progress.SetPosition(0);
    op.run(sourceCopy, result, data, ctx);
    if (data.HistogramRef == &histogram.histogram)
        data.HistogramRef = nullptr;
    return result;
}

}  // namespace valto

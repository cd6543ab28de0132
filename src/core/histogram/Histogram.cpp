#include "histogram/Histogram.h"

#include "imaging/Pixel.h"

namespace valto {

HistogramResult ComputeHistogram(const Picture& picture)
{
    std::array<std::uint32_t, 256> counts{};
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3)
            ++counts[static_cast<std::size_t>(GreyOf(p[0], p[1], p[2]))];
    }
    HistogramResult result;
    // Every bin's first increment yields the running count 1, the smallest
    // non-zero count there is, so the lowest count is 1 once any pixel exists.
    if (!picture.Empty())
        result.lowestCount = 1;
    const float total = static_cast<float>(static_cast<double>(picture.Width()) * picture.Height());
    for (std::size_t g = 0; g < 256; ++g) {
        if (counts[g] > result.largestCount)
            result.largestCount = counts[g];
        result.histogram.bins[g] = picture.Empty() ? 0.0f : static_cast<float>(counts[g]) / total;
    }
    return result;
}

}  // namespace valto

#include "histogram/Histogram.h"

#include "imaging/Pixel.h"

namespace valto {

HistogramResult ComputeHistogram(const Picture& picture)
{
    // Four partial count tables, so that runs of equal greys do not wait on
    // the increment of the same counter; they are summed before anything
    // reads the counts.
    std::array<std::array<std::uint32_t, 256>, 4> partial{};
    const int width = picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* p = picture.Row(y);
        int x = 0;
        for (; x + 4 <= width; x += 4, p += 12) {
            ++partial[0][static_cast<std::size_t>(GreyOf(p[0], p[1], p[2]))];
            ++partial[1][static_cast<std::size_t>(GreyOf(p[3], p[4], p[5]))];
            ++partial[2][static_cast<std::size_t>(GreyOf(p[6], p[7], p[8]))];
            ++partial[3][static_cast<std::size_t>(GreyOf(p[9], p[10], p[11]))];
        }
        for (; x < width; ++x, p += 3)
            ++partial[0][static_cast<std::size_t>(GreyOf(p[0], p[1], p[2]))];
    }

    HistogramResult result;
    // Every bin's first increment yields the running count 1, the smallest
    // non-zero count there is, so the lowest count is 1 once any pixel exists.
    if (!picture.Empty())
        result.lowestCount = 1;
    // The division is single precision, as the bins are.
    const auto total = static_cast<float>(static_cast<double>(width) * picture.Height());
    for (std::size_t g = 0; g < 256; ++g) {
        const std::uint32_t count = partial[0][g] + partial[1][g] + partial[2][g] + partial[3][g];
        if (count > result.largestCount)
            result.largestCount = count;
        result.histogram.bins[g] = picture.Empty() ? 0.0f : static_cast<float>(count) / total;
    }
    return result;
}

}  // namespace valto

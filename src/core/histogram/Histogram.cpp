#include "histogram/Histogram.h"

#include "imaging/Pixel.h"
#include "imaging/PixelsSsse3.h"

namespace valto {

namespace {

#ifdef VALTO_HAVE_SSSE3_PIXELS
// Counts the first pixels of a row sixteen at a time, their grey values
// made by byte shuffles; returns how many it counted, a multiple of 16.
__attribute__((target("ssse3"))) int CountRowSsse3(const std::uint8_t* row, int width,
                                                   std::array<std::array<std::uint32_t, 256>, 4>& partial)
{
    alignas(16) std::uint8_t greys[16];
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        _mm_store_si128(reinterpret_cast<__m128i*>(greys),
                        ssse3::GreyOf(ssse3::Gather(row + 3 * static_cast<std::size_t>(x))));
        for (int i = 0; i < 16; i += 4) {
            ++partial[0][greys[i]];
            ++partial[1][greys[i + 1]];
            ++partial[2][greys[i + 2]];
            ++partial[3][greys[i + 3]];
        }
    }
    return x;
}
#endif

}  // namespace

GreyCounts CountGreys(const Picture& picture)
{
    // Four partial count tables, so that runs of equal greys do not wait on
    // the increment of the same counter; they are summed before anything
    // reads the counts.
    std::array<std::array<std::uint32_t, 256>, 4> partial{};
    const int width = picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* p = picture.Row(y);
        int x = 0;
#ifdef VALTO_HAVE_SSSE3_PIXELS
        if (ssse3::HasSsse3())
            x = CountRowSsse3(p, width, partial);
        p += 3 * static_cast<std::size_t>(x);
#endif
        for (; x + 4 <= width; x += 4, p += 12) {
            ++partial[0][static_cast<std::size_t>(GreyOf(p[0], p[1], p[2]))];
            ++partial[1][static_cast<std::size_t>(GreyOf(p[3], p[4], p[5]))];
            ++partial[2][static_cast<std::size_t>(GreyOf(p[6], p[7], p[8]))];
            ++partial[3][static_cast<std::size_t>(GreyOf(p[9], p[10], p[11]))];
        }
        for (; x < width; ++x, p += 3)
            ++partial[0][static_cast<std::size_t>(GreyOf(p[0], p[1], p[2]))];
    }
    GreyCounts counts{};
    for (std::size_t g = 0; g < 256; ++g)
        counts[g] = partial[0][g] + partial[1][g] + partial[2][g] + partial[3][g];
    return counts;
}

HistogramResult HistogramOfCounts(const GreyCounts& counts, std::int64_t pixels)
{
    HistogramResult result;
    // Every bin's first increment yields the running count 1, the smallest
    // non-zero count there is, so the lowest count is 1 once any pixel exists.
    if (pixels > 0)
        result.lowestCount = 1;
    // The division is single precision, as the bins are.
    const auto total = static_cast<float>(static_cast<double>(pixels));
    for (std::size_t g = 0; g < 256; ++g) {
        const std::uint32_t count = counts[g];
        if (count > result.largestCount)
            result.largestCount = count;
        result.histogram.bins[g] = pixels > 0 ? static_cast<float>(count) / total : 0.0f;
    }
    return result;
}

HistogramResult ComputeHistogram(const Picture& picture)
{
    return HistogramOfCounts(CountGreys(picture), static_cast<std::int64_t>(picture.Width()) * picture.Height());
}

}  // namespace valto

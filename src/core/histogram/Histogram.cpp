/*
 * Builds grey-level histograms in two stages: GreyCounter tallies rows of three-byte pixels into
 * partial tables, then HistogramOfCounts turns the summed tallies into single-precision fractions
 * and the two extreme counts. A picture in memory and a bitmap file read row by row both pass
 * through these stages and differ only in where the rows come from. The SSSE3 path handles the
 * bulk of a row, and scalar loops finish it.
 */
#include "histogram/Histogram.h"

#include "imaging/BitmapFile.h"
#include "imaging/Pixel.h"
#include "imaging/PixelsSsse3.h"

#include <span>

namespace valto {

namespace {

#ifdef VALTO_HAVE_SSSE3_PIXELS
// Counts the first pixels of a row sixteen at a time, their grey values
// made by byte shuffles; returns how many it counted, a multiple of 16.
__attribute__((target("ssse3"))) int CountRowSsse3(const std::uint8_t* row, int width,
                                                   std::array<std::array<std::uint32_t, 256>, 4>& partial)
{
    // _mm_store_si128 faults on an address that is not 16-byte aligned.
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

void GreyCounter::AddRow(const std::uint8_t* row, int width)
{
    const std::uint8_t* p = row;
    int x = 0;
#ifdef VALTO_HAVE_SSSE3_PIXELS
    // Checked at run time, since a processor without SSSE3 cannot execute CountRowSsse3; x then
    // stays 0 and the scalar loops take the whole row.
    if (ssse3::HasSsse3())
        x = CountRowSsse3(p, width, partial_);
    p += 3 * static_cast<std::size_t>(x);
#endif
    // With width 23 and 16 pixels already counted, this loop takes 16 to 19 and the next one 20 to
    // 22.
    for (; x + 4 <= width; x += 4, p += 12) {
        ++partial_[0][static_cast<std::size_t>(GreyOf(p[0], p[1], p[2]))];
        ++partial_[1][static_cast<std::size_t>(GreyOf(p[3], p[4], p[5]))];
        ++partial_[2][static_cast<std::size_t>(GreyOf(p[6], p[7], p[8]))];
        ++partial_[3][static_cast<std::size_t>(GreyOf(p[9], p[10], p[11]))];
    }
    for (; x < width; ++x, p += 3)
        ++partial_[0][static_cast<std::size_t>(GreyOf(p[0], p[1], p[2]))];
}

// Leaves the partial tables unchanged, so more rows may be added afterwards.
GreyCounts GreyCounter::Counts() const
{
    GreyCounts counts{};
    for (std::size_t g = 0; g < 256; ++g)
        counts[g] = partial_[0][g] + partial_[1][g] + partial_[2][g] + partial_[3][g];
    return counts;
}

GreyCounts CountGreys(const Picture& picture)
{
    GreyCounter counter;
    for (int y = 0; y < picture.Height(); ++y)
        counter.AddRow(picture.Row(y), picture.Width());
    return counter.Counts();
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
        // Without pixels the bins are 0 instead of the NaN of 0 / 0, and lowestCount keeps its
        // starting value.
        result.histogram.bins[g] = pixels > 0 ? static_cast<float>(count) / total : 0.0f;
    }
    return result;
}

HistogramResult ComputeHistogram(const Picture& picture)
{
    // Widened before multiplying, so the product cannot overflow an int.
    return HistogramOfCounts(CountGreys(picture), static_cast<std::int64_t>(picture.Width()) * picture.Height());
}

HistogramResult HistogramOfBitmapFile(const std::string& path)
{
    GreyCounter counter;
    const BitmapSize size = ReadBitmapFileRows(path, [&counter](int, std::span<const std::uint8_t> row) {
        counter.AddRow(row.data(), static_cast<int>(row.size() / 3));
    });
    return HistogramOfCounts(counter.Counts(), static_cast<std::int64_t>(size.width) * size.height);
}

}  // namespace valto

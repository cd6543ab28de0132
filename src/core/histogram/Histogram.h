#pragma once

#include "imaging/Picture.h"

#include <array>
#include <cstdint>
#include <string>

namespace valto {

// The grey-level histogram: bin g holds count(g) / (width * height) in
// single precision. Filtered histograms have the same type; their bins need
// not sum to 1.
struct GreyHistogram {
    std::array<float, 256> bins{};

    float& operator[](int g) { return bins[static_cast<std::size_t>(g)]; }
    float operator[](int g) const { return bins[static_cast<std::size_t>(g)]; }
    bool operator==(const GreyHistogram& other) const = default;
};

struct HistogramResult {
    GreyHistogram histogram;
    // The number of pixels of the most frequent grey value.
    std::uint32_t largestCount = 0;
    // Starts at 4294967294 and takes a bin's running count right after each
    // increment when that count is smaller and non-zero: 1 for any picture
    // with a pixel.
    std::uint32_t lowestCount = 4294967294u;
};

// The grey histogram of a picture with its two counts. A picture of one
// grey level 7 gives bin 7 = 1, every other bin 0, largestCount = its pixel
// count and lowestCount = 1. A 2 x 2 picture with greys 0, 0, 0, 9 gives
// bin 0 = 0.75, bin 9 = 0.25, largestCount 3 and lowestCount 1.
HistogramResult ComputeHistogram(const Picture& picture);

// ComputeHistogram of the picture in a bitmap file, read in one pass row by
// row (ReadBitmapFileRows) without the picture held whole; the errors are
// those of ReadBitmapFile.
HistogramResult HistogramOfBitmapFile(const std::string& path);

// The number of pixels of each grey value of a picture; ComputeHistogram is
// HistogramOfCounts(CountGreys(picture), width * height).
using GreyCounts = std::array<std::uint32_t, 256>;
GreyCounts CountGreys(const Picture& picture);

// Counts the grey values of rows handed in one at a time, in any order: a
// picture's counts without the picture held whole (a file read row by row).
// Four partial count tables, so that runs of equal greys do not wait on the
// increment of the same counter; they are summed by Counts.
class GreyCounter {
public:
    void AddRow(const std::uint8_t* row, int width);
    GreyCounts Counts() const;

private:
    std::array<std::array<std::uint32_t, 256>, 4> partial_{};
};

// The histogram and the two counts of a picture of `pixels` pixels whose
// grey values have these counts.
HistogramResult HistogramOfCounts(const GreyCounts& counts, std::int64_t pixels);

}  // namespace valto

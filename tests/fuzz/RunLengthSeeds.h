#pragma once

// Run-length encoded bitmaps that once carried the decoder's 32-bit column
// count past its end: shared by the reader's tests and the fuzz corpus.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace valto::seeds {

// Enough runs of 255 pixels, or deltas of 255 columns, to count past 2147483647.
inline constexpr std::size_t OverflowRecords = (std::size_t{1} << 31) / 255 + 1;

// An 8 x 2 run-length bitmap (8 bits, or 4 bits with `four`) of the palette
// red, green, blue, white: the bottom row is 8 green pixels, then `records`
// runs of 255 blue pixels (or deltas of 255 columns) beyond the row's end
// and one more blue run; the top row is 8 white pixels.
inline std::vector<std::uint8_t> RunsBeyondTheRow(bool four, bool deltas, std::size_t records)
{
    const auto pair = [four](int colour) { return static_cast<std::uint8_t>(four ? colour * 0x11 : colour); };
    std::vector<std::uint8_t> data = {8, pair(1)};
    data.reserve(records * 4 + 16);
    for (std::size_t i = 0; i < records; ++i) {
        if (deltas)
            data.insert(data.end(), {0, 2, 255, 0});
        else
            data.insert(data.end(), {255, pair(2)});
    }
    data.insert(data.end(), {255, pair(2), 0, 0, 8, pair(3), 0, 1});

    const std::size_t colours = four ? 16 : 256;
    const std::size_t offset = 14 + 40 + colours * 4;
    std::vector<std::uint8_t> file(offset, 0);
    const auto put = [&file](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, static_cast<std::uint32_t>(offset + data.size()), 4);
    put(10, static_cast<std::uint32_t>(offset), 4);
    put(14, 40, 4);
    put(18, 8, 4);  // width
    put(22, 2, 4);  // height
    put(26, 1, 2);  // planes
    put(28, four ? 4 : 8, 2);
    put(30, four ? 2 : 1, 4);  // compression
    put(34, static_cast<std::uint32_t>(data.size()), 4);
    // Stored blue, green, red, unused: red, green, blue, white, then black.
    const std::uint8_t palette[] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
    std::copy(std::begin(palette), std::end(palette), file.begin() + 54);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

}  // namespace valto::seeds

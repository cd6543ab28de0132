#pragma once

#include "imaging/Picture.h"

#include <cstdint>

namespace valto::bench {

// A colour picture of the given size with smooth gradients and some
// pseudo-random texture, the same in every run.
inline Picture MakeColourPicture(int width, int height)
{
    Picture picture(width, height);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>((state >> 24) & 31u);
            row[3 * x] = static_cast<std::uint8_t>((x * 255 / width + noise) & 255);
            row[3 * x + 1] = static_cast<std::uint8_t>((y * 255 / height + noise) & 255);
            row[3 * x + 2] = static_cast<std::uint8_t>(((x + y) * 127 / (width + height) + noise) & 255);
        }
    }
    return picture;
}

}  // namespace valto::bench

#pragma once

#include "imaging/Picture.h"

#include <cstdint>

namespace valto {

// The marker ReadPixel gives for every component of a position outside the picture.
inline constexpr std::int32_t OutsideMarker = -1;

struct PixelValues {
    std::int32_t red;
    std::int32_t green;
    std::int32_t blue;
    std::int32_t grey;
};

// The grey value of a colour pixel: the integer mean of its components.
// GreyOf(10, 20, 30) is 20; GreyOf(255, 255, 254) is 254; GreyOf(1, 1, 0) is 0.
inline constexpr std::int32_t GreyOf(std::int32_t red, std::int32_t green, std::int32_t blue)
{
    return (red + green + blue) / 3;
}

// The components and grey value of the pixel at (x, y), or -1 four times
// outside the picture. ReadPixel of the pixel (10, 20, 30) gives 10, 20, 30, 20.
inline PixelValues ReadPixel(const Picture& picture, int x, int y)
{
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height())
        return {OutsideMarker, OutsideMarker, OutsideMarker, OutsideMarker};
    const std::uint8_t* p = picture.Row(y) + static_cast<std::size_t>(x) * 3;
    return {p[0], p[1], p[2], GreyOf(p[0], p[1], p[2])};
}

// The grey value at (x, y), or -1 outside the picture.
inline std::int32_t ReadGrey(const Picture& picture, int x, int y)
{
    return ReadPixel(picture, x, y).grey;
}

// The colour value red + 256 * green + 65536 * blue; each argument lies in 0..255.
// MakeColour(255, 0, 0) is 255; MakeColour(0, 0, 255) is 16711680.
inline constexpr std::uint32_t MakeColour(std::int32_t red, std::int32_t green, std::int32_t blue)
{
    return static_cast<std::uint32_t>(red) + 256u * static_cast<std::uint32_t>(green) +
           65536u * static_cast<std::uint32_t>(blue);
}

// A value limited to 0..255: ClampChannel(-40) is 0, ClampChannel(300) is 255.
inline constexpr std::int32_t ClampChannel(std::int32_t value)
{
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// The grey values of one row, written into out[0..width-1]: the fast path
// for algorithms that read a whole row at a time.
void ReadGreyRow(const Picture& picture, int y, std::uint8_t* out);

// The grey picture MakeColour(g, g, g) of every pixel's grey value.
Picture GreyPicture(const Picture& picture);

}  // namespace valto

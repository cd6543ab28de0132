#pragma once

#include "imaging/Pixel.h"

#include <cstdint>

namespace valto {

// The label colour code: object numbers 0, 1, 2, ... become the 24-bit
// colours in increasing order of V = red * 65536 + green * 256 + blue from
// V = 1, skipping every grey colour, so that a label colour can never be
// mistaken for a grey pixel of the picture.

// The largest label that has a colour; its colour is the interior mark.
inline constexpr std::int32_t MaxLabel = 16776958;

// A visited pixel that is not of the chosen grey value: everything that is
// not an object (or not a contour) in labelled and contour pictures.
inline constexpr std::uint32_t BackgroundMark = MakeColour(255, 255, 254);
// An object pixel that is not a contour pixel, while contours are drawn.
inline constexpr std::uint32_t InteriorMark = MakeColour(255, 255, 253);
// What the interior mark decodes to.
inline constexpr std::int32_t InteriorMarkLabel = MaxLabel;

struct LabelColour {
    std::int32_t value = -1;  // V, or -1 when the label has no colour
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;

    bool Ok() const { return value >= 0; }
    std::uint32_t Colour() const { return MakeColour(red, green, blue); }
};

// The colour of label L: V = L + 1 + trunc(trunc(L / 256) / 257), split into
// red = V div 65536, green = (V div 256) mod 256, blue = V mod 256. Label 0
// is (0, 0, 1), label 255 is (0, 1, 0), label 65791 is (1, 1, 0) and label
// 65792 is (1, 1, 2), since (1, 1, 1) is grey. Negative labels and labels
// above MaxLabel fail: value -1, components 0.
constexpr LabelColour EncodeLabel(std::int32_t label)
{
    if (label < 0 || label > MaxLabel)
        return {};
    const std::int32_t v = label + 1 + label / 256 / 257;
    return {v, v / 65536, (v / 256) % 256, v % 256};
}

// The label a colour was made from, or -1: any grey (the outside marker
// -1, -1, -1 included), the background mark and colours no label gives.
// DecodeLabel(0, 1, 1) is 256, DecodeLabel(10, 10, 10) and
// DecodeLabel(255, 255, 254) are -1, and the interior mark decodes to MaxLabel.
constexpr std::int32_t DecodeLabel(std::int32_t red, std::int32_t green, std::int32_t blue)
{
    if (red == green && green == blue)
        return -1;
    if (red == 255 && green == 255 && blue == 254)
        return -1;
    const std::int64_t v = std::int64_t{red} * 65536 + std::int64_t{green} * 256 + blue;
    if (v <= 0)
        return -1;
    // Below V lie floor(V / 65793) + 1 greys (V = 0 among them), and every
    // other value below V belongs to a smaller label.
    const std::int64_t label = v - 1 - v / 65793;
    if (label < 0 || label > MaxLabel || EncodeLabel(static_cast<std::int32_t>(label)).value != v)
        return -1;
    return static_cast<std::int32_t>(label);
}

// The label of a pixel of a picture, -1 outside it or where it carries none.
inline std::int32_t DecodeLabelAt(const Picture& picture, int x, int y)
{
    const PixelValues p = ReadPixel(picture, x, y);
    return DecodeLabel(p.red, p.green, p.blue);
}

}  // namespace valto

#pragma once

#include <cstddef>
#include <cstdint>

namespace valto {

// Row kernels of the labelling and contour routines, sixteen pixels at a
// time where the processor can.

// What a pixel is to the routines of one grey class c.
enum ClassOfPixel : std::uint8_t {
    OtherGreyPixel = 0,  // grey of another value
    ClassPixel = 1,  // grey c: an object pixel
    ColourPixel = 2,  // not grey
    InteriorColourPixel = 3,  // not grey, and the colour of the interior mark (255, 255, 253)
};

// The class of each of `width` pixels (red, green, blue bytes) of a row.
// A row 7, 9, (255, 255, 253), (1, 2, 3) with c = 7 gives 1, 0, 3, 2.
void ClassifyRow(const std::uint8_t* rgb, int width, int c, std::uint8_t* classes);

// Writes the pixels of a row that are not of the class as a labelled or
// contour picture shows them: other greys as the background mark (255, 255,
// 254), colours as they are (with `contours`, the interior mark's colour
// as the background mark, as the final pass of a contour picture leaves it).
// Pixels of the class are copied, for the caller to paint over.
void MarkRow(const std::uint8_t* rgb, const std::uint8_t* classes, int width, bool contours, std::uint8_t* out);

// Paints `count` pixels from `out` with the colour red + 256 green + 65536 blue.
void FillPixels(std::uint8_t* out, std::size_t count, std::uint32_t colour);

// The first x from `from` on where classes[x] is (or, with `wanted` false,
// is not) ClassPixel; `width` when there is none.
int FindClassPixel(const std::uint8_t* classes, int from, int width, bool wanted);

}  // namespace valto

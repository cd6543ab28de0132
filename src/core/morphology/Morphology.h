#pragma once

#include "imaging/Picture.h"
#include "morphology/StructuringElement.h"

#include <cstdint>

namespace valto {

// Mathematical morphology with a structuring element. Placing the element
// at (x, y) puts its origin cell there: cell (c, r) covers the pixel
// (x - ox + c, y - oy + r), and the element window is the W x H rectangle
// of those pixels. A pixel counts as white when its grey value is 255.
// Each operator works in place, keeps no state and reads the element only.

// Whether the element fits `picture` at (x, y): the window lies inside the
// picture and every cell other than 255 covers a pixel of exactly its grey
// value. A black pixel on the border never fits the 3 x 3 black element.
bool ElementFits(const Picture& picture, const StructuringElement& element, int x, int y);

// Unless the snapshot pixel (x, y) is pure white, paints every pixel that a
// cell other than 255 covers with `colour` in `picture`; covered positions
// outside the picture are skipped.
void StampElement(const Picture& snapshot, Picture& picture, const StructuringElement& element, int x, int y,
                  std::uint32_t colour);

// Every non-white pixel of the picture as it was at which the element does
// not fit stamps the element in white. A black 10 x 10 square eroded with
// the 3 x 3 black element centred at (1, 1) becomes a 6 x 6 square: its
// border pixels do not fit and each erases its 3 x 3 neighbourhood.
void Erode(Picture& picture, const StructuringElement& element);

// The same, stamping in black: the 10 x 10 square becomes 12 x 12.
void Dilate(Picture& picture, const StructuringElement& element);

// Erode, then Dilate (the 10 x 10 square becomes 8 x 8).
void Open(Picture& picture, const StructuringElement& element);

// Dilate, then Erode (the 10 x 10 square becomes 8 x 8).
void Close(Picture& picture, const StructuringElement& element);

// Ultimate erosion: sweeps in four orders in turn (rows top to bottom left
// to right; rows bottom to top right to left; columns left to right top to
// bottom; columns right to left bottom to top) until a sweep makes no step.
// At a non-white pixel of the sweep's snapshot where the element does not
// fit, a step erases the element's footprint (a white stamp) when the ring
// of pixels just outside the element window, read from the picture as
// changed so far in the sweep, holds a black pixel. Returns 0. With the
// 3 x 3 black element a black 10 x 10 square keeps its central 2 x 2 block
// after three sweeps, and an isolated black pixel survives.
int UltimateErode(Picture& picture, const StructuringElement& element);

}  // namespace valto

#pragma once

// Synthetic smears for the analysis tests: flat grey blocks and discs on a
// bright background, drawn so that the two 3 x 3 medians of the analysis
// leave them exactly as drawn, which makes their areas known in advance.
#include "imaging/Picture.h"
#include "morphology/StructuringElement.h"

#include <array>

namespace valto {

inline constexpr int SmearBackground = 200;
inline constexpr int SmearCell = 150;
inline constexpr int SmearNucleus = 60;

// A w x h block of `grey` with its top-left corner at (left, top) and each
// corner (top-left, top-right, bottom-left, bottom-right) cut by 1 pixel
// (the corner itself) or 3 (the corner and its two neighbours on the
// edges). Such a block is unchanged by the median, and its first-contour
// area is w x h minus the cut pixels.
inline void DrawBlock(Picture& picture, int left, int top, int w, int h, int grey,
                      std::array<int, 4> cuts = {1, 1, 1, 1})
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int cx = x < w / 2 ? x : w - 1 - x;  // distance from the nearer vertical edge
            const int cy = y < h / 2 ? y : h - 1 - y;
            const int corner = (y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1);
            const bool cut = cuts[static_cast<std::size_t>(corner)] == 1 ? (cx == 0 && cy == 0) : (cx + cy <= 1);
            if (!cut)
                picture.SetGrey(left + x, top + y, grey);
        }
}

// A filled digital disc of `grey`: the pixels within radius r + 0.5 of
// (cx, cy), cut off by the picture's edges.
inline void DrawDisc(Picture& picture, int cx, int cy, int r, int grey)
{
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
            const int px = cx + x;
            const int py = cy + y;
            if (x * x + y * y <= r * r + r && px >= 0 && py >= 0 && px < picture.Width() && py < picture.Height())
                picture.SetGrey(px, py, grey);
        }
}

// A picture of the background grey.
inline Picture SmearBackdrop(int width, int height)
{
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetGrey(x, y, SmearBackground);
    return picture;
}

}  // namespace valto

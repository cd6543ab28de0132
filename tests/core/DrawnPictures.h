#pragma once

// Pictures drawn from text rows and simple outlines, for the core and the
// window tests alike (no test framework needed).
#include "imaging/Picture.h"

#include <cstddef>
#include <string>
#include <vector>

namespace valto {

// A picture drawn with one character per pixel: '#' grey `ink`, anything
// else grey `paper`.
inline Picture DrawnGreys(const std::vector<std::string>& rows, int ink, int paper)
{
    Picture picture(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.SetGrey(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#' ? ink : paper);
    return picture;
}

// '#' black, anything else white: contour images and object masks are drawn this way.
inline Picture BlackOnWhite(const std::vector<std::string>& rows)
{
    return DrawnGreys(rows, 0, 255);
}

// The black outline of a square of `side` pixels with its top-left corner at (left, top).
inline void DrawSquareOutline(Picture& picture, int left, int top, int side)
{
    for (int i = 0; i < side; ++i) {
        picture.SetGrey(left + i, top, 0);
        picture.SetGrey(left + i, top + side - 1, 0);
        picture.SetGrey(left, top + i, 0);
        picture.SetGrey(left + side - 1, top + i, 0);
    }
}

// The black midpoint-circle outline of radius r centred at (cx, cy).
inline void DrawCircle(Picture& picture, int cx, int cy, int r)
{
    int x = r;
    int y = 0;
    int err = 1 - r;
    while (x >= y) {
        const int offsets[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (const auto& o : offsets)
            picture.SetGrey(cx + o[0], cy + o[1], 0);
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

}  // namespace valto

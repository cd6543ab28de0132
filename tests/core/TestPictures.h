#pragma once

// Small pictures for the core tests, and the grey values read back from them.
#include "DrawnPictures.h"
#include "imaging/Picture.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace valto {

// The colour of the grey pixel (g, g, g).
constexpr std::uint32_t Grey(int g)
{
    return MakeColour(g, g, g);
}

// A picture of one grey everywhere.
inline Picture FlatGrey(int width, int height, int grey)
{
    Picture picture(width, height);
    picture.Fill(Grey(grey));
    return picture;
}

// A grey picture of the given values in raster order, `width` to a row.
inline Picture GreyFrom(int width, int height, const std::vector<int>& values)
{
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetGrey(x, y, values[static_cast<std::size_t>(y * width + x)]);
    return picture;
}

// A picture of one row with the given grey values.
inline Picture GreyRow(const std::vector<int>& greys)
{
    return GreyFrom(static_cast<int>(greys.size()), 1, greys);
}

// The grey values of row y; a pixel that is not grey fails the test.
inline std::vector<int> GreysOfRow(const Picture& picture, int y)
{
    std::vector<int> greys;
    for (int x = 0; x < picture.Width(); ++x) {
        const PixelValues v = ReadPixel(picture, x, y);
        EXPECT_TRUE(v.red == v.green && v.green == v.blue) << "pixel " << x << ", " << y << " is not grey";
        greys.push_back(v.grey);
    }
    return greys;
}

// The grey values of every row in raster order; a pixel that is not grey fails the test.
inline std::vector<int> GreysOf(const Picture& picture)
{
    std::vector<int> greys;
    for (int y = 0; y < picture.Height(); ++y) {
        const std::vector<int> row = GreysOfRow(picture, y);
        greys.insert(greys.end(), row.begin(), row.end());
    }
    return greys;
}

// A colour picture of pseudo-random pixels, the same in every run for the same state.
inline Picture RandomPicture(int width, int height, std::uint32_t state)
{
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            picture.SetColour(x, y, state >> 8);
        }
    return picture;
}

}  // namespace valto

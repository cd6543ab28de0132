#pragma once

#include <QImage>

#include <cstdint>
#include <span>
#include <string>

namespace valto {

// Decodes a PNG file with libpng, whose errors come back to us per file
// instead of going to standard error ("libpng error: ..."): a file libpng
// refuses throws valto::Error, "x.png: broken PNG file, bad adaptive filter
// value". Every kind of PNG becomes an RGB or RGBA image of 8 or 16 bits
// per channel (palettes, low bit depths and a transparent colour expanded,
// grey turned into RGB), the values as the file holds them; gamma and
// colour profiles are not applied, as Qt's reader does not apply them.
// Pictures larger than Picture::MaxPixels are refused before their rows are
// allocated.
QImage DecodePng(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace valto

#pragma once

#include "imaging/Picture.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace valto {

// Windows bitmap files. Every depth (1, 4, 8, 16, 24 and 32 bits, the
// run-length encoded 4- and 8-bit forms, bit-field masks, top-down rows) is
// read into a 24-bit picture; pictures are always written as 24-bit files.
// A file that is not a bitmap, is truncated, is of an unsupported kind or
// declares more than Picture::MaxPixels pixels throws valto::Error with one
// line naming the file and the reason.

// Decodes the bytes of a bitmap file; `name` is what error texts call the file.
Picture DecodeBitmap(std::span<const std::uint8_t> bytes, const std::string& name);

// The bytes of the 24-bit bitmap file of a picture (bottom-up rows padded to
// four bytes, a 40-byte information header).
std::vector<std::uint8_t> EncodeBitmap(const Picture& picture);

// Reads the bitmap file at `path`.
Picture ReadBitmapFile(const std::string& path);

// Writes the picture as a 24-bit bitmap file at `path`, whole or not at all:
// the bytes go to a temporary file in the same folder, which then replaces
// `path`. An empty path or a folder that cannot be written throws.
void WriteBitmapFile(const std::string& path, const Picture& picture);

// Writes any bytes whole or not at all, as WriteBitmapFile does.
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace valto

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace valto {

// The same first picture of a TIFF file with uncompressed tiles, laid out
// again as one uncompressed strip, or nothing for any other file. Debian's
// libtiff (4.5.0) refuses uncompressed tiles whose size is not a multiple of
// 1024 bytes when it reads from memory ("Invalid tile byte count for tile
// 0. Expected 768, got 1024" for 16 x 16 RGB tiles), so Qt's reader gets the
// strip instead. Only tiles of whole bytes per sample, all samples of one
// size and interleaved (planar configuration 1), are laid out again; the
// copy keeps every other tag of the directory (orientation, photometric
// interpretation, extra samples) but those that point into other
// directories, which a picture's pixels never need.
std::optional<std::vector<std::uint8_t>> StrippedCopyOfTiledTiff(std::span<const std::uint8_t> bytes);

}  // namespace valto

#pragma once

#include "imaging/Picture.h"

#include <cstdint>
#include <functional>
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

// Reads the bitmap file at `path`. A path that is not a regular file (a
// folder, a named pipe, a device) is refused before anything is read; a
// file is read only as far as its header says, and one too short for the
// rows its header declares is refused before the picture is made. A read
// error names the file and the system's reason.
Picture ReadBitmapFile(const std::string& path);

// Reads the bitmap file at `path` one row at a time, for a job that needs
// each pixel once: `row(y, pixels)` gets every picture row y, decoded as the
// picture's rows are (three bytes a pixel: red, green, blue), in the order
// the file stores them (bottom-up files from the last row), the pixels only
// for the call.
// The file's pixels are never held whole, except in a run-length file, whose
// runs cross rows: that is decoded whole first. Checks and errors are those
// of ReadBitmapFile. Returns the picture's size.
struct BitmapSize {
    int width = 0;
    int height = 0;
};
BitmapSize ReadBitmapFileRows(const std::string& path,
                              const std::function<void(int, std::span<const std::uint8_t>)>& row);

// Refuses, as the writers below do, an output path that cannot name a
// picture file: an empty one, or one that names something other than a
// regular file (through its symbolic links).
void CheckOutputFile(const std::string& path);

// Where a save writes before the file gets its name: an unnamed file in the
// target's folder where the file system has them (nothing of it lasts if the
// program is killed), otherwise a hidden named file beside the target.
enum class SaveTemporary { UnnamedWherePossible, Named };

// Writes the picture as a 24-bit bitmap file at `path`, whole or not at all:
// the bytes go to a temporary file in the target's folder, which gets the
// name only when complete; a save that fails leaves the old file as it was.
// A symbolic link is written through (the link stays), a replaced file keeps
// its permission bits. An empty path, an output that is not a regular file
// or a folder that cannot be written throws. The rows are encoded straight
// into a small buffer that is written as it fills, so the file's bytes are
// never held whole.
void WriteBitmapFile(const std::string& path, const Picture& picture,
                     SaveTemporary temporary = SaveTemporary::UnnamedWherePossible);

// When a save's data and name reach the disk: before the save returns, or
// when the caller syncs the whole file system once after many saves
// (SyncFileSystemOf), which costs one flush instead of one per file. Either
// way the file is whole or absent under its name.
enum class SaveSync { Now, Later };

// Writes any bytes whole or not at all, as WriteBitmapFile does.
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         SaveTemporary temporary = SaveTemporary::UnnamedWherePossible,
                         SaveSync sync = SaveSync::Now);

// Puts everything written to the file system that holds `folder` on the
// disk; throws, naming the folder, when the system reports a failed write.
void SyncFileSystemOf(const std::string& folder);

}  // namespace valto

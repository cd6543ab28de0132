#pragma once

#include "imagefiles/FileStructure.h"

#include <string>

namespace valto {

// What a picture file is by its name and its first bytes, without any
// decoder: valto-cli tells a bitmap (read by the core's own reader) from the
// files Qt's readers decode before it loads them.

// What the name says the file is: ".png" a PNG file, ".jpg" or ".jpeg" a
// JPEG file, ".tif" or ".tiff" a TIFF file, ".bmp" a bitmap, in any letter
// case; any other name is Unknown.
PictureKind KindOfName(const std::string& name);

// "PNG", "JPEG", "TIFF", and "bitmap" for the other two kinds, for texts.
std::string KindText(PictureKind kind);

// True when ReadPictureFile reads `path` with the bitmap reader: its name
// is a bitmap's or of no picture kind and its first bytes are not those of
// a PNG, JPEG or TIFF file. The file is opened as the bitmap reader opens
// it, so a missing file or a folder fails here with the bitmap reader's
// own text ("x.bmp: no such file").
bool ReadsAsBitmap(const std::string& path);

}  // namespace valto

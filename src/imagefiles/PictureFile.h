#pragma once

#include "imaging/Picture.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class QImage;

namespace valto {

// The picture files the program opens: Windows bitmaps (our own reader, every
// depth), PNG, JPEG and TIFF (Qt's readers; 8 or 16 bits per channel, grey or
// colour, with or without alpha). What a file is comes from its first bytes,
// not from its name. Every file becomes the same 24-bit picture, so that a
// lossless PNG or TIFF of a bitmap gives exactly the bitmap's picture.
// Pictures are still saved as 24-bit bitmaps (WriteBitmapFile).

// The name endings of picture files, lower case: ".bmp", ".png", ".jpg",
// ".jpeg", ".tif", ".tiff". Folders are searched for these.
const std::vector<std::string>& PictureFileSuffixes();

// True when the name ends in one of PictureFileSuffixes, in any letter case
// ("smear.TIF" is one, "smear.tif.txt" is not).
bool HasPictureSuffix(const std::string& name);

// Decodes the bytes of a picture file; `name` is what error texts call it.
// A bitmap goes to DecodeBitmap. A PNG, JPEG or TIFF file is first walked
// through its structure, so that a truncated or broken file is refused with
// one line ("x.png: truncated PNG file, chunk IDAT ends after the file",
// "x.jpg: truncated JPEG file, no end-of-image marker") before Qt decodes it;
// a file Qt still cannot decode is "x.tif: broken TIFF file". A file of
// another kind: "x.gif: not a bitmap, PNG, JPEG or TIFF file" (a name that
// ends in ".bmp", or in no picture suffix, gets the bitmap reader's own
// "not a bitmap file"). Pictures larger than Picture::MaxPixels are refused
// before they are decoded.
Picture DecodePictureFile(std::span<const std::uint8_t> bytes, const std::string& name);

// Reads the picture file at `path`, with the rules of the bitmap reader: a
// path that is not a regular file is refused before anything is read
// ("x.png: is a folder, not a PNG file"), a read error names the file and
// the system's reason.
Picture ReadPictureFile(const std::string& path);

// Any QImage as the core's 24-bit picture:
// - 8 bits per channel or fewer (grey, palette, RGB) without alpha: Qt's
//   convertToFormat(Format_RGB888), which keeps every value;
// - 16 bits per channel: each channel v of 0..65535 becomes
//   (v x 255 + 32767) / 65535, the nearest 8-bit value, so that 257 x c
//   (a 16-bit copy of an 8-bit picture) gives c back;
// - alpha: the picture is laid over white, each channel
//   (c x a + 255 x (255 - a)) / 255 rounded to the nearest (at 16 bits:
//   computed from the 16-bit values, then rounded once to 8 bits), so a
//   transparent pixel is white and an opaque one keeps its colour.
Picture PictureFromImage(const QImage& image);

}  // namespace valto

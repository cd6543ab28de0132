#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace valto {

// The kinds of picture file, told by their first bytes.
enum class PictureKind { Unknown, Bitmap, Png, Jpeg, Tiff };

PictureKind KindOfPictureBytes(std::span<const std::uint8_t> bytes);

// The most scans a JPEG file may have.
inline constexpr std::size_t MaxJpegScans = 100;

// Walks the structure of a PNG, JPEG or TIFF file far enough to know that it
// is whole, before a decoder sees it (Qt's decoders print their own
// complaints and some, JPEG's, return a picture grey where the file ended):
// - PNG: every chunk lies inside the file with its checksum right, up to IEND;
// - JPEG: the markers from the start of the image to its end marker, through
//   every scan; at most MaxJpegScans scans, and each scan that codes the DC
//   values holds at least one bit for every block of the frame it covers
//   (a 966-byte file cannot hold an 8000 x 8000 picture);
// - TIFF: the first image's directory, the values its entries point to and
//   its strips or tiles lie inside the file.
// A failure throws valto::Error, "NAME: truncated PNG file, chunk IDAT ends
// after the file" for one.
// The bytes of one value of a TIFF field type (BYTE, SHORT, LONG, RATIONAL,
// ...); 0 for a type no reader knows.
std::size_t TiffTypeSize(std::uint32_t type);

void CheckPictureStructure(PictureKind kind, std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace valto

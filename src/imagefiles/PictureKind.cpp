/*
 * Sorts picture files by the ending of their names and, where that leaves the bitmap reader
 * possible, by up to eight first bytes, so that a reader can be chosen without decoding anything.
 */
#include "imagefiles/PictureKind.h"

#include "frame/InputFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <span>

namespace valto {
namespace {

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for a negative char, such
    // as a byte of an accented letter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size test comes first: without it the subtraction would wrap for a name shorter than the
    // ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

PictureKind KindOfName(const std::string& name)
{
    const std::string lower = Lower(name);
    if (EndsWith(lower, ".png"))
        return PictureKind::Png;
    if (EndsWith(lower, ".jpg") || EndsWith(lower, ".jpeg"))
        return PictureKind::Jpeg;
    if (EndsWith(lower, ".tif") || EndsWith(lower, ".tiff"))
        return PictureKind::Tiff;
    if (EndsWith(lower, ".bmp"))
        return PictureKind::Bitmap;
    return PictureKind::Unknown;
}

std::string KindText(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Png: return "PNG";
    case PictureKind::Jpeg: return "JPEG";
    case PictureKind::Tiff: return "TIFF";
    case PictureKind::Bitmap:
    case PictureKind::Unknown: break;
    }
    return "bitmap";
}

bool ReadsAsBitmap(const std::string& path)
{
    // A PNG, JPEG or TIFF name settles the answer without opening the file, so a missing "x.png"
    // gives false here, not an error.
    const PictureKind named = KindOfName(path);
    if (named != PictureKind::Bitmap && named != PictureKind::Unknown)
        return false;
    const InputFile file(path, "a bitmap file");
    std::array<std::uint8_t, 8> start{};
    const std::size_t got = file.Read(0, start.data(), start.size());
    // A file shorter than eight bytes is judged by the bytes it has, not by the zeros after them.
    const PictureKind kind = KindOfPictureBytes(std::span(start.data(), got));
    return kind == PictureKind::Bitmap || kind == PictureKind::Unknown;
}

}  // namespace valto

#include "imagefiles/PictureFile.h"

#include "frame/Error.h"
#include "frame/InputFile.h"
#include "imagefiles/DecoderMessages.h"
#include "imagefiles/FileStructure.h"
#include "imagefiles/PictureKind.h"
#include "imagefiles/PngFile.h"
#include "imagefiles/TiledTiff.h"
#include "imaging/BitmapFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

namespace valto {
namespace {

[[noreturn]] void Fail(const std::string& name, const std::string& reason)
{
    throw Error(name + ": " + reason);
}

const char* QtFormat(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Png: return "png";
    case PictureKind::Jpeg: return "jpeg";
    case PictureKind::Tiff: return "tiff";
    case PictureKind::Bitmap:
    case PictureKind::Unknown: break;
    }
    return "";
}

// Qt refuses, by default, pictures that need more than 256 MB decoded; ours
// are held to Picture::MaxPixels instead, at up to 8 bytes a pixel (16-bit
// channels with alpha). The limit is one for the process: set once.
void RaiseAllocationLimit()
{
    static std::once_flag once;
    // The division rounds down, so one megabyte is added; otherwise a picture of exactly MaxPixels
    // at 8 bytes a pixel could fall above the limit.
    std::call_once(once, [] {
        constexpr std::int64_t megabytes = Picture::MaxPixels * 8 / (1024 * 1024) + 1;
        QImageReader::setAllocationLimit(static_cast<int>(megabytes));
    });
}

std::uint8_t Over8(std::uint32_t c, std::uint32_t a)
{
    // Adding 127 before the division rounds to the nearest: c 100 with a 128 gives (12800 + 32385
    // + 127) / 255 = 177. With a 0 the result is 255 for every c, with a 255 it is c itself.
    return static_cast<std::uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
}

std::uint8_t Over16(std::uint64_t c, std::uint64_t a)
{
    // Laying over white and scaling to 8 bits share one division, so the value is rounded once.
    // The product reaches 65535 x 65535 x 255, about 1.1e12, hence the 64-bit types. Opaque c
    // 25700 gives 100.
    constexpr std::uint64_t whole = 65535ull * 65535ull;
    return static_cast<std::uint8_t>(((c * a + 65535 * (65535 - a)) * 255 + whole / 2) / whole);
}

Picture PictureOf(const QImage& image, const std::string& name)
{
    try {
        return PictureFromImage(image);
    } catch (const std::bad_alloc&) {
        Fail(name, "not enough memory for a picture of " + std::to_string(image.width()) + " x " +
                       std::to_string(image.height()) + " pixels");
    }
}

Picture QtPicture(std::span<const std::uint8_t> bytes, PictureKind kind, const std::string& name)
{
    RaiseAllocationLimit();
    const std::string what = KindText(kind) + " file";
    // The bytes stay where they are: the buffer reads them in place.
    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // What libjpeg and libtiff say while they read this picture, from its
    // header on, is this picture's, on this thread: a warning of libjpeg's is
    // damage it papered over (grey where the data ended, wrong blocks where
    // bytes changed), so the picture is refused with it rather than analysed.
    const DecoderMessages messages;
    const auto failOnMessages = [&]() {
        if (!messages.TiffErrors().empty())
            Fail(name, "broken " + what + ", " + messages.TiffErrors().front());
        if (!messages.Warnings().empty())
            Fail(name, "damaged " + what + ", " + messages.Warnings().front());
    };
    QImageReader reader(&buffer, QtFormat(kind));
    // A camera's picture is shown the way up its file says.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    failOnMessages();
    if (size.isValid() && std::int64_t{size.width()} * size.height() > Picture::MaxPixels)
        Fail(name, "picture too large, " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                       " pixels (at most " + std::to_string(Picture::MaxPixels) + ")");
    QImage image;
    // A TIFF file of several pictures gives its first.
    const bool read = reader.read(&image) && !image.isNull();
    failOnMessages();
    if (!read) {
        if (reader.error() == QImageReader::UnsupportedFormatError)
            Fail(name, "the " + what + " reader is not installed");
        Fail(name, "broken " + what);
    }
    return PictureOf(image, name);
}

}  // namespace

const std::vector<std::string>& PictureFileSuffixes()
{
    // KindOfName has its own list of these endings; a new one belongs in both.
    static const std::vector<std::string> suffixes = {".bmp", ".png", ".jpg", ".jpeg", ".tif", ".tiff"};
    return suffixes;
}

bool HasPictureSuffix(const std::string& name)
{
    return KindOfName(name) != PictureKind::Unknown;
}

Picture DecodePictureFile(std::span<const std::uint8_t> bytes, const std::string& name)
{
    const PictureKind kind = KindOfPictureBytes(bytes);
    if (kind == PictureKind::Bitmap)
        return DecodeBitmap(bytes, name);
    if (kind == PictureKind::Unknown) {
        const PictureKind named = KindOfName(name);
        if (named == PictureKind::Bitmap || named == PictureKind::Unknown)
            return DecodeBitmap(bytes, name);  // its own refusal: "not a bitmap file"
        if (bytes.empty())
            Fail(name, "empty " + KindText(named) + " file");
        Fail(name, "not a " + KindText(named) + " file");
    }
    CheckPictureStructure(kind, bytes, name);
    if (kind == PictureKind::Png)
        return PictureOf(DecodePng(bytes, name), name);
    if (kind == PictureKind::Tiff)
        if (const auto stripped = StrippedCopyOfTiledTiff(bytes))
            return QtPicture(*stripped, kind, name);
    return QtPicture(bytes, kind, name);
}

Picture ReadPictureFile(const std::string& path)
{
    const PictureKind named = KindOfName(path);
    if (named == PictureKind::Bitmap || named == PictureKind::Unknown) {
        // A PNG, JPEG or TIFF file under a bitmap's name is read whole.
        if (ReadsAsBitmap(path))
            return ReadBitmapFile(path);
        const InputFile file(path, "a bitmap file");
        return DecodePictureFile(file.ReadAll(), file.Name());
    }
    const InputFile file(path, "a " + KindText(named) + " file");
    return DecodePictureFile(file.ReadAll(), file.Name());
}

Picture PictureFromImage(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    if (!image.hasAlphaChannel() && image.depth() <= 32) {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        Picture picture = Picture::Uninitialised(width, height);
        // QImage pads its rows to a multiple of 4 bytes (5 pixels: 15 bytes in a row of 16), so
        // the rows are copied one at a time.
        for (int y = 0; y < height; ++y)
            std::memcpy(picture.Row(y), rgb.constScanLine(y), picture.RowBytes());
        return picture;
    }
    Picture picture = Picture::Uninitialised(width, height);
    if (image.depth() <= 32) {
        // ARGB32 holds colours not yet multiplied by alpha, as Over8 expects; the premultiplied
        // format would apply alpha twice.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            std::uint8_t* out = picture.Row(y);
            for (int x = 0; x < width; ++x, out += 3) {
                const std::uint32_t a = static_cast<std::uint32_t>(qAlpha(in[x]));
                out[0] = Over8(static_cast<std::uint32_t>(qRed(in[x])), a);
                out[1] = Over8(static_cast<std::uint32_t>(qGreen(in[x])), a);
                out[2] = Over8(static_cast<std::uint32_t>(qBlue(in[x])), a);
            }
        }
        return picture;
    }
    // Deeper channels (16 bits, or floating point) as 16-bit values, with
    // alpha 65535 where the picture has none.
    const QImage deep = image.convertToFormat(QImage::Format_RGBA64);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgba64*>(deep.constScanLine(y));
        std::uint8_t* out = picture.Row(y);
        for (int x = 0; x < width; ++x, out += 3) {
            const std::uint64_t a = in[x].alpha();
            out[0] = Over16(in[x].red(), a);
            out[1] = Over16(in[x].green(), a);
            out[2] = Over16(in[x].blue(), a);
        }
    }
    return picture;
}

}  // namespace valto

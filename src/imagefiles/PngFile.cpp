#include "imagefiles/PngFile.h"

#include "frame/Error.h"
#include "imagefiles/DecoderMessages.h"
#include "imaging/Picture.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace valto {
namespace {

// What the decoding gives back across libpng's longjmp: everything lives in
// the caller's frame, never in the frame of the setjmp.
struct Decoding {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    std::string error;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool tooLarge = false;
    QImage image;
    std::vector<png_bytep> rows;
};

[[noreturn]] void PngError(png_structp png, png_const_charp message)
{
    auto* decoding = static_cast<Decoding*>(png_get_error_ptr(png));
    decoding->error = message != nullptr ? message : "unknown error";
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp)
{
    // Warnings (an ancillary chunk libpng cannot use, a known wrong sRGB
    // profile) leave the picture whole; they are not printed.
}

void ReadBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* decoding = static_cast<Decoding*>(png_get_io_ptr(png));
    if (decoding->bytes.size() - decoding->at < count)
        png_error(png, "the file ends inside its data");
    std::memcpy(out, decoding->bytes.data() + decoding->at, count);
    decoding->at += count;
}

// Every libpng call of one picture. False with decoding->error set when
// libpng gave up; nothing with a destructor is made in this frame.
bool Decode(png_structp png, png_infop info, Decoding* decoding)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_read_fn(png, decoding, ReadBytes);
    png_read_info(png, info);
    decoding->width = png_get_image_width(png, info);
    decoding->height = png_get_image_height(png, info);
    if (std::int64_t{decoding->width} * decoding->height > Picture::MaxPixels) {
        decoding->tooLarge = true;
        return false;
    }
    png_set_expand(png);  // palette to RGB, 1, 2 and 4 bits to 8, a transparent colour to alpha
    png_set_gray_to_rgb(png);
    const bool deep = png_get_bit_depth(png, info) == 16;
    if (deep) {
        // QImage's 64-bit pixels are four native 16-bit words.
        if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
            png_set_swap(png);
        png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const bool alpha = png_get_channels(png, info) == 4;
    const QImage::Format format =
        deep ? QImage::Format_RGBA64 : (alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    decoding->image = QImage(static_cast<int>(decoding->width), static_cast<int>(decoding->height), format);
    if (decoding->image.isNull()) {
        decoding->error = "not enough memory";
        return false;
    }
    decoding->rows.resize(decoding->height);
    for (std::uint32_t y = 0; y < decoding->height; ++y)
        decoding->rows[y] = decoding->image.scanLine(static_cast<int>(y));
    png_read_image(png, decoding->rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

QImage DecodePng(std::span<const std::uint8_t> bytes, const std::string& name)
{
    Decoding decoding;
    decoding.bytes = bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoding, PngError, PngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw Error(name + ": not enough memory to read the PNG file");
    }
    // Our own limit stands for libpng's on the rows (1,000,000 x 1,000,000).
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    const bool decoded = Decode(png, info, &decoding);
    png_destroy_read_struct(&png, &info, nullptr);
    if (decoding.tooLarge)
        throw Error(name + ": picture too large, " + std::to_string(decoding.width) + " x " +
                    std::to_string(decoding.height) + " pixels (at most " + std::to_string(Picture::MaxPixels) + ")");
    if (!decoded)
        throw Error(name + ": broken PNG file, " + OneLine(decoding.error));
    return std::move(decoding.image);
}

}  // namespace valto

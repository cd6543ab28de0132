/*
 * Checks that picture files are decoded to the exact pixels expected, or refused with one exact
 * line of error. Most tests make their files in memory with Qt's writers, pass the bytes and a
 * name to DecodePictureFile, and compare the Picture or the text of the Error. The PNG helpers
 * find a chunk, change its fields and renew its checksum, so that a file can be broken in one
 * chosen place. One test goes through real files, for the rules that depend on the file system.
 */
#include "imagefiles/PictureFile.h"

#include "QtPictures.h"
#include "frame/Error.h"
#include "imaging/BitmapFile.h"

#include <QImageReader>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <span>
#include <unistd.h>

namespace valto {
namespace {

// Turns the expected failure into a string that can be compared. Only Error is caught, so an
// exception of another type escapes and fails the test, and a read that succeeds gives a text that
// matches no expected message.
std::string ErrorOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

std::string DecodeError(const std::vector<std::uint8_t>& bytes, const std::string& name)
{
    return ErrorOf([&] { (void)DecodePictureFile(bytes, name); });
}

// The greys wrap around at 256, so neighbouring pixels differ and a shifted or swapped row would
// show. For example, (9, 0) is 261 % 256 = 5.
Picture GreyPicture(int width, int height)
{
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetGrey(x, y, (x * 29 + y * 7) % 256);
    return picture;
}

// The QImage format Qt's reader gives for these bytes, to be sure that a
// file meant to hold 16-bit channels holds them.
QImage::Format StoredFormat(const std::vector<std::uint8_t>& bytes)
{
    // The array must outlive the buffer, which reads from it by pointer. imageFormat takes the
    // answer from the file's header without decoding the pixels.
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).imageFormat();
}

bool SixteenBitChannels(QImage::Format format)
{
    // Colour with 16-bit channels takes 64 bits a pixel in QImage. Grey is tested by name, because
    // its 16 bits a pixel are shared with packed formats of much narrower channels.
    return format == QImage::Format_Grayscale16 || QImage::toPixelFormat(format).bitsPerPixel() == 64;
}

// The CRC-32 that PNG uses, worked out bit by bit with the reflected polynomial. It starts from
// all ones and is inverted at the end, and both steps are needed to match the checksum stored in a
// file.
std::uint32_t Crc(std::span<const std::uint8_t> bytes)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) {
        c ^= byte;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// Overwrites four bytes in place, highest byte first, as PNG stores its numbers. The vector must
// already reach to at + 3. The value 20000 is 0x4E20 and becomes 00 00 4E 20.
void PutBigEndian(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

std::uint32_t GetBigEndian(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // The bytes are widened before the shift, since a byte of 128 or more shifted by 24 would not
    // fit in a signed int.
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// Where the chunk of this type starts (its length field) in a PNG file.
std::size_t FindChunk(const std::vector<std::uint8_t>& png, const std::string& type)
{
    // The first chunk follows the 8 bytes of the PNG signature.
    std::size_t at = 8;
    while (at + 8 <= png.size()) {
        if (std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                        png.begin() + static_cast<std::ptrdiff_t>(at + 8)) == type)
            return at;
        // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum. The length
        // counts the data alone, so the other 12 bytes are added.
        at += 12 + GetBigEndian(png, at);
    }
    throw std::runtime_error("no chunk " + type);
}

void FixChunkCrc(std::vector<std::uint8_t>& png, std::size_t chunk)
{
    const std::uint32_t length = GetBigEndian(png, chunk);
    // The checksum covers the type and the data but not the length field, and it is stored right
    // after the data. For a header chunk at 8 with 13 data bytes it lies at 29.
    PutBigEndian(png, chunk + 8 + length, Crc(std::span(png).subspan(chunk + 4, length + 4)));
}

TEST(PictureFile, LosslessFilesGiveTheBitmapsPictureExactly)
{
    // An odd width of 37 gives rows of 111 bytes, which QImage pads to 112. A reader that ignored
    // the padding would shift the rows after the first.
    const Picture colour = PatternPicture(37, 23);
    const Picture grey = GreyPicture(37, 23);
    struct Row {
        const char* name;
        QImage image;
        const char* format;
        Picture expected;
        bool sixteenBits;  // how Qt reads the file back
    };
    const Row rows[] = {
        {"PNG, 8-bit colour", ImageOf(colour), "png", colour, false},
        {"PNG, 16-bit colour", ImageOf(colour).convertToFormat(QImage::Format_RGBX64), "png", colour, true},
        {"PNG, 8-bit grey", ImageOf(grey).convertToFormat(QImage::Format_Grayscale8), "png", grey, false},
        {"PNG, 16-bit grey", ImageOf(grey).convertToFormat(QImage::Format_Grayscale16), "png", grey, true},
        {"PNG, opaque alpha", ImageOf(colour).convertToFormat(QImage::Format_ARGB32), "png", colour, false},
        {"TIFF, 8-bit colour", ImageOf(colour), "tiff", colour, false},
        {"TIFF, 16-bit colour", ImageOf(colour).convertToFormat(QImage::Format_RGBX64), "tiff", colour, true},
        {"TIFF, 8-bit grey", ImageOf(grey).convertToFormat(QImage::Format_Grayscale8), "tiff", grey, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::uint8_t> bytes = EncodeWithQt(row.image, row.format);
        // Checks the test file itself first. If Qt had stored a 16-bit row with 8 bits, the
        // comparison below would pass without the narrowing being tried.
        EXPECT_EQ(SixteenBitChannels(StoredFormat(bytes)), row.sixteenBits);
        // The name has no suffix, so the format can only come from the bytes. Widening to 16 bits
        // multiplies a value by 257, and the rounding back must undo that exactly.
        EXPECT_TRUE(DecodePictureFile(bytes, "x") == row.expected);
    }
}

TEST(PictureFile, SixteenBitChannelsAreRoundedToTheNearestEightBitValue)
{
    // The values sit on both sides of a rounding step of 257. 128 / 257 is 0.498 and goes to 0,
    // while 129 / 257 is 0.502 and goes to 1, where keeping just the high byte would give 0.
    const std::vector<int> wide = {0, 128, 129, 32767, 32768, 257 * 100, 65535};
    const std::vector<int> expected = {0, 0, 1, 127, 128, 100, 255};
    QImage image(static_cast<int>(wide.size()), 1, QImage::Format_Grayscale16);
    for (std::size_t x = 0; x < wide.size(); ++x)
        reinterpret_cast<std::uint16_t*>(image.scanLine(0))[x] = static_cast<std::uint16_t>(wide[x]);
    const Picture picture = DecodePictureFile(EncodeWithQt(image, "png"), "grey16.png");
    for (std::size_t x = 0; x < wide.size(); ++x) {
        SCOPED_TRACE(wide[x]);
        // Multiplying by 0x010101 repeats the grey in the three channels, so 100 becomes 0x646464.
        EXPECT_EQ(picture.Colour(static_cast<int>(x), 0), static_cast<std::uint32_t>(expected[x] * 0x010101));
    }
}

TEST(PictureFile, AlphaIsLaidOverWhite)
{
    struct Row {
        const char* name;
        int r, g, b, a;
        int er, eg, eb;
    };
    // Over white, a channel c with alpha a becomes c * a / 255 + 255 - a. Half red is 255 + 127
    // scaled to 128 + 127 = 255 in red, and 0 + 127 = 127 in green and blue.
    const Row rows[] = {
        {"opaque keeps its colour", 10, 20, 30, 255, 10, 20, 30},
        {"transparent is white", 10, 20, 30, 0, 255, 255, 255},
        {"half black is mid grey", 0, 0, 0, 128, 127, 127, 127},
        {"half red", 255, 0, 0, 128, 255, 127, 127},
        {"a quarter of blue", 0, 0, 255, 64, 191, 191, 255},
    };
    for (const bool deep : {false, true}) {
        // This format keeps colour and alpha apart, so the fully transparent pixel still carries
        // 10, 20, 30 and the test can show that this colour has no effect.
        QImage image(static_cast<int>(std::size(rows)), 1, QImage::Format_ARGB32);
        for (std::size_t x = 0; x < std::size(rows); ++x)
            image.setPixel(static_cast<int>(x), 0, qRgba(rows[x].r, rows[x].g, rows[x].b, rows[x].a));
        if (deep)
            image = image.convertToFormat(QImage::Format_RGBA64);
        const std::vector<std::uint8_t> bytes = EncodeWithQt(image, "png");
        ASSERT_EQ(SixteenBitChannels(StoredFormat(bytes)), deep);
        const Picture picture = DecodePictureFile(bytes, "alpha.png");
        for (std::size_t x = 0; x < std::size(rows); ++x) {
            SCOPED_TRACE(std::string(rows[x].name) + (deep ? ", 16 bits" : ", 8 bits"));
            // Pixels are three bytes each, in the order red, green, blue.
            const std::uint8_t* p = picture.Row(0) + 3 * x;
            EXPECT_EQ(p[0], rows[x].er);
            EXPECT_EQ(p[1], rows[x].eg);
            EXPECT_EQ(p[2], rows[x].eb);
        }
    }
}

TEST(PictureFile, JpegGivesThePictureWithinItsLoss)
{
    const Picture grey = GreyPicture(64, 48);
    const Picture picture = DecodePictureFile(EncodeWithQt(ImageOf(grey), "jpeg", 95), "x.jpg");
    ASSERT_EQ(picture.Width(), 64);
    ASSERT_EQ(picture.Height(), 48);
    double error = 0;
    // JPEG changes single pixels, so the mean difference is limited instead of each one. One
    // channel is enough to compare, as the source is grey.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            error += std::abs(static_cast<int>(picture.Row(y)[3 * x]) - static_cast<int>(grey.Row(y)[3 * x]));
    EXPECT_LT(error / (64 * 48), 4.0);
}

TEST(PictureFile, WhatAFileIsComesFromItsBytes)
{
    const Picture colour = PatternPicture(9, 7);
    // Each name contradicts or omits the real format, and the pixels must still come out exactly.
    EXPECT_TRUE(DecodePictureFile(EncodeWithQt(ImageOf(colour), "png"), "camera.bmp") == colour);
    EXPECT_TRUE(DecodePictureFile(EncodeBitmap(colour), "renamed.png") == colour);
    EXPECT_TRUE(DecodePictureFile(EncodeWithQt(ImageOf(colour), "tiff"), "no-suffix") == colour);
}

TEST(PictureFile, BrokenFilesAreRefusedWithOneLine)
{
    const QImage image = ImageOf(PatternPicture(120, 80));
    const std::vector<std::uint8_t> png = EncodeWithQt(image, "png");
    const std::vector<std::uint8_t> jpeg = EncodeWithQt(image, "jpeg");
    const std::vector<std::uint8_t> tiff = EncodeWithQt(image, "tiff");
    // Keeps the first `size` bytes, so `size` must not exceed the length of the file.
    const auto cut = [](const std::vector<std::uint8_t>& bytes, std::size_t size) {
        return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    };
    std::vector<std::uint8_t> badChecksum = png;
    // The first 8 bytes of the chunk are length and type, so this flips bits in data byte 12 and
    // leaves the stored checksum wrong.
    badChecksum[FindChunk(png, "IDAT") + 20] ^= 0x55;
    // Broken compressed data under a right checksum: only the decoder sees it.
    std::vector<std::uint8_t> badData = badChecksum;
    FixChunkCrc(badData, FindChunk(badData, "IDAT"));
    std::vector<std::uint8_t> huge = png;
    // The header chunk's data begins at 16 with the width, followed by the height at 20. The
    // renewed checksum leaves the size as the only thing wrong: 400000000 pixels against a limit
    // of 100000000.
    PutBigEndian(huge, 16, 20000);
    PutBigEndian(huge, 20, 20000);
    FixChunkCrc(huge, 8);
    const std::string text = "not a picture at all";
    const std::vector<std::uint8_t> words(text.begin(), text.end());

    struct Row {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string file;
        std::string error;
    };
    // The cuts follow the PNG layout: the end chunk is 12 bytes, and 8 + 25 + 3 keeps the
    // signature, the header chunk and 3 bytes of the next one. Where the bytes match no known
    // format, the suffix in any case decides which format the message names, and an unknown suffix
    // counts as a bitmap.
    const Row rows[] = {
        {"PNG cut in half", cut(png, png.size() / 2), "x.png",
         "x.png: truncated PNG file, chunk IDAT ends after the file"},
        {"PNG without its end", cut(png, png.size() - 12), "x.png", "x.png: truncated PNG file, no IEND chunk"},
        {"PNG cut in a chunk header", cut(png, 8 + 25 + 3), "x.png", "x.png: truncated PNG file, in a chunk header"},
        {"PNG with a bad checksum", badChecksum, "x.png", "x.png: broken PNG file, bad checksum in chunk IDAT"},
        {"PNG with broken data", badData, "x.png", "x.png: broken PNG file"},
        {"PNG too large", huge, "x.png", "x.png: picture too large, 20000 x 20000 pixels (at most 100000000)"},
        {"JPEG cut", cut(jpeg, jpeg.size() * 3 / 5), "x.jpg", "x.jpg: truncated JPEG file, no end-of-image marker"},
        {"JPEG of its header only", cut(jpeg, 3), "x.jpg", "x.jpg: truncated JPEG file, no end-of-image marker"},
        {"TIFF cut", cut(tiff, tiff.size() / 2), "x.tif",
         "x.tif: truncated TIFF file, its first directory lies after the file"},
        {"TIFF header only", cut(tiff, 6), "x.tif", "x.tif: truncated TIFF file, in its header"},
        {"words named PNG", words, "x.png", "x.png: not a PNG file"},
        {"words named TIFF", words, "x.TIFF", "x.TIFF: not a TIFF file"},
        {"an empty JPEG", {}, "x.jpeg", "x.jpeg: empty JPEG file"},
        {"words named bitmap", words, "x.bmp", "x.bmp: not a bitmap file"},
        {"words of another name", words, "x.gif", "x.gif: not a bitmap file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DecodeError(row.bytes, row.file), row.error);
    }
}

TEST(PictureFile, ReadingKeepsTheRulesOfInputFiles)
{
    // The process number keeps test runs at the same time apart, and the removal clears what an
    // aborted run with the same number may have left.
    const auto folder = std::filesystem::temp_directory_path() / ("valto-picturefile-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // Creates the outer folder too, and inside it a folder whose name looks like a picture.
    std::filesystem::create_directories(folder / "folder.png");
    const Picture colour = PatternPicture(11, 5);
    WriteBytes(folder / "smear.PNG", EncodeWithQt(ImageOf(colour), "png"));
    WriteBitmapFile((folder / "smear.bmp").string(), colour);

    EXPECT_TRUE(ReadPictureFile((folder / "smear.PNG").string()) == colour);
    EXPECT_TRUE(ReadPictureFile((folder / "smear.bmp").string()) == colour);
    const std::string at = folder.string() + "/";
    EXPECT_EQ(ErrorOf([&] { (void)ReadPictureFile(at + "folder.png"); }),
              at + "folder.png: is a folder, not a PNG file");
    EXPECT_EQ(ErrorOf([&] { (void)ReadPictureFile(at + "gone.tif"); }), at + "gone.tif: no such file");
    // Reading this device would never end, so it has to be refused for what it is and not for its
    // content.
    EXPECT_EQ(ErrorOf([] { (void)ReadPictureFile("/dev/zero"); }), "/dev/zero: is a device, not a bitmap file");
    std::filesystem::remove_all(folder);
}

TEST(PictureFile, PictureSuffixesInAnyCase)
{
    // Only the last suffix counts, and it needs its dot: "a.png.txt" and a bare "png" are both
    // turned down.
    const std::pair<const char*, bool> rows[] = {
        {"a.bmp", true},  {"a.PNG", true},  {"a.jpg", true},      {"a.JPeg", true}, {"a.tif", true},
        {"a.tiff", true}, {"a.gif", false}, {"a.png.txt", false}, {"png", false},   {"a.tif~", false},
    };
    for (const auto& [name, expected] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(HasPictureSuffix(name), expected);
    }
}

}  // namespace
}  // namespace valto

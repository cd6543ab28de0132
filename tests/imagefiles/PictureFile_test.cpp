/*
 * Checks how picture files are decoded, from bytes in memory and from disk: exact pixels for
 * lossless formats, rounding of 16-bit channels, alpha, and a one-line reason for a broken file.
 * Several tests encode a good file with Qt, damage it at a computed offset and compare the text of
 * the resulting Error, which ErrorOf and DecodeError turn into a string. Where an image library
 * might print by itself, StandardErrorOf wraps the call and the test expects silence. Checksums
 * are repaired after an edit when a later stage of decoding is the one that should fail.
 */
#include "imagefiles/PictureFile.h"

#include "QtPictures.h"
#include "frame/Error.h"
#include "imagefiles/FileStructure.h"
#include "imaging/BitmapFile.h"

#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <span>
#include <unistd.h>

namespace valto {
namespace {

// Turns the outcome of a read into text, so that success and failure can be compared alike: "(no
// error)" stands for a normal return. Exceptions of other types pass through and fail the test.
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
    // The decoded picture is dropped on purpose; the tests that use this look at the message,
    // which starts with the name given here.
    return ErrorOf([&] { (void)DecodePictureFile(bytes, name); });
}

Picture GreyPicture(int width, int height)
{
    Picture picture(width, height);
    // Neighbours differ by 29 across and 7 down, and the values wrap at 256: x = 9, y = 0 gives
    // 261 and so 5.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetGrey(x, y, (x * 29 + y * 7) % 256);
    return picture;
}

// The QImage format Qt's reader gives for these bytes, to be sure that a
// file meant to hold 16-bit channels holds them.
QImage::Format StoredFormat(const std::vector<std::uint8_t>& bytes)
{
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).imageFormat();
}

bool SixteenBitChannels(QImage::Format format)
{
    // Grayscale16 has one channel and 16 bits a pixel, so the test for four channels of 16 bits,
    // 64 in all, would miss it.
    return format == QImage::Format_Grayscale16 || QImage::toPixelFormat(format).bitsPerPixel() == 64;
}

TEST(PictureFile, LosslessFilesGiveTheBitmapsPictureExactly)
{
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
        // Guards the table itself: if the encoder had stored 8 bits, a 16-bit row would pass
        // without ever reaching the conversion from 16 bits.
        EXPECT_EQ(SixteenBitChannels(StoredFormat(bytes)), row.sixteenBits);
        // The name "x" has no suffix, so the format has to be found from the bytes.
        EXPECT_TRUE(DecodePictureFile(bytes, "x") == row.expected);
    }
}

TEST(PictureFile, SixteenBitChannelsAreRoundedToTheNearestEightBitValue)
{
    // An 8-bit value v corresponds to 257 * v in 16 bits, so the result is the wide value divided
    // by 257 and rounded. 128 / 257 is 0.498 and gives 0, 129 / 257 is 0.502 and gives 1; 32767
    // and 32768 lie in the same way on both sides of 127.5. Dropping the low byte would give 0 for
    // 129.
    const std::vector<int> wide = {0, 128, 129, 32767, 32768, 257 * 100, 65535};
    const std::vector<int> expected = {0, 0, 1, 127, 128, 100, 255};
    QImage image(static_cast<int>(wide.size()), 1, QImage::Format_Grayscale16);
    for (std::size_t x = 0; x < wide.size(); ++x)
        reinterpret_cast<std::uint16_t*>(image.scanLine(0))[x] = static_cast<std::uint16_t>(wide[x]);
    const Picture picture = DecodePictureFile(EncodeWithQt(image, "png"), "grey16.png");
    for (std::size_t x = 0; x < wide.size(); ++x) {
        SCOPED_TRACE(wide[x]);
        // Multiplying by 0x010101 repeats the grey in all three channels: 100 becomes 0x646464.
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
    // Each expected channel is (c * a + 255 * (255 - a)) / 255. Black at alpha 128 gives 255 * 127
    // / 255 = 127; blue at alpha 64 keeps 255 in its own channel and gets 191 in the other two.
    // The transparent row stores a colour that must not show through.
    const Row rows[] = {
        {"opaque keeps its colour", 10, 20, 30, 255, 10, 20, 30},
        {"transparent is white", 10, 20, 30, 0, 255, 255, 255},
        {"half black is mid grey", 0, 0, 0, 128, 127, 127, 127},
        {"half red", 255, 0, 0, 128, 255, 127, 127},
        {"a quarter of blue", 0, 0, 255, 64, 191, 191, 255},
    };
    for (const bool deep : {false, true}) {
        // ARGB32 is not premultiplied, so the colour of a pixel with alpha 0 survives until it is
        // encoded.
        QImage image(static_cast<int>(std::size(rows)), 1, QImage::Format_ARGB32);
        for (std::size_t x = 0; x < std::size(rows); ++x)
            image.setPixel(static_cast<int>(x), 0, qRgba(rows[x].r, rows[x].g, rows[x].b, rows[x].a));
        if (deep)
            image = image.convertToFormat(QImage::Format_RGBA64);
        const std::vector<std::uint8_t> bytes = EncodeWithQt(image, "png");
        // Without 16-bit channels in the file the second pass would merely repeat the first.
        ASSERT_EQ(SixteenBitChannels(StoredFormat(bytes)), deep);
        const Picture picture = DecodePictureFile(bytes, "alpha.png");
        for (std::size_t x = 0; x < std::size(rows); ++x) {
            SCOPED_TRACE(std::string(rows[x].name) + (deep ? ", 16 bits" : ", 8 bits"));
            // A row holds three bytes a pixel, in the order red, green, blue.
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
    // The sizes are asserted because the loops below index both pictures up to 64 x 48.
    ASSERT_EQ(picture.Width(), 64);
    ASSERT_EQ(picture.Height(), 48);
    // Compares the red channel, which stands for all three in the grey original, and allows a mean
    // difference below 4 levels. Single pixels may be further off, since the pattern has sharp
    // jumps where it wraps.
    double error = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            error += std::abs(static_cast<int>(picture.Row(y)[3 * x]) - static_cast<int>(grey.Row(y)[3 * x]));
    EXPECT_LT(error / (64 * 48), 4.0);
}

TEST(PictureFile, WhatAFileIsComesFromItsBytes)
{
    const Picture colour = PatternPicture(9, 7);
    // In these three cases the suffix is wrong or absent: a PNG called .bmp, a bitmap called .png
    // and a TIFF without a suffix.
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
    // Copies the first `size` bytes; size must not exceed the length of the input.
    const auto cut = [](const std::vector<std::uint8_t>& bytes, std::size_t size) {
        return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    };
    std::vector<std::uint8_t> badChecksum = png;
    // FindChunk gives the offset of the chunk's length field. The data begins 8 bytes later, so
    // this changes byte 12 of the compressed data and leaves the stored checksum as it was.
    badChecksum[FindChunk(png, "IDAT") + 20] ^= 0x55;
    // Broken compressed data under a right checksum: only the decoder sees it.
    std::vector<std::uint8_t> badData = badChecksum;
    FixChunkCrc(badData, FindChunk(badData, "IDAT"));
    std::vector<std::uint8_t> huge = png;
    // After the 8 signature bytes come the length and type of IHDR, so the width is at 16 and the
    // height at 20. The checksum of the chunk at 8 is then repaired, which leaves the size as the
    // reason for refusal: 400,000,000 pixels against the limit of 100,000,000.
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
    // The cuts follow the layout of the formats. IEND has no data and takes 12 bytes, so dropping
    // 12 removes it whole. 8 + 25 + 3 keeps the signature, the IHDR chunk and 3 of the 8 bytes
    // that head the next chunk. A TIFF header has 8 bytes, of which 6 remain. For bytes of no
    // known kind the suffix decides which format the message names, in either case of letters, and
    // another suffix such as .gif falls back to the bitmap.
    const Row rows[] = {
        {"PNG cut in half", cut(png, png.size() / 2), "x.png",
         "x.png: truncated PNG file, chunk IDAT ends after the file"},
        {"PNG without its end", cut(png, png.size() - 12), "x.png", "x.png: truncated PNG file, no IEND chunk"},
        {"PNG cut in a chunk header", cut(png, 8 + 25 + 3), "x.png", "x.png: truncated PNG file, in a chunk header"},
        {"PNG with a bad checksum", badChecksum, "x.png", "x.png: broken PNG file, bad checksum in chunk IDAT"},
        {"PNG with broken data", badData, "x.png", "x.png: broken PNG file, IDAT: invalid literal/lengths set"},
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

// What a call writes to standard error (fd 2), which is kept meanwhile.
std::string StandardErrorOf(const std::function<void()>& call)
{
    // Text buffered before the call must leave through the real standard error, or it would be
    // counted as output of the call.
    std::fflush(stderr);
    // A writable array, because mkstemp replaces the X characters in place.
    char name[] = "/tmp/valto-stderr-XXXXXX";
    const int file = ::mkstemp(name);
    // The redirection is done on the descriptor, so that output of C libraries is caught too. The
    // duplicate keeps the original target for the restore.
    const int saved = ::dup(2);
    ::dup2(file, 2);
    // The call must return normally, because the restore below is plain code after it. The callers
    // here pass functions that turn an Error into text first.
    call();
    // Flushed while descriptor 2 still points to the file; after the restore the rest of the text
    // would go to the real standard error.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::string text;
    char buffer[4096];
    ::lseek(file, 0, SEEK_SET);
    // Reads until the end of the file or an error. The seek before it is needed because duplicated
    // descriptors share one offset, which the writes have moved to the end.
    for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(file);
    ::unlink(name);
    return text;
}

// The parts are views and have to stay valid for the length of the call; the result is a copy of
// its own.
std::vector<std::uint8_t> Joined(std::initializer_list<std::span<const std::uint8_t>> parts)
{
    std::vector<std::uint8_t> joined;
    for (const auto part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// Where each scan (its SOS marker) starts in a JPEG file.
std::vector<std::size_t> ScanStarts(const std::vector<std::uint8_t>& jpeg)
{
    std::vector<std::size_t> starts;
    // In compressed data a 0xFF byte is followed by a stuffed zero or a restart marker, so the
    // pair 0xFF 0xDA is not met inside a scan. Writing i + 1 < size() also keeps an empty file
    // from wrapping the bound.
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            starts.push_back(i);
    return starts;
}

// A damaged JPEG is refused with libjpeg's own reason, never analysed as
// the picture libjpeg makes up (grey where data ended, wrong blocks where
// bytes changed); a frame far larger than the data is refused before it is
// decoded, and so is a file of more scans than any encoder writes.
TEST(PictureFile, DamagedJpegFilesAreRefusedInOneLine)
{
    const QImage image = ImageOf(PatternPicture(160, 120));
    const std::vector<std::uint8_t> jpeg = EncodeWithQt(image, "jpeg", 90);
    // The header of a scan with three components has 14 bytes: 2 for the marker, 2 for the length,
    // 1 for the count, 3 x 2 for the components and 3 for the spectral parameters.
    const std::size_t scan = ScanStarts(jpeg).front() + 14;  // after a colour scan's header
    const std::span<const std::uint8_t> whole(jpeg);
    const std::vector<std::uint8_t> end = {0xFF, 0xD9};

    // Keeps the headers and two fifths of the bytes after them. With the end marker put back, the
    // check for a missing marker finds nothing, and libjpeg has to notice the loss.
    const std::vector<std::uint8_t> cut = Joined({whole.first(scan + (jpeg.size() - scan) * 2 / 5), end});
    std::vector<std::uint8_t> flipped = jpeg;
    // Changes up to 20 bytes, 17 apart, from the middle of the scan on. Bytes of 0xFF and 0x00 are
    // skipped so that existing markers and stuffed zeros stay intact.
    for (std::size_t i = 0; i < 20; ++i) {
        std::uint8_t& byte = flipped[scan + (jpeg.size() - scan) / 2 + i * 17];
        if (byte != 0xFF && byte != 0x00)
            byte ^= 0x21;
    }
    // The frame header (SOF0) declares 8000 x 8000 pixels.
    std::vector<std::uint8_t> huge = jpeg;
    // The pattern searched for is the single byte 0xFF, the first half of the end marker, so the
    // search stops at the first marker of the file.
    const std::size_t frame =
        static_cast<std::size_t>(std::search(huge.begin(), huge.end(), end.begin(), end.begin() + 1) - huge.begin());
    std::size_t sof = frame;
    while (!(huge[sof] == 0xFF && huge[sof + 1] == 0xC0))
        ++sof;
    // After the marker come two length bytes and one for the precision, so the height is at 5 and
    // the width at 7, high byte first: 8000 is 0x1F40, stored as 0x1F and 0x40.
    for (const std::size_t at : {sof + 5, sof + 7}) {
        huge[at] = 8000 >> 8;
        huge[at + 1] = 8000 & 0xFF;
    }

    // A progressive file with its last scan repeated up to N scans in all.
    QByteArray progressiveBytes;
    {
        QBuffer buffer(&progressiveBytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        // Progressive writing spreads the picture over several scans, which gives withScans a last
        // scan to repeat.
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(image));
    }
    const std::vector<std::uint8_t> progressive(progressiveBytes.begin(), progressiveBytes.end());
    const std::vector<std::size_t> scans = ScanStarts(progressive);
    ASSERT_GT(scans.size(), 2u);
    // Takes off the two bytes of the end marker, appends the last scan until there are `total`,
    // then puts the marker back. Starting from 10 scans, a total of 101 would append 91 copies; a
    // total not above the present number leaves the file as it is.
    const auto withScans = [&](std::size_t total) {
        const std::span<const std::uint8_t> p(progressive);
        std::vector<std::uint8_t> bytes(p.begin(), p.end() - 2);
        const auto last = p.subspan(scans.back(), p.size() - 2 - scans.back());
        for (std::size_t n = scans.size(); n < total; ++n)
            bytes.insert(bytes.end(), last.begin(), last.end());
        bytes.insert(bytes.end(), end.begin(), end.end());
        return bytes;
    };

    struct Row {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string error;  // the start of the line
    };
    // The least size of the huge frame is worked out from its blocks of 8 x 8: 1000 x 1000 of grey
    // and 500 x 500 for each of two colour planes make 1,500,000 bits, which is 187,500 bytes. The
    // scan's own size leaves out its header and the two bytes of the end marker.
    const Row rows[] = {
        {"cut at 40 % with its end marker put back", cut,
         "x.jpg: damaged JPEG file, Corrupt JPEG data: premature end of data segment"},
        {"20 scan bytes changed", flipped, "x.jpg: damaged JPEG file, Corrupt JPEG data: "},
        // Qt's writer halves the colour planes both ways: 1,000,000 blocks of
        // grey and 250,000 of each colour, a bit each at least.
        {"a frame of 8000 x 8000 pixels declared", huge,
         "x.jpg: truncated JPEG file, a scan of " + std::to_string(jpeg.size() - scan - 2) +
             " bytes for a frame of 8000 x 8000 pixels (at least 187500)"},
        {"101 scans", withScans(101), "x.jpg: broken JPEG file, more than 100 scans"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        EXPECT_EQ(StandardErrorOf([&] { error = DecodeError(row.bytes, "x.jpg"); }), "");
        // Compares the start of the line, since the rest of libjpeg's text may depend on the
        // bytes; the whole line is printed on failure.
        EXPECT_EQ(error.substr(0, row.error.size()), row.error) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // At the limit and just under it the count is no reason: these repeated
    // scans are refused for what libjpeg says of them.
    for (const std::size_t total : {std::size_t{99}, MaxJpegScans}) {
        SCOPED_TRACE(total);
        EXPECT_EQ(DecodeError(withScans(total), "x.jpg").find("scans"), std::string::npos);
    }
    // Both undamaged files decode, so the refusals above come from the damage and not from the way
    // the files were made.
    EXPECT_EQ(DecodeError(progressive, "x.jpg"), "(no error)");
    EXPECT_EQ(DecodeError(jpeg, "x.jpg"), "(no error)");
}

// libpng's and libtiff's failures come back as the reason of one line, and
// nothing of theirs reaches standard error.
TEST(PictureFile, LibraryFailuresAreTheReasonOfOneLine)
{
    const QImage image = ImageOf(PatternPicture(40, 30));
    // A PNG whose first row has the filter type 7 (there are five), its
    // data compressed again and its checksum right.
    std::vector<std::uint8_t> badFilter = EncodeWithQt(image, "png");
    {
        const std::size_t idat = FindChunk(badFilter, "IDAT");
        const std::uint32_t length = GetBigEndian(badFilter, idat);
        // qUncompress wants the unpacked size as four big-endian bytes before the zlib stream, and
        // a PNG doesn't store them. Each of the 30 rows has one filter byte and 40 x 3 colour
        // bytes, so the size is 3630, or 00 00 0E 2E.
        QByteArray zlib(4, '\0');
        const std::uint32_t raw = 30 * (1 + 40 * 3);
        for (int i = 0; i < 4; ++i)
            zlib[i] = static_cast<char>(raw >> (24 - 8 * i));
        zlib.append(reinterpret_cast<const char*>(badFilter.data() + idat + 8), length);
        QByteArray rows = qUncompress(zlib);
        // Holds if the picture was written as 8-bit RGB with its whole stream in this one IDAT
        // chunk; otherwise the edit below would not hit a filter byte.
        ASSERT_EQ(rows.size(), static_cast<qsizetype>(raw));
        rows[0] = 7;
        // qCompress puts the same four size bytes in front, and they have to go before the stream
        // is put in a PNG.
        const QByteArray packed = qCompress(rows).mid(4);
        // A chunk takes 12 bytes besides its data: the length, the type and the checksum, four
        // each.
        std::vector<std::uint8_t> chunk(12 + static_cast<std::size_t>(packed.size()));
        PutBigEndian(chunk, 0, static_cast<std::uint32_t>(packed.size()));
        std::memcpy(chunk.data() + 4, "IDAT", 4);
        std::memcpy(chunk.data() + 8, packed.data(), static_cast<std::size_t>(packed.size()));
        FixChunkCrc(chunk, 0);
        // The old chunk is taken out and the new one put in at the same offset, because the
        // repacked data may differ in length.
        badFilter.erase(badFilter.begin() + static_cast<std::ptrdiff_t>(idat),
                        badFilter.begin() + static_cast<std::ptrdiff_t>(idat + 12 + length));
        badFilter.insert(badFilter.begin() + static_cast<std::ptrdiff_t>(idat), chunk.begin(), chunk.end());
    }
    // Tag 259 is the compression scheme and 277, used below, the number of samples a pixel; the
    // remaining tags of the file stay as Qt wrote them.
    const std::vector<std::uint8_t> unknownScheme = WithTiffTag(EncodeWithQt(image, "tiff"), 259, 12345);
    struct Row {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string file;
        std::string error;
    };
    const Row rows[] = {
        {"a PNG row of an unknown filter", badFilter, "x.png", "x.png: broken PNG file, bad adaptive filter value"},
        {"a TIFF of an unknown compression", unknownScheme, "x.tif",
         "x.tif: broken TIFF file, Compression scheme 12345 strip decoding is not implemented"},
        // Refused while its directory is read, before any row: libtiff names
        // the file Qt opened it under ("foo") inside its own text.
        {"a TIFF of no samples a pixel", WithTiffTag(EncodeWithQt(image, "tiff"), 277, 0), "x.tif",
         "x.tif: broken TIFF file, Bad value 0 for \"SamplesPerPixel\" tag"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        EXPECT_EQ(StandardErrorOf([&] { error = DecodeError(row.bytes, row.file); }), "");
        EXPECT_EQ(error, row.error);
    }
}

// A little-endian TIFF file of the picture in uncompressed tiles of
// `tile` x `tile` pixels, RGB or (grey) its red channel; the tiles at the
// right and the bottom reach past the picture, as the format has them.
std::vector<std::uint8_t> TiledTiff(const Picture& picture, std::uint32_t tile, bool grey)
{
    const std::uint32_t samples = grey ? 1 : 3;
    // Rounds up, so that a partly filled tile counts: 40 x 30 pixels in tiles of 16 give 3 across
    // and 2 down, in tiles of 64 one tile.
    const std::uint32_t across = (static_cast<std::uint32_t>(picture.Width()) + tile - 1) / tile;
    const std::uint32_t down = (static_cast<std::uint32_t>(picture.Height()) + tile - 1) / tile;
    const std::uint32_t tileBytes = tile * tile * samples;
    // The header: "II" for little-endian, the number 42 and the offset of the first directory,
    // which follows at once at 8.
    std::vector<std::uint8_t> out = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const auto put16 = [&out](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    struct Tag {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    };
    // Has to equal the number of elements in tags[], because the offsets below are computed from
    // it before anything is written.
    const std::uint32_t entries = 11;
    // The directory has a two-byte count, 12 bytes an entry and a four-byte link. Here it ends at
    // 8 + 2 + 132 + 4 = 146; with six tiles the bit depths then lie at 146, the offsets at 152,
    // the byte counts at 176 and the tiles at 200.
    const std::uint32_t afterDirectory = 8 + 2 + entries * 12 + 4;
    const std::uint32_t bitsAt = afterDirectory;
    const std::uint32_t offsetsAt = bitsAt + 6;
    const std::uint32_t countsAt = offsetsAt + 4 * across * down;
    const std::uint32_t tilesAt = countsAt + 4 * across * down;
    // TIFF wants the entries in ascending order of tag. Type 3 is a 16-bit and type 4 a 32-bit
    // number. A value of up to four bytes stands in the entry itself, a longer one is replaced by
    // its offset. So the three RGB depths need an offset while the one of grey doesn't, and a
    // single tile has its own offset and size in place of the tables.
    const Tag tags[] = {
        {256, 3, 1, static_cast<std::uint32_t>(picture.Width())},
        {257, 3, 1, static_cast<std::uint32_t>(picture.Height())},
        {258, 3, samples, grey ? 8u : bitsAt},
        {259, 3, 1, 1},
        {262, 3, 1, grey ? 1u : 2u},
        {277, 3, 1, samples},
        {284, 3, 1, 1},
        {322, 3, 1, tile},
        {323, 3, 1, tile},
        {324, 4, across * down, across * down == 1 ? tilesAt : offsetsAt},
        {325, 4, across * down, across * down == 1 ? tileBytes : countsAt},
    };
    put16(entries);
    for (const Tag& t : tags) {
        put16(t.tag);
        put16(t.type);
        put32(t.count);
        if (t.type == 3 && t.count == 1) {
            put16(t.value);
            put16(0);
        } else {
            put32(t.value);
        }
    }
    // A link of 0 ends the chain of directories.
    put32(0);
    // Written for grey as well, although no entry refers to them then, so that the offsets
    // computed above hold in both cases.
    for (int i = 0; i < 3; ++i)
        put16(8);
    // The offsets, the byte counts and the tiles have to follow in the order in which their
    // positions were computed.
    for (std::uint32_t i = 0; i < across * down; ++i)
        put32(tilesAt + i * tileBytes);
    for (std::uint32_t i = 0; i < across * down; ++i)
        put32(tileBytes);
    for (std::uint32_t ty = 0; ty < down; ++ty)
        for (std::uint32_t tx = 0; tx < across; ++tx)
            for (std::uint32_t y = 0; y < tile; ++y)
                for (std::uint32_t x = 0; x < tile; ++x) {
                    const int px = static_cast<int>(tx * tile + x), py = static_cast<int>(ty * tile + y);
                    // Pixels past the edge are written as zeros, so each tile has its full size.
                    // In the third tile across, x = 8 gives px = 40, the first column outside a
                    // picture 40 wide.
                    const bool inside = px < picture.Width() && py < picture.Height();
                    for (std::uint32_t c = 0; c < samples; ++c)
                        out.push_back(inside ? picture.Row(py)[3 * px + static_cast<int>(c)] : 0);
                }
    return out;
}

// Uncompressed tiles of any size open, 16 x 16 RGB ones (768 bytes, which
// Debian's libtiff refuses from memory) included.
TEST(PictureFile, TiledTiffFilesOpen)
{
    // The expected grey picture repeats the red channel, since that is what TiledTiff writes for
    // grey.
    const Picture colour = PatternPicture(40, 30);
    Picture grey(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            grey.SetGrey(x, y, colour.Row(y)[3 * x]);
    struct Row {
        const char* name;
        std::uint32_t tile;
        bool grey;
    };
    const Row rows[] = {{"RGB in 16 x 16 tiles", 16, false},
                        {"grey in 16 x 16 tiles", 16, true},
                        {"RGB in one 64 x 64 tile", 64, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        Picture read;
        // ErrorOf sits inside StandardErrorOf, so an Error is caught before it could skip the
        // restore of descriptor 2.
        EXPECT_EQ(StandardErrorOf([&] {
                      error =
                          ErrorOf([&] { read = DecodePictureFile(TiledTiff(colour, row.tile, row.grey), "t.tif"); });
                  }),
                  "");
        // Stops here on an error, because `read` would still be the empty picture.
        ASSERT_EQ(error, "(no error)");
        EXPECT_TRUE(read == (row.grey ? grey : colour));
    }
}

TEST(PictureFile, ReadingKeepsTheRulesOfInputFiles)
{
    // The process number keeps runs at the same time apart, and the folder is cleared first in
    // case an earlier process of that number left one.
    const auto folder = std::filesystem::temp_directory_path() / ("valto-picturefile-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // Creates the working folder and in it a folder named like a picture, for the refusal below.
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
    // Reading /dev/zero never meets an end, so the refusal has to come before the contents are
    // read. The path has no suffix, and the message names the bitmap again.
    EXPECT_EQ(ErrorOf([] { (void)ReadPictureFile("/dev/zero"); }), "/dev/zero: is a device, not a bitmap file");
    std::filesystem::remove_all(folder);
}

TEST(PictureFile, PictureSuffixesInAnyCase)
{
    // The last suffix decides, and it needs its dot: "a.png.txt" and a bare "png" don't count, and
    // neither does "a.tif~" with its extra character.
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

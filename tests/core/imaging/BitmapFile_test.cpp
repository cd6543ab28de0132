#include "imaging/BitmapFile.h"

#include "core/BytesRead.h"
#include "frame/Error.h"
#include "fuzz/RunLengthSeeds.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace valto {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A bitmap file with a 40-byte header, the given palette (blue, green, red
// triples) or masks, and the pixel data as given.
Bytes MakeBitmap(int width, int height, int bits, std::uint32_t compression, const Bytes& palette, const Bytes& data,
                 const std::vector<std::uint32_t>& masks = {})
{
    const std::size_t extra = masks.size() * 4;
    const std::size_t paletteBytes = palette.size() / 3 * 4;
    const std::size_t offset = 54 + extra + paletteBytes;
    Bytes b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 10, static_cast<std::uint32_t>(offset));
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<std::uint32_t>(width));
    Put32(b, 22, static_cast<std::uint32_t>(height));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<std::uint32_t>(bits));
    Put32(b, 30, compression);
    Put32(b, 46, static_cast<std::uint32_t>(palette.size() / 3));
    for (std::size_t i = 0; i < masks.size(); ++i)
        Put32(b, 54 + 4 * i, masks[i]);
    for (std::size_t i = 0; i < palette.size() / 3; ++i) {
        b[54 + extra + 4 * i] = palette[3 * i];
        b[54 + extra + 4 * i + 1] = palette[3 * i + 1];
        b[54 + extra + 4 * i + 2] = palette[3 * i + 2];
    }
    b.insert(b.end(), data.begin(), data.end());
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

// Two rows of two pixels: the bottom row is stored first.
//   top:    red    green
//   bottom: blue   white
const std::uint32_t Red = MakeColour(255, 0, 0), Green = MakeColour(0, 255, 0), Blue = MakeColour(0, 0, 255),
                    White = MakeColour(255, 255, 255);

void ExpectPattern(const Picture& p)
{
    ASSERT_EQ(p.Width(), 2);
    ASSERT_EQ(p.Height(), 2);
    EXPECT_EQ(p.Colour(0, 0), Red);
    EXPECT_EQ(p.Colour(1, 0), Green);
    EXPECT_EQ(p.Colour(0, 1), Blue);
    EXPECT_EQ(p.Colour(1, 1), White);
}

// Palette: 0 red, 1 green, 2 blue, 3 white (stored blue, green, red).
const Bytes Palette4 = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};

TEST(DecodeBitmap, EveryDepthOpensAsTheSame24BitPicture)
{
    struct Row {
        const char* name;
        Bytes file;
    };
    Bytes palette16(16 * 3, 0), palette256(256 * 3, 0);
    std::copy(Palette4.begin(), Palette4.end(), palette16.begin());
    std::copy(Palette4.begin(), Palette4.end(), palette256.begin());
    const Row rows[] = {
        {"24 bits", MakeBitmap(2, 2, 24, 0, {}, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0})},
        {"32 bits", MakeBitmap(2, 2, 32, 0, {}, {255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0})},
        {"32 bits with bit fields",
         MakeBitmap(2, 2, 32, 3, {}, {255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0},
                    {0x00FF0000, 0x0000FF00, 0x000000FF})},
        {"16 bits 5-5-5", MakeBitmap(2, 2, 16, 0, {}, {0x1F, 0x00, 0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03})},
        {"16 bits 5-6-5 bit fields",
         MakeBitmap(2, 2, 16, 3, {}, {0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07}, {0xF800, 0x07E0, 0x001F})},
        {"8 bits", MakeBitmap(2, 2, 8, 0, palette256, {2, 3, 0, 0, 0, 1, 0, 0})},
        {"4 bits", MakeBitmap(2, 2, 4, 0, palette16, {0x23, 0, 0, 0, 0x01, 0, 0, 0})},
        {"1 bit", MakeBitmap(2, 2, 1, 0, {0, 0, 255, 255, 255, 255}, {0x40, 0, 0, 0, 0x00, 0, 0, 0})},
        {"8 bits run-length", MakeBitmap(2, 2, 8, 1, palette256, {1, 2, 1, 3, 0, 0, 1, 0, 1, 1, 0, 1})},
        {"4 bits run-length", MakeBitmap(2, 2, 4, 2, palette16, {2, 0x23, 0, 0, 2, 0x01, 0, 1})},
        {"8 bits run-length, absolute run",
         MakeBitmap(2, 2, 8, 1, palette256, {1, 2, 1, 3, 0, 0, 0, 3, 0, 1, 9, 0, 0, 1})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Picture p = DecodeBitmap(row.file, "t.bmp");
        if (std::string(row.name) == "1 bit") {
            // Two colours only: 0 red, 1 white; only the bottom right pixel is 1.
            EXPECT_EQ(p.Colour(0, 0), Red);
            EXPECT_EQ(p.Colour(1, 0), Red);
            EXPECT_EQ(p.Colour(0, 1), Red);
            EXPECT_EQ(p.Colour(1, 1), White);
            continue;
        }
        ExpectPattern(p);
    }
}

// Rows long enough for the sixteen-byte swap, with a tail of odd length.
TEST(DecodeBitmap, WideRowsSwapEveryPixel)
{
    for (const int width : {5, 6, 7, 11, 37, 64}) {
        SCOPED_TRACE(width);
        const int stride = (width * 3 + 3) / 4 * 4;
        Bytes data(static_cast<std::size_t>(stride) * 2, 0);
        for (int row = 0; row < 2; ++row)
            for (int x = 0; x < width; ++x) {
                const std::size_t at = static_cast<std::size_t>(row * stride + 3 * x);
                data[at] = static_cast<std::uint8_t>(x);  // blue
                data[at + 1] = static_cast<std::uint8_t>(100 + x);  // green
                data[at + 2] = static_cast<std::uint8_t>(200 - row);  // red
            }
        const Picture p = DecodeBitmap(MakeBitmap(width, 2, 24, 0, {}, data), "wide.bmp");
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(p.Colour(x, y), MakeColour(200 - (1 - y), 100 + x, x)) << x << ", " << y;
        // Written back, every pixel is blue, green, red again at its place.
        const Bytes written = EncodeBitmap(p);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), written.begin() + 54));
    }
}

TEST(DecodeBitmap, TopDownRows)
{
    Bytes file = MakeBitmap(2, 2, 24, 0, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0});
    Put32(file, 22, static_cast<std::uint32_t>(-2));
    ExpectPattern(DecodeBitmap(file, "t.bmp"));
}

TEST(DecodeBitmap, BrokenFilesGiveAClearMessage)
{
    Bytes truncated = MakeBitmap(2, 120, 24, 0, {}, Bytes(41 * 8 + 3, 0));
    Bytes huge = MakeBitmap(2, 2, 24, 0, {}, Bytes(16, 0));
    Put32(huge, 18, 20000);
    Put32(huge, 22, 20000);
    Bytes badDepth = MakeBitmap(2, 2, 24, 0, {}, Bytes(16, 0));
    Put16(badDepth, 28, 7);
    Bytes jpeg = MakeBitmap(2, 2, 24, 4, {}, Bytes(16, 0));
    Bytes shortPalette = MakeBitmap(2, 2, 8, 0, {}, {});
    Put32(shortPalette, 46, 200);
    shortPalette.resize(100);
    Bytes rleCut = MakeBitmap(2, 2, 8, 1, Bytes(256 * 3, 0), {2, 1, 0, 0});
    Bytes zeroWidth = MakeBitmap(2, 2, 24, 0, {}, Bytes(16, 0));
    Put32(zeroWidth, 18, 0);
    Bytes oddHeader = MakeBitmap(2, 2, 24, 0, {}, Bytes(16, 0));
    Put32(oddHeader, 14, 20);
    struct Row {
        const char* name;
        Bytes file;
        std::string expected;
    };
    const Row rows[] = {
        {"empty file", {}, "cell.bmp: not a bitmap file"},
        {"a text file", {'h', 'e', 'l', 'l', 'o'}, "cell.bmp: not a bitmap file"},
        {"header cut", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0}, "cell.bmp: truncated bitmap header"},
        {"rows cut", truncated, "cell.bmp: truncated bitmap, 41 of 120 rows"},
        {"too large", huge, "cell.bmp: picture too large, 20000 x 20000 pixels (at most 100000000)"},
        {"odd depth", badDepth, "cell.bmp: unsupported bitmap depth of 7 bits"},
        {"JPEG inside", jpeg, "cell.bmp: unsupported bitmap compression 4"},
        {"palette cut", shortPalette, "cell.bmp: truncated bitmap palette"},
        {"run-length data cut", rleCut, "cell.bmp: truncated bitmap, 1 of 2 rows"},
        {"zero width", zeroWidth, "cell.bmp: bitmap of 0 x 2 pixels"},
        {"unknown header", oddHeader, "cell.bmp: unknown bitmap header of 20 bytes"},
    };
    // Issue 16: a file is read in steps, as far as its header says; the
    // reasons are the same as for the bytes in memory.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("valto-broken-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "cell.bmp").string();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            DecodeBitmap(row.file, "cell.bmp");
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), row.expected);
        }
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(row.file.data()), static_cast<std::streamsize>(row.file.size()));
        try {
            ReadBitmapFile(path);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), (folder / row.expected).string());
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(DecodeBitmap, Issue16_MillionsOfRunsOnOneRowStayInsideThePicture)
{
    // 8 x 2 pictures: a bottom row of 8 green pixels and millions of runs or
    // deltas beyond its end, a top row of 8 white pixels.
    struct Row {
        const char* name;
        bool four;
        bool deltas;
    };
    const Row rows[] = {
        {"8 bits, runs", false, false},
        {"8 bits, deltas", false, true},
        {"4 bits, runs", true, false},
        {"4 bits, deltas", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Picture p =
            DecodeBitmap(seeds::RunsBeyondTheRow(row.four, row.deltas, seeds::OverflowRecords), "runs.bmp");
        ASSERT_EQ(p.Width(), 8);
        ASSERT_EQ(p.Height(), 2);
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(p.Colour(x, 1), Green) << x;
            EXPECT_EQ(p.Colour(x, 0), White) << x;
        }
    }
}

// Runs and deltas that reach past the row or the top stop there.
TEST(DecodeBitmap, Issue16_RecordsBeyondThePictureAreCut)
{
    Bytes palette256(256 * 3, 0);
    std::copy(Palette4.begin(), Palette4.end(), palette256.begin());
    // Bottom row: green, then a run of 3 blue of which 1 fits; then a delta
    // of 9 rows past the top: the rest is never drawn.
    const Picture p =
        DecodeBitmap(MakeBitmap(2, 2, 8, 1, palette256, {1, 1, 3, 2, 0, 2, 0, 9, 2, 3, 0, 0, 2, 3, 0, 1}), "t.bmp");
    EXPECT_EQ(p.Colour(0, 1), Green);
    EXPECT_EQ(p.Colour(1, 1), Blue);
    EXPECT_EQ(p.Colour(0, 0), Red);  // never drawn: the first palette colour
    EXPECT_EQ(p.Colour(1, 0), Red);
}

class BitmapFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("valto-bmp-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(BitmapFileTest, SavedFileIs24BitAndReadsBackTheSame)
{
    Picture picture(3, 2);  // odd width: rows are padded to four bytes
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.SetColour(x, y, MakeColour(10 * x, 20 * y, 30 + x + y));
    const std::string path = (folder / "out.bmp").string();
    WriteBitmapFile(path, picture);
    EXPECT_EQ(std::filesystem::file_size(path), 54u + 2 * 12);
    std::ifstream in(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes[28], 24);
    EXPECT_EQ(ReadBitmapFile(path), picture);
    // Only the file itself is left in the folder: the temporary one was renamed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(BitmapFileTest, EightBitFileSavesAs24Bit)
{
    Bytes palette256(256 * 3, 0);
    std::copy(Palette4.begin(), Palette4.end(), palette256.begin());
    const std::string in = (folder / "eight.bmp").string();
    const Bytes file = MakeBitmap(2, 2, 8, 0, palette256, {2, 3, 0, 0, 0, 1, 0, 0});
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
    const Picture picture = ReadBitmapFile(in);
    const std::string out = (folder / "saved.bmp").string();
    WriteBitmapFile(out, picture);
    std::ifstream saved(out, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes[28], 24);
    ExpectPattern(ReadBitmapFile(out));
}

TEST_F(BitmapFileTest, MissingFileAndFolderAreNamed)
{
    const std::string missing = (folder / "none.bmp").string();
    EXPECT_THROW(
        {
            try {
                ReadBitmapFile(missing);
            } catch (const Error& e) {
                EXPECT_EQ(std::string(e.what()), missing + ": no such file");
                throw;
            }
        },
        Error);
    EXPECT_THROW(ReadBitmapFile(folder.string()), Error);
}

TEST_F(BitmapFileTest, WriteToMissingFolderFailsAndLeavesNothing)
{
    const std::string path = (folder / "no-such-folder" / "x.bmp").string();
    EXPECT_THROW(WriteBitmapFile(path, Picture(2, 2)), Error);
    EXPECT_THROW(WriteBitmapFile("", Picture(2, 2)), Error);
    EXPECT_FALSE(std::filesystem::exists(path));
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text of the error a call throws, or "no error".
template <typename Call>
std::string ErrorOf(Call call)
{
    try {
        call();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

TEST_F(BitmapFileTest, Issue16_WhatIsNotARegularFileIsRefusedAtOnce)
{
    const std::filesystem::path fifo = folder / "pipe.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string linked = (folder / "link.bmp").string();
    std::filesystem::create_symlink(fifo, linked);
    struct Row {
        const char* name;
        std::string path;
        std::string expected;
    };
    const Row rows[] = {
        // Opened without waiting, a pipe nobody writes to never hangs the reader.
        {"a named pipe", fifo.string(), fifo.string() + ": is a named pipe, not a bitmap file"},
        {"a link to a named pipe", linked, linked + ": is a named pipe, not a bitmap file"},
        {"an endless device", "/dev/zero", "/dev/zero: is a device, not a bitmap file"},
        {"an empty device", "/dev/null", "/dev/null: is a device, not a bitmap file"},
        {"a folder", folder.string(), folder.string() + ": is a folder, not a bitmap file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!std::filesystem::exists(row.path))
            continue;
        EXPECT_EQ(ErrorOf([&] { ReadBitmapFile(row.path); }), row.expected);
    }
}

TEST_F(BitmapFileTest, Issue16_AReadErrorNamesTheFileAndTheReason)
{
    // A regular file of this process whose first bytes cannot be read.
    const std::string path = "/proc/self/mem";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no /proc on this system";
    // The system's reason, in the language of the locale the test runs in.
    EXPECT_EQ(ErrorOf([&] { ReadBitmapFile(path); }), path + ": cannot be read: " + std::strerror(EIO));
    const std::string missing = (folder / "a\nb.bmp").string();
    EXPECT_EQ(ErrorOf([&] { ReadBitmapFile(missing); }), (folder / "a\\nb.bmp").string() + ": no such file");
}

TEST_F(BitmapFileTest, Issue16_OnlyWhatTheHeaderDeclaresIsRead)
{
    Bytes palette256(256 * 3, 0);
    std::copy(Palette4.begin(), Palette4.end(), palette256.begin());
    Bytes huge = MakeBitmap(2, 2, 24, 0, {}, Bytes(16, 0));
    Put32(huge, 18, 10000);
    Put32(huge, 22, 10000);
    struct Row {
        const char* name;
        Bytes file;
        std::uint64_t tail;  // bytes after the bitmap, never written (a sparse file)
        std::uint64_t mostRead;  // of the whole file
        std::string expected;  // the error, or empty
    };
    const Bytes plain = MakeBitmap(2, 2, 24, 0, {}, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});
    const Row rows[] = {
        {"24 bits and 600 MB more", plain, 600'000'000, plain.size(), ""},
        // The end of run-length data shows only as it is read: a little more is read.
        {"run-length and 600 MB more", MakeBitmap(2, 2, 8, 1, palette256, {1, 2, 1, 3, 0, 0, 1, 0, 1, 1, 0, 1}),
         600'000'000, 1078 + 4096, ""},
        {"10000 x 10000 declared in 70 bytes", huge, 0, huge.size(), ": truncated bitmap, 0 of 10000 rows"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path path = folder / "tail.bmp";
        WriteBytes(path, row.file);
        std::filesystem::resize_file(path, row.file.size() + row.tail);
        const std::uint64_t before = BytesRead();
        if (row.expected.empty())
            ExpectPattern(ReadBitmapFile(path.string()));
        else
            EXPECT_EQ(ErrorOf([&] { ReadBitmapFile(path.string()); }), path.string() + row.expected);
        // Reading /proc/self/io counts too: a few hundred bytes.
        EXPECT_LE(BytesRead() - before, row.mostRead + 1024);
    }
}

// Rows longer than the reader's piece of 65536 pixels, read from memory
// and from a file: every piece starts where the last one ended.
TEST_F(BitmapFileTest, Issue16_LongRowsAreReadWholeInPieces)
{
    const int width = 65536 * 2 + 13;
    for (const int bits : {1, 4, 24}) {
        SCOPED_TRACE(bits);
        const std::size_t stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
        Bytes data(stride * 2);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
        Bytes palette(bits == 24 ? 0 : (std::size_t{3} << bits));
        for (std::size_t i = 0; i < palette.size(); ++i)
            palette[i] = static_cast<std::uint8_t>(40 * i + 3);
        const Bytes file = MakeBitmap(width, 2, bits, 0, palette, data);
        // The colour of pixel x of the row stored at `at`, decoded here one pixel at a time.
        const auto expected = [&](std::size_t at, std::size_t x) {
            if (bits == 24)
                return MakeColour(data[at + 3 * x + 2], data[at + 3 * x + 1], data[at + 3 * x]);
            const std::size_t bit = x * static_cast<std::size_t>(bits);
            const unsigned index = (data[at + bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            return MakeColour(palette[3 * index + 2], palette[3 * index + 1], palette[3 * index]);
        };
        const std::filesystem::path path = folder / "long.bmp";
        WriteBytes(path, file);
        for (const Picture& p : {DecodeBitmap(file, "long.bmp"), ReadBitmapFile(path.string())}) {
            ASSERT_EQ(p.Width(), width);
            for (int y = 0; y < 2; ++y)
                for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x)
                    ASSERT_EQ(p.Colour(static_cast<int>(x), y), expected((1 - static_cast<std::size_t>(y)) * stride, x))
                        << x << ", " << y;
        }
    }
}

// A save in a child process that is stopped after `limit` bytes: the file
// size limit raises SIGXFSZ there, which kills the child (SIGKILL) or, when
// ignored, fails the write. Returns the child's wait status.
int SaveInAChild(const std::string& path, const std::function<void()>& save, rlim_t limit, bool kill)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        if (kill)
            std::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
        else
            std::signal(SIGXFSZ, SIG_IGN);
        try {
            save();
        } catch (const Error& e) {
            ::_exit(std::string(e.what()).find(path + ": cannot be written: ") == 0 ? 3 : 4);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// Saves with `save` in a child stopped after a megabyte, failing and killed,
// over an old file "result.bmp" of mode 640 in `folder`: the old file stays
// as it was, with its mode, and nothing is left beside it.
void ExpectStoppedSavesLeaveTheOldFile(const std::filesystem::path& folder,
                                       const std::function<void(const std::string&, SaveTemporary)>& save)
{
    const std::filesystem::path path = folder / "result.bmp";
    const Bytes old = EncodeBitmap(Picture(20, 10));
    struct Row {
        const char* name;
        bool kill;
        SaveTemporary temporary;
    };
    const Row rows[] = {
        {"failing while writing an unnamed file", false, SaveTemporary::UnnamedWherePossible},
        {"failing while writing a named file", false, SaveTemporary::Named},
        {"killed while writing an unnamed file", true, SaveTemporary::UnnamedWherePossible},  // last: it may skip
    };
    // Only a kill on a file system without unnamed files may leave the named one.
    const int probe = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    const bool unnamedFiles = probe >= 0;
    if (unnamedFiles)
        ::close(probe);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.kill && !unnamedFiles)
            GTEST_SKIP() << "no unnamed files (O_TMPFILE) on the file system of " << folder;
        WriteBytes(path, old);
        std::filesystem::permissions(path, std::filesystem::perms(0640));
        const int status = SaveInAChild(
            path.string(), [&] { save(path.string(), row.temporary); }, 1 << 20, row.kill);
        if (row.kill) {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 3);
        }
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"result.bmp"});
    }
}

TEST_F(BitmapFileTest, Issue16_AKilledOrFailedSaveLeavesTheOldFileAndNothingElse)
{
    const Bytes bigger(4 << 20, 7);
    ExpectStoppedSavesLeaveTheOldFile(folder, [&](const std::string& path, SaveTemporary temporary) {
        WriteFileAtomically(path, bigger, temporary);
    });
}

// A save whose sync is left to one flush of the whole file system after many
// saves is just as whole: killed or failed, it leaves the old file and
// nothing else; done, it holds its bytes under its name before the flush.
TEST_F(BitmapFileTest, ASaveSyncedLaterIsWholeOrAbsentAsOneSyncedAtOnce)
{
    const Bytes bigger(4 << 20, 7);
    ExpectStoppedSavesLeaveTheOldFile(folder, [&](const std::string& path, SaveTemporary temporary) {
        WriteFileAtomically(path, bigger, temporary, SaveSync::Later);
    });
    for (const SaveTemporary temporary : {SaveTemporary::UnnamedWherePossible, SaveTemporary::Named}) {
        const std::filesystem::path path = folder / "later.png";
        WriteFileAtomically(path.string(), bigger, temporary, SaveSync::Later);
        EXPECT_EQ(ReadBytes(path), bigger);
        SyncFileSystemOf(folder.string());
        EXPECT_EQ(ReadBytes(path), bigger);
    }
    const std::string missing = (folder / "missing").string();
    EXPECT_EQ(ErrorOf([&] { SyncFileSystemOf(missing); }),
              missing + ": cannot be written: " + std::strerror(ENOENT));
}

// A save killed between naming its file and renaming it leaves a hidden name
// beside the target: the next save into that folder removes it, but never
// the hidden file of a save still running (it holds a lock on it), a file of
// another name, or anything that is not a regular file. Ours end in twenty
// digits: the ".NAME.PID.tmp" another program may be writing at that moment
// is not ours.
TEST_F(BitmapFileTest, TheNextSaveRemovesTheHiddenNamesOfKilledSaves)
{
    const Bytes bytes = EncodeBitmap(Picture(3, 2));
    const std::vector<std::string> stale = {".result.bmp.28633115300123456789.tmp",
                                            ".other.png.00000000420000000042.tmp"};
    const std::vector<std::string> kept = {".result.bmp.77.tmp.keep",
                                           "result.bmp.77.tmp",
                                           ".result.bmp.tmp",
                                           ".result.bmp.x7.tmp",
                                           ".live.bmp.00000000990000000099.tmp",
                                           ".notes.txt.4242.tmp",
                                           ".result.bmp.2863311530123456789.tmp",
                                           ".result.bmp.286331153001234567890.tmp"};
    for (const std::string& name : stale)
        WriteBytes(folder / name, bytes);
    for (const std::string& name : kept)
        WriteBytes(folder / name, bytes);
    std::filesystem::create_directory(folder / ".folder.bmp.00000000050000000005.tmp");
    // A save that is still running holds its file locked.
    const int live = ::open((folder / ".live.bmp.00000000990000000099.tmp").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    WriteFileAtomically((folder / "result.bmp").string(), bytes);
    ::close(live);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = kept;
    expected.push_back(".folder.bmp.00000000050000000005.tmp");
    expected.push_back("result.bmp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// A picture is saved by encoding its rows into a small buffer written as it
// fills: a save that fails or is killed part-way leaves the old file as it
// was and nothing beside it, as a save of bytes held whole does.
TEST_F(BitmapFileTest, Issue15_AFailedPictureSaveLeavesTheOldFileAndNothingElse)
{
    // 3.6 MB of rows, several buffers' worth, stopped after the first megabyte.
    const Picture bigger = Picture(1200, 1000);
    ExpectStoppedSavesLeaveTheOldFile(
        folder, [&](const std::string& path, SaveTemporary temporary) { WriteBitmapFile(path, bigger, temporary); });
}

// The bytes a picture is saved as are those EncodeBitmap gives, for rows
// padded and not, and for rows longer than the buffer they are encoded into.
TEST_F(BitmapFileTest, Issue15_ASavedPictureHasTheBytesOfItsEncoding)
{
    const int sizes[][2] = {{1, 1}, {3, 2}, {4, 3}, {5, 7}, {200000, 2}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size[0] << " x " << size[1]);
        Picture picture(size[0], size[1]);
        for (int y = 0; y < size[1]; ++y)
            for (int x = 0; x < size[0]; ++x)
                picture.SetColour(x, y, MakeColour(x % 251, y * 40 % 256, (x + y) % 7));
        const std::filesystem::path path = folder / "saved.bmp";
        WriteBitmapFile(path.string(), picture);
        EXPECT_EQ(ReadBytes(path), EncodeBitmap(picture));
    }
}

TEST_F(BitmapFileTest, Issue16_SavingKeepsPermissionsAndLinks)
{
    namespace fs = std::filesystem;
    const Picture picture = Picture(3, 2);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct Row {
        const char* name;
        SaveTemporary temporary;
        int oldMode;  // -1: there is no old file
        bool throughLink;
        int expectedMode;
    };
    const int fresh = 0666 & ~static_cast<int>(mask);
    const Row rows[] = {
        {"mode 600 kept", SaveTemporary::UnnamedWherePossible, 0600, false, 0600},
        {"mode 600 kept, named temporary file", SaveTemporary::Named, 0600, false, 0600},
        {"mode 664 kept", SaveTemporary::UnnamedWherePossible, 0664, false, 0664},
        {"a new file gets the user's default", SaveTemporary::UnnamedWherePossible, -1, false, fresh},
        {"a new file, named temporary file", SaveTemporary::Named, -1, false, fresh},
        {"through a link to a file of mode 600", SaveTemporary::UnnamedWherePossible, 0600, true, 0600},
        {"through a link, named temporary file", SaveTemporary::Named, 0600, true, 0600},
        {"through a link to no file yet", SaveTemporary::UnnamedWherePossible, -1, true, fresh},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder);
        fs::create_directories(folder / "images");
        const fs::path target = folder / "images" / "patient.bmp";
        if (row.oldMode >= 0) {
            WriteBytes(target, EncodeBitmap(Picture(9, 9)));
            fs::permissions(target, fs::perms(row.oldMode));
        }
        fs::path saved = target;
        if (row.throughLink) {
            saved = folder / "link.bmp";
            fs::create_symlink(fs::path("images") / "patient.bmp", saved);
        }
        WriteFileAtomically(saved.string(), EncodeBitmap(picture), row.temporary);
        EXPECT_EQ(ReadBitmapFile(target.string()), picture);
        EXPECT_EQ(static_cast<int>(fs::status(target).permissions()), row.expectedMode);
        EXPECT_EQ(fs::is_symlink(saved), row.throughLink);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder / "images"), fs::directory_iterator()), 1);
    }
}

// A file its owner made read-only cannot be written, so saving over it fails
// and leaves it exactly as it was, although its folder would allow a rename.
TEST_F(BitmapFileTest, Issue16_AReadOnlyFileIsNotReplaced)
{
    namespace fs = std::filesystem;
    const fs::path target = folder / "patient.bmp";
    const auto old = EncodeBitmap(Picture(9, 9));
    for (const int mode : {0444, 0400}) {
        SCOPED_TRACE(mode);
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteBytes(target, old);
        fs::permissions(target, fs::perms(mode));
        for (const SaveTemporary temporary : {SaveTemporary::UnnamedWherePossible, SaveTemporary::Named}) {
            EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(target.string(), EncodeBitmap(Picture(3, 2)), temporary); }),
                      target.string() + ": cannot be written: the file is read-only");
        }
        EXPECT_EQ(ReadBitmapFile(target.string()), DecodeBitmap(old, "old"));
        EXPECT_EQ(static_cast<int>(fs::status(target).permissions()), mode);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        fs::permissions(target, fs::perms(0600));
    }
}

TEST_F(BitmapFileTest, Issue16_AnOutputThatIsNotARegularFileIsRefused)
{
    const std::filesystem::path fifo = folder / "pipe.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path link = folder / "link.bmp";
    std::filesystem::create_symlink(fifo, link);
    std::filesystem::create_directories(folder / "sub.bmp");
    struct Row {
        const char* name;
        std::string path;
        std::string expected;
    };
    const Row rows[] = {
        {"a named pipe", fifo.string(), fifo.string() + ": is a named pipe, not a file a picture can replace"},
        {"a link to a named pipe", link.string(),
         link.string() + ": is a named pipe, not a file a picture can replace"},
        {"a device", "/dev/null", "/dev/null: is a device, not a file a picture can replace"},
        {"a folder", (folder / "sub.bmp").string(),
         (folder / "sub.bmp").string() + ": is a folder, not a file a picture can replace"},
        {"no name", "", "cannot save a picture that has no file name"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ErrorOf([&] { CheckOutputFile(row.path); }), row.expected);
        EXPECT_EQ(ErrorOf([&] { WriteBitmapFile(row.path, Picture(2, 2)); }), row.expected);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 3);
}

// Every depth, top-down rows, run-length files and rows too long for one
// read window give row by row the rows ReadBitmapFile gives, each once.
TEST_F(BitmapFileTest, ReadingRowByRowGivesEveryRowOfThePictureOnce)
{
    struct Row {
        const char* name;
        Bytes file;
    };
    Bytes palette256(256 * 3, 0);
    std::copy(Palette4.begin(), Palette4.end(), palette256.begin());
    Bytes topDown = MakeBitmap(2, 2, 24, 0, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0});
    Put32(topDown, 22, static_cast<std::uint32_t>(-2));
    // 70000 pixels a row: more than one piece of a row and more than a window.
    const int wide = 70000;
    Bytes wideData(static_cast<std::size_t>((wide * 3 + 3) / 4 * 4) * 3, 0);
    for (std::size_t i = 0; i < wideData.size(); ++i)
        wideData[i] = static_cast<std::uint8_t>(i * 7 + i / 1000);
    const Row rows[] = {
        {"24 bits", MakeBitmap(2, 2, 24, 0, {}, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0})},
        {"24 bits top-down", topDown},
        {"8 bits", MakeBitmap(2, 2, 8, 0, palette256, {2, 3, 0, 0, 0, 1, 0, 0})},
        {"8 bits run-length", MakeBitmap(2, 2, 8, 1, palette256, {1, 2, 1, 3, 0, 0, 1, 0, 1, 1, 0, 1})},
        {"24 bits, 70000 wide", MakeBitmap(wide, 3, 24, 0, {}, wideData)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = (folder / "rows.bmp").string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(row.file.data()),
                                                   static_cast<std::streamsize>(row.file.size()));
        const Picture whole = ReadBitmapFile(path);
        Picture rebuilt(whole.Width(), whole.Height());
        std::vector<int> seen(static_cast<std::size_t>(whole.Height()), 0);
        const BitmapSize size = ReadBitmapFileRows(path, [&](int y, std::span<const std::uint8_t> pixels) {
            ASSERT_EQ(pixels.size(), rebuilt.RowBytes());
            std::copy(pixels.begin(), pixels.end(), rebuilt.Row(y));
            ++seen[static_cast<std::size_t>(y)];
        });
        EXPECT_EQ(size.width, whole.Width());
        EXPECT_EQ(size.height, whole.Height());
        EXPECT_EQ(rebuilt, whole);
        EXPECT_EQ(seen, std::vector<int>(static_cast<std::size_t>(whole.Height()), 1));
    }
}

TEST_F(BitmapFileTest, ReadingRowByRowRefusesWhatReadBitmapFileRefuses)
{
    const Bytes good = MakeBitmap(2, 2, 24, 0, {}, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});
    const Bytes truncated(good.begin(), good.end() - 4);
    const std::string path = (folder / "short.bmp").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(truncated.data()),
                                               static_cast<std::streamsize>(truncated.size()));
    int rows = 0;
    const auto count = [&rows](int, std::span<const std::uint8_t>) { ++rows; };
    EXPECT_THROW(ReadBitmapFileRows(path, count), Error);
    EXPECT_EQ(rows, 0);  // refused before any row, as the picture is never made
    EXPECT_THROW(ReadBitmapFileRows((folder / "missing.bmp").string(), count), Error);
    EXPECT_THROW(ReadBitmapFileRows(folder.string(), count), Error);
}

TEST(DecodeBitmap, RealSmearImageOpens)
{
    const std::string path = std::string(VALTO_DATASETS) + "/bccd/bccd-001.bmp";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no blood-smear datasets beside the checkout (" << path << ")";
    const Picture p = ReadBitmapFile(path);
    EXPECT_EQ(p.Width(), 640);
    EXPECT_EQ(p.Height(), 480);
    EXPECT_EQ(EncodeBitmap(p).size(), 921654u);
}

}  // namespace
}  // namespace valto

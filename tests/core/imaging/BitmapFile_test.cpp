#include "imaging/BitmapFile.h"

#include "frame/Error.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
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
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            DecodeBitmap(row.file, "cell.bmp");
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), row.expected);
        }
    }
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

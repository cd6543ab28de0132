#include "imaging/BitmapFile.h"

#include "frame/Error.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <immintrin.h>
#include <random>

namespace valto {
namespace {

constexpr std::uint32_t CompressionRgb = 0;
constexpr std::uint32_t CompressionRle8 = 1;
constexpr std::uint32_t CompressionRle4 = 2;
constexpr std::uint32_t CompressionBitfields = 3;
constexpr std::uint32_t CompressionAlphaBitfields = 6;

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

[[noreturn]] void Fail(const std::string& name, const std::string& reason)
{
    throw Error(name + ": " + reason);
}

// One channel of a bit-field pixel, scaled to 0..255.
struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maximum = 0;

    explicit ChannelMask(std::uint32_t m = 0) : mask(m)
    {
        if (mask == 0)
            return;
        shift = std::countr_zero(mask);
        maximum = mask >> shift;
    }

    std::uint8_t Extract(std::uint32_t pixel) const
    {
        if (mask == 0)
            return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        if (maximum == 255)
            return static_cast<std::uint8_t>(v);
        return static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) * 255 + maximum / 2) / maximum);
    }
};

// Blue, green, red file pixels into red, green, blue picture pixels.
void SwapRowPlain(const std::uint8_t* in, std::uint8_t* out, std::size_t width)
{
    for (std::size_t x = 0; x < width; ++x, in += 3, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
    }
}

// The same, sixteen bytes (five pixels and a byte) at a time: the swap is
// the whole cost of reading a 24-bit file.
__attribute__((target("ssse3"))) void SwapRowSsse3(const std::uint8_t* in, std::uint8_t* out, std::size_t width)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    std::size_t x = 0;
    // Each step writes 16 bytes but moves on 15 (five pixels); the last
    // byte is rewritten by the next step, and the tail goes the plain way.
    for (; x + 6 <= width; x += 5)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x),
                         _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x)), order));
    SwapRowPlain(in + 3 * x, out + 3 * x, width - x);
}

void SwapRow(const std::uint8_t* in, std::uint8_t* out, std::size_t width)
{
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3)
        SwapRowSsse3(in, out, width);
    else
        SwapRowPlain(in, out, width);
}

struct Header {
    std::uint32_t dataOffset = 0;
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // positive; topDown tells the row order
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = CompressionRgb;
    std::uint32_t coloursUsed = 0;
    std::uint32_t masks[3] = {0, 0, 0};
    bool hasMasks = false;
};

Header ReadHeader(std::span<const std::uint8_t> b, const std::string& name)
{
    if (b.size() < 2 || b[0] != 'B' || b[1] != 'M')
        Fail(name, "not a bitmap file");
    if (b.size() < 26)
        Fail(name, "truncated bitmap header");
    Header h;
    h.dataOffset = U32(b, 10);
    h.headerSize = U32(b, 14);
    if (h.headerSize == 12) {
        h.width = U16(b, 18);
        h.height = U16(b, 20);
        h.bitCount = U16(b, 24);
    } else if (h.headerSize >= 40 && h.headerSize <= 124) {
        if (b.size() < 14 + std::size_t{40})
            Fail(name, "truncated bitmap header");
        h.width = static_cast<std::int32_t>(U32(b, 18));
        const auto height = static_cast<std::int32_t>(U32(b, 22));
        h.topDown = height < 0;
        h.height = height < 0 ? -static_cast<std::int64_t>(height) : height;
        h.bitCount = U16(b, 28);
        h.compression = U32(b, 30);
        h.coloursUsed = U32(b, 46);
        if (h.compression == CompressionBitfields || h.compression == CompressionAlphaBitfields) {
            // Masks follow a 40-byte header, or sit inside a larger one.
            if (b.size() < 54 + std::size_t{12})
                Fail(name, "truncated bitmap header");
            for (int i = 0; i < 3; ++i)
                h.masks[i] = U32(b, 54 + 4 * static_cast<std::size_t>(i));
            h.hasMasks = true;
        }
    } else {
        Fail(name, "unknown bitmap header of " + std::to_string(h.headerSize) + " bytes");
    }
    if (U16(b, h.headerSize == 12 ? 22 : 26) != 1)
        Fail(name, "bitmap with more than one plane");
    if (h.width <= 0 || h.height <= 0)
        Fail(name, "bitmap of " + std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels");
    if (h.width * h.height > Picture::MaxPixels)
        Fail(name, "picture too large, " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                       " pixels (at most " + std::to_string(Picture::MaxPixels) + ")");
    switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: Fail(name, "unsupported bitmap depth of " + std::to_string(h.bitCount) + " bits");
    }
    const bool rle = h.compression == CompressionRle8 || h.compression == CompressionRle4;
    if (h.compression == CompressionRle8 && h.bitCount != 8)
        Fail(name, "run-length encoding of 8 bits in a " + std::to_string(h.bitCount) + "-bit bitmap");
    if (h.compression == CompressionRle4 && h.bitCount != 4)
        Fail(name, "run-length encoding of 4 bits in a " + std::to_string(h.bitCount) + "-bit bitmap");
    if (h.hasMasks && h.bitCount != 16 && h.bitCount != 32)
        Fail(name, "bit-field masks in a " + std::to_string(h.bitCount) + "-bit bitmap");
    if (!rle && !h.hasMasks && h.compression != CompressionRgb)
        Fail(name, "unsupported bitmap compression " + std::to_string(h.compression));
    if (rle && h.topDown)
        Fail(name, "run-length encoded bitmap stored top-down");
    return h;
}

std::vector<std::array<std::uint8_t, 3>> ReadPalette(std::span<const std::uint8_t> b, const Header& h,
                                                     const std::string& name)
{
    if (h.bitCount > 8)
        return {};
    const std::size_t maximum = std::size_t{1} << h.bitCount;
    const std::size_t count = (h.coloursUsed == 0 || h.coloursUsed > maximum) ? maximum : h.coloursUsed;
    const std::size_t entry = h.headerSize == 12 ? 3 : 4;
    const std::size_t start = 14 + std::size_t{h.headerSize};
    if (start + count * entry > b.size())
        Fail(name, "truncated bitmap palette");
    // Indices beyond the palette read as black, so every index is defined.
    std::vector<std::array<std::uint8_t, 3>> palette(maximum, {0, 0, 0});
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = start + i * entry;
        palette[i] = {b[at + 2], b[at + 1], b[at]};  // stored blue, green, red
    }
    return palette;
}

void DecodeRows(std::span<const std::uint8_t> b, const Header& h, const std::string& name, Picture& picture,
                const std::vector<std::array<std::uint8_t, 3>>& palette)
{
    const auto width = static_cast<std::size_t>(h.width);
    const auto height = static_cast<int>(h.height);
    const std::size_t stride = ((width * static_cast<std::size_t>(h.bitCount) + 31) / 32) * 4;
    if (h.dataOffset > b.size())
        Fail(name, "truncated bitmap, 0 of " + std::to_string(height) + " rows");
    const std::size_t available = (b.size() - h.dataOffset) / stride;
    if (available < static_cast<std::size_t>(height))
        Fail(name, "truncated bitmap, " + std::to_string(available) + " of " + std::to_string(height) + " rows");

    ChannelMask red, green, blue;
    if (h.bitCount == 16 || h.bitCount == 32) {
        if (h.hasMasks) {
            red = ChannelMask(h.masks[0]);
            green = ChannelMask(h.masks[1]);
            blue = ChannelMask(h.masks[2]);
        } else if (h.bitCount == 16) {
            red = ChannelMask(0x7C00);
            green = ChannelMask(0x03E0);
            blue = ChannelMask(0x001F);
        }
    }
    const bool plain32 = h.bitCount == 32 && !h.hasMasks;

    for (int row = 0; row < height; ++row) {
        const std::uint8_t* in = b.data() + h.dataOffset + static_cast<std::size_t>(row) * stride;
        std::uint8_t* out = picture.Row(h.topDown ? row : height - 1 - row);
        switch (h.bitCount) {
        case 24: SwapRow(in, out, width); break;
        case 32:
            if (plain32) {
                for (std::size_t x = 0; x < width; ++x, in += 4, out += 3) {
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                }
            } else {
                for (std::size_t x = 0; x < width; ++x, in += 4, out += 3) {
                    const std::uint32_t v =
                        static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
                        (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
                    out[0] = red.Extract(v);
                    out[1] = green.Extract(v);
                    out[2] = blue.Extract(v);
                }
            }
            break;
        case 16:
            for (std::size_t x = 0; x < width; ++x, in += 2, out += 3) {
                const std::uint32_t v = static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8);
                out[0] = red.Extract(v);
                out[1] = green.Extract(v);
                out[2] = blue.Extract(v);
            }
            break;
        default: {  // 1, 4 and 8 bits through the palette
            const int bits = h.bitCount;
            const int perByte = 8 / bits;
            const unsigned mask = (1u << bits) - 1u;
            for (std::size_t x = 0; x < width; ++x, out += 3) {
                const std::uint8_t byte = in[x / static_cast<std::size_t>(perByte)];
                const int slot = static_cast<int>(x % static_cast<std::size_t>(perByte));
                const unsigned index = (byte >> (8 - bits * (slot + 1))) & mask;
                const auto& c = palette[index];
                out[0] = c[0];
                out[1] = c[1];
                out[2] = c[2];
            }
        }
        }
    }
}

void DecodeRunLength(std::span<const std::uint8_t> b, const Header& h, const std::string& name, Picture& picture,
                     const std::vector<std::array<std::uint8_t, 3>>& palette)
{
    const std::int64_t width = h.width;
    const std::int64_t height = h.height;
    // Pixels the runs skip keep the first palette colour.
    for (std::int64_t y = 0; y < height; ++y) {
        std::uint8_t* out = picture.Row(static_cast<int>(y));
        for (std::int64_t x = 0; x < width; ++x, out += 3)
            std::memcpy(out, palette[0].data(), 3);
    }
    const bool four = h.compression == CompressionRle4;
    std::size_t at = h.dataOffset;
    // The column never passes the row's end and the row only counts up to
    // the picture's height, so that no number of runs or deltas on one row
    // can carry either past the picture.
    std::int64_t x = 0;
    std::int64_t row = 0;
    auto truncated = [&]() {
        Fail(name, "truncated bitmap, " + std::to_string(row) + " of " + std::to_string(height) + " rows");
    };
    // Writes the first pixels of a run of `count` that still fit in the row;
    // `index(i)` is the palette index of the run's pixel i.
    auto put = [&](std::int64_t count, auto index) {
        const std::int64_t fitting = std::min(count, width - x);
        std::uint8_t* out = picture.Row(static_cast<int>(height - 1 - row)) + static_cast<std::size_t>(x) * 3;
        for (std::int64_t i = 0; i < fitting; ++i, out += 3)
            std::memcpy(out, palette[index(i)].data(), 3);
        x += fitting;
    };
    while (row < height) {
        if (at + 2 > b.size())
            truncated();
        const unsigned count = b[at];
        const unsigned value = b[at + 1];
        at += 2;
        if (count > 0) {
            put(count, [&](std::int64_t i) { return four ? ((i % 2 == 0) ? value >> 4 : value & 15u) : value; });
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++row;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // delta: a move right and up; rows beyond the top end the picture
            if (at + 2 > b.size())
                truncated();
            x = std::min<std::int64_t>(x + b[at], width);
            row += b[at + 1];
            at += 2;
        } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            const std::size_t padded = (bytes + 1) & ~std::size_t{1};
            if (at + padded > b.size())
                truncated();
            const std::uint8_t* run = b.data() + at;
            put(value, [&](std::int64_t i) {
                const std::uint8_t byte = run[four ? i / 2 : i];
                return four ? ((i % 2 == 0) ? byte >> 4 : byte & 15u) : unsigned{byte};
            });
            at += padded;
        }
    }
}

}  // namespace

Picture DecodeBitmap(std::span<const std::uint8_t> bytes, const std::string& name)
{
    const Header h = ReadHeader(bytes, name);
    const auto palette = ReadPalette(bytes, h, name);
    // Every pixel is written below: the run-length decoder first fills the picture.
    Picture picture = Picture::Uninitialised(static_cast<int>(h.width), static_cast<int>(h.height));
    if (h.compression == CompressionRle8 || h.compression == CompressionRle4)
        DecodeRunLength(bytes, h, name, picture, palette);
    else
        DecodeRows(bytes, h, name, picture, palette);
    return picture;
}

std::vector<std::uint8_t> EncodeBitmap(const Picture& picture)
{
    const auto width = static_cast<std::size_t>(picture.Width());
    const auto height = static_cast<std::size_t>(picture.Height());
    const std::size_t stride = (width * 3 + 3) & ~std::size_t{3};
    const std::size_t dataSize = stride * height;
    std::vector<std::uint8_t> out(54 + dataSize, 0);
    auto put16 = [&](std::size_t at, std::uint32_t v) {
        out[at] = static_cast<std::uint8_t>(v);
        out[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<std::uint32_t>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    put16(26, 1);
    put16(28, 24);
    put32(30, CompressionRgb);
    put32(34, static_cast<std::uint32_t>(dataSize));
    put32(38, 2835);  // 72 dots per inch
    put32(42, 2835);
    for (std::size_t row = 0; row < height; ++row) {
        SwapRow(picture.Row(static_cast<int>(height - 1 - row)), out.data() + 54 + row * stride, width);
    }
    return out;
}

Picture ReadBitmapFile(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        Fail(path, "is a folder, not a bitmap file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(path, std::filesystem::exists(path, ec) ? "cannot be read" : "no such file");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        Fail(path, "cannot be read");
    return DecodeBitmap(bytes, path);
}

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    if (path.empty())
        throw Error("cannot save a picture that has no file name");
    namespace fs = std::filesystem;
    const fs::path target(path);
    std::random_device device;
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += '.';
    hidden += std::to_string(device());
    hidden += ".tmp";
    const fs::path temporary = target.parent_path() / hidden;
    {
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        if (!file)
            Fail(path, std::string("cannot be written: ") + std::strerror(errno));
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        const bool closed = std::fclose(file) == 0;
        if (!written || !closed) {
            std::error_code ec;
            fs::remove(temporary, ec);
            Fail(path, "cannot be written, the disk may be full");
        }
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        Fail(path, "cannot be written: " + ec.message());
    }
}

void WriteBitmapFile(const std::string& path, const Picture& picture)
{
    const auto bytes = EncodeBitmap(picture);
    WriteFileAtomically(path, bytes);
}

}  // namespace valto

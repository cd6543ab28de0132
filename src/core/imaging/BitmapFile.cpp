#include "imaging/BitmapFile.h"

#include "frame/Error.h"
#include "frame/InputFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <immintrin.h>
#include <limits>
#include <mutex>
#include <new>
#include <random>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The bytes of a bitmap: in memory, or in an open file that is read only
// where the decoder asks, so that whatever follows the pixels is never read.
class ByteSource {
public:
    explicit ByteSource(std::span<const std::uint8_t> memory) : memory_(memory), size_(memory.size()) {}
    explicit ByteSource(const InputFile& file) : file_(&file), size_(file.Size()) {}

    bool InMemory() const { return file_ == nullptr; }
    std::span<const std::uint8_t> Memory() const { return memory_; }
    // The size as the file system tells it.
    std::uint64_t Size() const { return size_; }
    // Copies up to `n` bytes of the file from `at` into `out`; returns how
    // many there were. Memory is read in place, never through here.
    std::size_t Read(std::uint64_t at, std::uint8_t* out, std::size_t n) const { return file_->Read(at, out, n); }

private:
    std::span<const std::uint8_t> memory_;
    const InputFile* file_ = nullptr;
    std::uint64_t size_ = 0;
};

// Reads forward through a source from `start`, never past `limit`, and
// hands out the next bytes a few at a time; a file goes through a window of
// at most `window` bytes, memory is handed out in place.
class ForwardReader {
public:
    ForwardReader(const ByteSource& source, std::uint64_t start, std::uint64_t limit, std::size_t window)
        : source_(source), position_(start), limit_(limit), window_(window)
    {
        if (source.InMemory())
            limit_ = std::min<std::uint64_t>(limit_, source.Memory().size());
    }

    // The next `n` bytes (at most `window`), or null when the source ends before them.
    const std::uint8_t* Take(std::size_t n)
    {
        if (position_ > limit_ || limit_ - position_ < n)
            return nullptr;
        if (source_.InMemory()) {
            const std::uint8_t* at = source_.Memory().data() + position_;
            position_ += n;
            return at;
        }
        if (end_ - begin_ < n) {
            if (begin_ > 0) {
                std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
                end_ -= begin_;
                begin_ = 0;
            }
            // The window starts small and doubles with each refill, so that
            // what is read beyond the bytes asked for stays in proportion.
            if (buffer_.size() < window_)
                buffer_.resize(std::min(window_, std::max({n, 2 * buffer_.size(), std::size_t{4096}})));
            while (end_ < n) {
                const std::uint64_t wanted = std::min<std::uint64_t>(buffer_.size() - end_, limit_ - position_ - end_);
                const std::size_t got = source_.Read(position_ + end_, buffer_.data() + end_, wanted);
                if (got == 0)
                    return nullptr;
                end_ += got;
            }
        }
        const std::uint8_t* at = buffer_.data() + begin_;
        begin_ += n;
        position_ += n;
        return at;
    }

    void Skip(std::uint64_t n)
    {
        if (n <= end_ - begin_) {
            begin_ += n;
        } else {
            begin_ = 0;
            end_ = 0;
        }
        position_ += n;
    }

private:
    const ByteSource& source_;
    std::uint64_t position_;  // where the next byte handed out comes from
    std::uint64_t limit_;
    std::size_t window_;
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;  // buffer_[begin_, end_) holds the bytes from position_ on
    std::size_t end_ = 0;
};

// How the pixels of a row without compression become colours.
struct PixelFormat {
    int bits = 24;
    ChannelMask red, green, blue;
    bool plain32 = false;
    const std::vector<std::array<std::uint8_t, 3>>* palette = nullptr;
};

// Decodes `count` pixels whose bytes start at `in`; the first pixel starts a byte.
void DecodePixels(const std::uint8_t* in, std::uint8_t* out, std::size_t count, const PixelFormat& f)
{
    switch (f.bits) {
    case 24: SwapRow(in, out, count); break;
    case 32:
        if (f.plain32) {
            for (std::size_t x = 0; x < count; ++x, in += 4, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        } else {
            for (std::size_t x = 0; x < count; ++x, in += 4, out += 3) {
                const std::uint32_t v = static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
                                        (static_cast<std::uint32_t>(in[2]) << 16) |
                                        (static_cast<std::uint32_t>(in[3]) << 24);
                out[0] = f.red.Extract(v);
                out[1] = f.green.Extract(v);
                out[2] = f.blue.Extract(v);
            }
        }
        break;
    case 16:
        for (std::size_t x = 0; x < count; ++x, in += 2, out += 3) {
            const std::uint32_t v = static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8);
            out[0] = f.red.Extract(v);
            out[1] = f.green.Extract(v);
            out[2] = f.blue.Extract(v);
        }
        break;
    default: {  // 1, 4 and 8 bits through the palette
        const int bits = f.bits;
        const int perByte = 8 / bits;
        const unsigned mask = (1u << bits) - 1u;
        for (std::size_t x = 0; x < count; ++x, out += 3) {
            const std::uint8_t byte = in[x / static_cast<std::size_t>(perByte)];
            const int slot = static_cast<int>(x % static_cast<std::size_t>(perByte));
            const unsigned index = (byte >> (8 - bits * (slot + 1))) & mask;
            const auto& c = (*f.palette)[index];
            out[0] = c[0];
            out[1] = c[1];
            out[2] = c[2];
        }
    }
    }
}

std::uint64_t RowStride(const Header& h)
{
    return ((static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.bitCount) + 31) / 32) * 4;
}

// A file without compression must hold every row it declares; this is
// checked before the picture is made, so that a short file never costs the
// memory of the picture it claims.
void CheckRowsPresent(const ByteSource& source, const Header& h, const std::string& name)
{
    const std::uint64_t stride = RowStride(h);
    const std::uint64_t size = source.Size();
    const std::uint64_t available = h.dataOffset > size ? 0 : (size - h.dataOffset) / stride;
    if (available < static_cast<std::uint64_t>(h.height))
        Fail(name, "truncated bitmap, " + std::to_string(available) + " of " + std::to_string(h.height) + " rows");
}

// Where the decoded rows go: `at(y)` gives the memory of picture row y,
// `done(y)` is told when it is written.
struct RowTarget {
    std::function<std::uint8_t*(int)> at;
    std::function<void(int)> done;
};

void DecodeRows(const ByteSource& source, const Header& h, const std::string& name, const RowTarget& target,
                const std::vector<std::array<std::uint8_t, 3>>& palette)
{
    const auto width = static_cast<std::size_t>(h.width);
    const auto height = static_cast<int>(h.height);
    const std::uint64_t stride = RowStride(h);
    PixelFormat f;
    f.bits = h.bitCount;
    f.palette = &palette;
    if (h.bitCount == 16 || h.bitCount == 32) {
        if (h.hasMasks) {
            f.red = ChannelMask(h.masks[0]);
            f.green = ChannelMask(h.masks[1]);
            f.blue = ChannelMask(h.masks[2]);
        } else if (h.bitCount == 16) {
            f.red = ChannelMask(0x7C00);
            f.green = ChannelMask(0x03E0);
            f.blue = ChannelMask(0x001F);
        }
    }
    f.plain32 = h.bitCount == 32 && !h.hasMasks;

    // A long row is decoded a piece at a time, so that a file is read through
    // a small window; a piece is a multiple of 8 pixels, so at every depth it
    // starts on a whole byte.
    constexpr std::size_t PiecePixels = std::size_t{1} << 16;
    const auto bytesOf = [&](std::size_t pixels) { return (pixels * static_cast<std::size_t>(f.bits) + 7) / 8; };
    const std::size_t padding = static_cast<std::size_t>(stride) - bytesOf(width);
    ForwardReader in(source, h.dataOffset, h.dataOffset + stride * static_cast<std::uint64_t>(height),
                     std::size_t{1} << 20);
    for (int row = 0; row < height; ++row) {
        const int y = h.topDown ? row : height - 1 - row;
        std::uint8_t* out = target.at(y);
        for (std::size_t x = 0; x < width; x += PiecePixels) {
            const std::size_t count = std::min(PiecePixels, width - x);
            const std::uint8_t* bytes = in.Take(bytesOf(count));
            // Only a file that shrank while it was read ends here.
            if (!bytes)
                Fail(name, "truncated bitmap, " + std::to_string(row) + " of " + std::to_string(height) + " rows");
            DecodePixels(bytes, out + 3 * x, count, f);
        }
        in.Skip(padding);
        if (target.done)
            target.done(y);
    }
}

void DecodeRunLength(const ByteSource& source, const Header& h, const std::string& name, Picture& picture,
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
    // The records are read until the end-of-bitmap record or the last row,
    // however large the file; the window is the most that is read beyond.
    ForwardReader in(source, h.dataOffset, std::numeric_limits<std::uint64_t>::max(), std::size_t{1} << 16);
    // The column never passes the row's end and the row only counts up to
    // the picture's height, so that no number of runs or deltas on one row
    // can carry either past the picture.
    std::int64_t x = 0;
    std::int64_t row = 0;
    auto take = [&](std::size_t n) {
        const std::uint8_t* bytes = in.Take(n);
        if (!bytes)
            Fail(name, "truncated bitmap, " + std::to_string(row) + " of " + std::to_string(height) + " rows");
        return bytes;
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
        const std::uint8_t* record = take(2);
        const unsigned count = record[0];
        const unsigned value = record[1];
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
            const std::uint8_t* move = take(2);
            x = std::min<std::int64_t>(x + move[0], width);
            row += move[1];
        } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            const std::uint8_t* run = take((bytes + 1) & ~std::size_t{1});
            put(value, [&](std::int64_t i) {
                const std::uint8_t byte = run[four ? i / 2 : i];
                return four ? ((i % 2 == 0) ? byte >> 4 : byte & 15u) : unsigned{byte};
            });
        }
    }
}

// The most bytes the headers and the palette take: the file header, the
// largest information header and 256 four-byte colours.
constexpr std::size_t HeadBytes = 14 + 124 + 256 * 4;

// How many of a file's first bytes its headers, masks and palette take, as
// far as the first bytes `b` tell; asked again with more bytes until it
// asks for no more, so that a file is read no further than it declares.
std::size_t HeadLength(std::span<const std::uint8_t> b)
{
    if (b.size() < 18)
        return 18;
    const std::uint32_t headerSize = U32(b, 14);
    if (headerSize != 12 && (headerSize < 40 || headerSize > 124))
        return 26;  // refused as it is, once its planes are there
    const std::size_t fixed = headerSize == 12 ? 26 : 54;
    if (b.size() < fixed)
        return fixed;
    std::size_t end = 14 + headerSize;
    if (headerSize != 12) {
        const std::uint32_t compression = U32(b, 30);
        if (compression == CompressionBitfields || compression == CompressionAlphaBitfields)
            end = std::max<std::size_t>(end, 54 + 12);
    }
    const int bits = U16(b, headerSize == 12 ? 24 : 28);
    if (bits >= 1 && bits <= 8) {
        const std::size_t maximum = std::size_t{1} << bits;
        const std::size_t used = headerSize == 12 ? 0 : U32(b, 46);
        const std::size_t count = (used == 0 || used > maximum) ? maximum : used;
        end = std::max(end, 14 + headerSize + count * (headerSize == 12 ? 3 : 4));
    }
    return std::min(end, HeadBytes);
}

// The checked header and palette of a bitmap, read as far as they go.
struct Head {
    Header header;
    std::vector<std::array<std::uint8_t, 3>> palette;
    bool RunLength() const
    {
        return header.compression == CompressionRle8 || header.compression == CompressionRle4;
    }
};

Head ReadHead(const ByteSource& source, const std::string& name)
{
    std::vector<std::uint8_t> copied;
    std::span<const std::uint8_t> head;
    if (source.InMemory()) {
        head = source.Memory();
    } else {
        for (std::size_t wanted = HeadLength(copied); copied.size() < wanted; wanted = HeadLength(copied)) {
            const std::size_t had = copied.size();
            copied.resize(wanted);
            copied.resize(had + source.Read(had, copied.data() + had, wanted - had));
            if (copied.size() < wanted)
                break;  // the file ends here
        }
        head = copied;
    }
    Head result;
    result.header = ReadHeader(head, name);
    result.palette = ReadPalette(head, result.header, name);
    // A run-length file's size says little of its picture; the picture is
    // held to Picture::MaxPixels by the header check.
    if (!result.RunLength())
        CheckRowsPresent(source, result.header, name);
    return result;
}

Picture Decode(const ByteSource& source, const std::string& name)
{
    const Head head = ReadHead(source, name);
    const Header& h = head.header;
    const bool rle = head.RunLength();
    const auto& palette = head.palette;
    Picture picture;
    try {
        // Every pixel is written below: the run-length decoder first fills the picture.
        picture = Picture::Uninitialised(static_cast<int>(h.width), static_cast<int>(h.height));
    } catch (const std::bad_alloc&) {
        Fail(name, "not enough memory for a picture of " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                       " pixels");
    }
    if (rle)
        DecodeRunLength(source, h, name, picture, palette);
    else
        DecodeRows(source, h, name, RowTarget{[&picture](int y) { return picture.Row(y); }, {}}, palette);
    return picture;
}

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    void Reset(int fd)
    {
        Close();
        fd_ = fd;
    }
    // Closes now; false when closing reports an error (a write that failed late).
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// The file header and the 40-byte information header of a 24-bit file.
constexpr std::size_t BitmapHeaderBytes = 54;

// The bytes of one row of a 24-bit file: three a pixel, padded to four.
std::size_t BitmapStride(std::size_t width)
{
    return (width * 3 + 3) & ~std::size_t{3};
}

void PutBitmapHeader(std::uint8_t* out, const Picture& picture)
{
    const auto width = static_cast<std::size_t>(picture.Width());
    const auto height = static_cast<std::size_t>(picture.Height());
    const std::size_t dataSize = BitmapStride(width) * height;
    std::memset(out, 0, BitmapHeaderBytes);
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
    put32(2, static_cast<std::uint32_t>(BitmapHeaderBytes + dataSize));
    put32(10, BitmapHeaderBytes);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    put16(26, 1);
    put16(28, 24);
    put32(30, CompressionRgb);
    put32(34, static_cast<std::uint32_t>(dataSize));
    put32(38, 2835);  // 72 dots per inch
    put32(42, 2835);
}

}  // namespace

Picture DecodeBitmap(std::span<const std::uint8_t> bytes, const std::string& name)
{
    return Decode(ByteSource(bytes), name);
}

std::vector<std::uint8_t> EncodeBitmap(const Picture& picture)
{
    const auto width = static_cast<std::size_t>(picture.Width());
    const auto height = static_cast<std::size_t>(picture.Height());
    const std::size_t stride = BitmapStride(width);
    std::vector<std::uint8_t> out(BitmapHeaderBytes + stride * height, 0);
    PutBitmapHeader(out.data(), picture);
    for (std::size_t row = 0; row < height; ++row) {
        SwapRow(picture.Row(static_cast<int>(height - 1 - row)), out.data() + BitmapHeaderBytes + row * stride, width);
    }
    return out;
}

Picture ReadBitmapFile(const std::string& path)
{
    const InputFile file(path, "a bitmap file");
    return Decode(ByteSource(file), file.Name());
}

BitmapSize ReadBitmapFileRows(const std::string& path,
                              const std::function<void(int, std::span<const std::uint8_t>)>& row)
{
    const InputFile file(path, "a bitmap file");
    const ByteSource source(file);
    const Head head = ReadHead(source, file.Name());
    const BitmapSize size{static_cast<int>(head.header.width), static_cast<int>(head.header.height)};
    if (head.RunLength()) {
        const Picture picture = Decode(source, file.Name());
        for (int y = 0; y < picture.Height(); ++y)
            row(y, std::span(picture.Row(y), picture.RowBytes()));
        return size;
    }
    std::vector<std::uint8_t> decoded(static_cast<std::size_t>(size.width) * 3);
    DecodeRows(source, head.header, file.Name(),
               RowTarget{[&decoded](int) { return decoded.data(); }, [&](int y) { row(y, std::span<const std::uint8_t>(decoded)); }},
               head.palette);
    return size;
}

namespace {

std::string Reason(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return "cannot be written, the disk may be full";
    return std::string("cannot be written: ") + std::strerror(error);
}

// The file a path names once its symbolic links are followed (a link is
// written through, and stays a link); a path that names no file yet stays.
std::filesystem::path FollowLinks(const std::string& path, const std::string& name)
{
    std::filesystem::path at(path);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link {};
        if (::lstat(at.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return at;
        std::error_code ec;
        const std::filesystem::path to = std::filesystem::read_symlink(at, ec);
        if (ec)
            Fail(name, "cannot be written: " + ec.message());
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    Fail(name, Reason(ELOOP));
}

// The digits of a hidden name: two random numbers of 32 bits, ten digits
// each with leading zeros. Their count tells our hidden files from the
// ".NAME.PID.tmp" files other programs write.
constexpr std::size_t HiddenDigits = 20;

// A hidden name beside the target for a file being written. Each thread has
// its own source of randomness, so that pictures saved at once from several
// threads (a batch) never share one.
std::filesystem::path HiddenName(const std::filesystem::path& target)
{
    thread_local std::random_device device;
    char digits[HiddenDigits + 1];
    std::snprintf(digits, sizeof digits, "%010u%010u", static_cast<unsigned>(device()),
                  static_cast<unsigned>(device()));
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += '.';
    hidden += digits;
    hidden += ".tmp";
    return target.parent_path() / hidden;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes, int& error)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, std::min<std::size_t>(bytes.size() - done, 1 << 24));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            error = wrote < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Writes a file's whole content into `fd`; false with `error` set when a write fails.
using WriteContent = std::function<bool(int fd, int& error)>;

// The content, then (unless the caller syncs later) the data on the disk
// before the file gets its name.
bool WriteAndSync(int fd, const WriteContent& content, SaveSync sync, int& error)
{
    if (!content(fd, error))
        return false;
    if (sync == SaveSync::Now && ::fsync(fd) != 0 && errno != EINVAL) {
        error = errno;
        return false;
    }
    return true;
}

// The 24-bit file of a picture, encoded a few rows at a time into a buffer
// that stays in the cache and written from there, so that the file's bytes
// are never held whole.
bool WriteBitmapContent(int fd, const Picture& picture, int& error)
{
    constexpr std::size_t BufferBytes = std::size_t{1} << 19;
    // A piece of a row is a whole number of pixels; a row longer than the
    // buffer goes in pieces.
    constexpr std::size_t PiecePixels = (BufferBytes - 4) / 3;
    std::vector<std::uint8_t> buffer(BufferBytes);
    std::size_t used = BitmapHeaderBytes;
    PutBitmapHeader(buffer.data(), picture);
    const auto flush = [&] {
        const bool ok = WriteAll(fd, std::span(buffer.data(), used), error);
        used = 0;
        return ok;
    };
    const auto width = static_cast<std::size_t>(picture.Width());
    const std::size_t padding = BitmapStride(width) - 3 * width;
    for (int row = picture.Height() - 1; row >= 0; --row) {
        const std::uint8_t* in = picture.Row(row);
        for (std::size_t x = 0; x < width; x += PiecePixels) {
            const std::size_t count = std::min(PiecePixels, width - x);
            if (BufferBytes - used < 3 * count && !flush())
                return false;
            SwapRow(in + 3 * x, buffer.data() + used, count);
            used += 3 * count;
        }
        if (BufferBytes - used < padding && !flush())
            return false;
        std::memset(buffer.data() + used, 0, padding);
        used += padding;
    }
    return flush();
}

// Whether a name is one HiddenName makes: "." NAME "." 20 digits ".tmp".
bool IsHiddenName(const std::string& name)
{
    constexpr std::string_view end = ".tmp";
    if (name.size() < 1 + 1 + 1 + 1 + end.size() || name.front() != '.' ||
        name.compare(name.size() - end.size(), end.size(), end) != 0)
        return false;
    const std::size_t digitsEnd = name.size() - end.size();
    std::size_t digitsStart = digitsEnd;
    while (digitsStart > 0 && name[digitsStart - 1] >= '0' && name[digitsStart - 1] <= '9')
        --digitsStart;
    return digitsEnd - digitsStart == HiddenDigits && digitsStart >= 3 && name[digitsStart - 1] == '.';
}

// Removes the hidden files of saves that were killed between naming their
// file and renaming it (or, where there are no unnamed files, while they
// wrote): a live save holds a lock on its file from before it has a name
// until after the rename, so a hidden file of ours that can be locked is
// stale. Only regular files of this user are looked at; each folder once a
// run, so that a batch writing thousands of overlays reads its folder once.
void RemoveStaleHiddenFiles(const std::filesystem::path& folder)
{
    static std::mutex lock;
    static std::set<std::string> cleaned;
    {
        const std::lock_guard guard(lock);
        if (!cleaned.insert(folder.string()).second)
            return;
    }
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsHiddenName(name))
            continue;
        const std::filesystem::path path = it->path();
        struct stat named {};
        if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid())
            continue;
        const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (file.Get() < 0 || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;  // a save that is still running
        struct stat opened {
        }, again{};
        if (::fstat(file.Get(), &opened) == 0 && ::lstat(path.c_str(), &again) == 0 && opened.st_ino == again.st_ino &&
            opened.st_dev == again.st_dev)
            ::unlink(path.c_str());
    }
}

// Makes the name's folder entry durable too; a file system that cannot is let be.
void SyncFolder(const std::filesystem::path& folder)
{
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
}

}  // namespace

void CheckOutputFile(const std::string& path)
{
    if (path.empty())
        throw Error("cannot save a picture that has no file name");
    const std::string name = PrintableName(path);
    const std::filesystem::path target = FollowLinks(path, name);
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0)
        return;
    if (!S_ISREG(existing.st_mode))
        Fail(name, "is " + KindOfSpecialFile(existing.st_mode) + ", not a file a picture can replace");
    // The new picture is renamed over the old file, which the folder's rights
    // alone would allow; a file its owner made read-only is kept as it is, as
    // writing into it would. A file with no write bit at all counts as
    // read-only for every user, the superuser included.
    if ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
        Fail(name, "cannot be written: the file is read-only");
}

namespace {

void WriteAtomically(const std::string& path, const WriteContent& content, SaveTemporary temporary, SaveSync sync)
{
    CheckOutputFile(path);
    const std::string name = PrintableName(path);
    const std::filesystem::path target = FollowLinks(path, name);
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    // A file that is replaced keeps its permission bits; a new one gets the
    // user's default (0666 less the umask, which the kernel applies).
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    const auto finish = [&](int fd) {
        if (replacing && ::fchmod(fd, existing.st_mode & 07777) != 0)
            Fail(name, Reason(errno));
    };

    RemoveStaleHiddenFiles(folder);

    // An unnamed file in the target's folder: until it is linked under a
    // name nothing of it lasts, however the program ends. It is locked while
    // this save runs, which tells the next save into the folder that a
    // hidden name of it is no stale one.
    if (temporary == SaveTemporary::UnnamedWherePossible) {
        FileDescriptor file(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (file.Get() >= 0) {
            ::flock(file.Get(), LOCK_EX);  // where locks work; elsewhere a kill's name stays
            int error = 0;
            if (!WriteAndSync(file.Get(), content, sync, error))
                Fail(name, Reason(error));
            finish(file.Get());
            const std::string self = "/proc/self/fd/" + std::to_string(file.Get());
            // A new file gets its name at once. A file that is replaced is
            // linked under a hidden name and renamed over the old one, since
            // a link never replaces a name: the two calls follow each other
            // with nothing between them (the name is made before, the folder
            // synced after), and a kill between them leaves a hidden name
            // that the next save into the folder removes.
            if (!replacing && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                if (sync == SaveSync::Now)
                    SyncFolder(folder);
                return;
            }
            if (replacing || errno == EEXIST) {
                for (int attempt = 0; attempt < 100; ++attempt) {
                    const std::filesystem::path hidden = HiddenName(target);
                    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                        if (::rename(hidden.c_str(), target.c_str()) != 0) {
                            const int renameError = errno;
                            ::unlink(hidden.c_str());
                            Fail(name, Reason(renameError));
                        }
                        if (sync == SaveSync::Now)
                            SyncFolder(folder);
                        return;
                    }
                    if (errno != EEXIST)
                        break;
                }
            }
            // Linking an open file needs /proc; without it, the named way below.
        }
    }

    // A hidden named file beside the target, renamed over it when complete.
    std::filesystem::path hidden;
    FileDescriptor file;
    for (int attempt = 0; attempt < 100 && file.Get() < 0; ++attempt) {
        hidden = HiddenName(target);
        file.Reset(::open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file.Get() < 0 && errno != EEXIST)
            Fail(name, Reason(errno));
    }
    // Locked while it is written, so that no other save takes it for stale.
    if (file.Get() >= 0)
        ::flock(file.Get(), LOCK_EX);
    if (file.Get() < 0)
        Fail(name, Reason(EEXIST));
    int error = 0;
    bool written = WriteAndSync(file.Get(), content, sync, error);
    if (written) {
        try {
            finish(file.Get());
        } catch (...) {
            ::unlink(hidden.c_str());
            throw;
        }
    }
    if (!file.Close() && written) {
        written = false;
        error = errno;
    }
    if (!written || ::rename(hidden.c_str(), target.c_str()) != 0) {
        if (written)
            error = errno;
        ::unlink(hidden.c_str());
        Fail(name, Reason(error));
    }
    if (sync == SaveSync::Now)
        SyncFolder(folder);
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, SaveTemporary temporary,
                         SaveSync sync)
{
    WriteAtomically(
        path, [&](int fd, int& error) { return WriteAll(fd, bytes, error); }, temporary, sync);
}

void WriteBitmapFile(const std::string& path, const Picture& picture, SaveTemporary temporary)
{
    WriteAtomically(
        path, [&](int fd, int& error) { return WriteBitmapContent(fd, picture, error); }, temporary, SaveSync::Now);
}

void SyncFileSystemOf(const std::string& folder)
{
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0)
        Fail(PrintableName(folder), Reason(errno));
    if (::syncfs(dir.Get()) != 0)
        Fail(PrintableName(folder), Reason(errno));
}

}  // namespace valto

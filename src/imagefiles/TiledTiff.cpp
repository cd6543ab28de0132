/*
 * Rebuilds the first directory of a TIFF file with uncompressed tiles as a new file in memory
 * whose pixels form one strip. The directory is read into a map of entries that only view the
 * input, the layout is checked, the tiles are copied row by row, and then the directory is written
 * behind the strip. The copy keeps the byte order of the input, because the values of kept tags
 * are copied as raw bytes. A layout that the checks turn down gives nothing, even when part of the
 * strip is already filled.
 */
#include "imagefiles/TiledTiff.h"

#include "imagefiles/FileStructure.h"
#include "imaging/Picture.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace valto {
namespace {

// Owns no bytes: the input, or the vector that value points into, has to outlive the entry.
struct Entry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::span<const std::uint8_t> value;  // its bytes, where they lie
};

class Tiff {
public:
    explicit Tiff(std::span<const std::uint8_t> b) : b_(b), little_(b.size() >= 2 && b[0] == 'I') {}

    std::uint32_t U16(std::span<const std::uint8_t> s, std::size_t at = 0) const
    {
        // There is no bounds check here, so callers prove the range first. The bytes 01 02 give
        // 0x0201 in a little-endian file and 0x0102 in a big-endian one.
        return little_ ? s[at] | (s[at + 1] << 8) : (s[at] << 8) | s[at + 1];
    }
    std::uint32_t U32(std::span<const std::uint8_t> s, std::size_t at = 0) const
    {
        return little_ ? U16(s, at) | (U16(s, at + 2) << 16) : (U16(s, at) << 16) | U16(s, at + 2);
    }
    // Value i of a SHORT or LONG entry.
    std::optional<std::uint32_t> Value(const Entry& e, std::uint32_t i = 0) const
    {
        // An index past the count and a type other than 3, 4 or 13 both give nothing, which
        // callers treat as a file to leave alone.
        if (i >= e.count)
            return std::nullopt;
        if (e.type == 3)
            return U16(e.value, std::size_t{i} * 2);
        if (e.type == 4 || e.type == 13)
            return U32(e.value, std::size_t{i} * 4);
        return std::nullopt;
    }
    void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) const
    {
        const std::uint8_t lo = v & 0xFF, hi = (v >> 8) & 0xFF;
        out.push_back(little_ ? lo : hi);
        out.push_back(little_ ? hi : lo);
    }
    void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) const
    {
        Put16(out, little_ ? v & 0xFFFF : v >> 16);
        Put16(out, little_ ? v >> 16 : v & 0xFFFF);
    }
    bool Little() const { return little_; }

private:
    std::span<const std::uint8_t> b_;
    bool little_;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> StrippedCopyOfTiledTiff(std::span<const std::uint8_t> b)
{
    if (b.size() < 8)
        return std::nullopt;
    const Tiff t(b);
    if (t.U16(b, 2) != 42)
        return std::nullopt;  // BigTIFF, or not a TIFF file
    const std::uint32_t directory = t.U32(b, 4);
    // The sum is made in 64 bits, since an offset near 4 GiB would wrap in 32 bits and pass the
    // test.
    if (directory < 8 || std::uint64_t{directory} + 2 > b.size())
        return std::nullopt;
    const std::uint32_t count = t.U16(b, directory);
    // A directory is a 2-byte count, 12 bytes per entry and a 4-byte offset of the next one: 126
    // bytes for 10 entries.
    if (std::uint64_t{directory} + 2 + std::uint64_t{count} * 12 + 4 > b.size())
        return std::nullopt;
    std::map<std::uint16_t, Entry> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = directory + 2 + std::size_t{i} * 12;
        Entry e{static_cast<std::uint16_t>(t.U16(b, at)),
                static_cast<std::uint16_t>(t.U16(b, at + 2)),
                t.U32(b, at + 4),
                {}};
        // Values of up to four bytes lie in the entry itself; for longer ones the same four bytes
        // hold an offset into the file.
        const std::uint64_t size = std::uint64_t{e.count} * TiffTypeSize(e.type);
        if (size <= 4) {
            e.value = b.subspan(at + 8, static_cast<std::size_t>(size));
        } else {
            const std::uint32_t offset = t.U32(b, at + 8);
            if (offset + size > b.size())
                return std::nullopt;
            e.value = b.subspan(offset, static_cast<std::size_t>(size));
        }
        // A repeated tag replaces the earlier one. The map also keeps the tags ascending, the
        // order in which they are written below.
        entries[e.tag] = e;
    }
    // A missing tag gives the fallback, but a tag that is there with an unreadable type or no
    // values gives nothing.
    const auto value = [&](std::uint16_t tag, std::uint32_t fallback) -> std::optional<std::uint32_t> {
        const auto it = entries.find(tag);
        return it == entries.end() ? std::optional<std::uint32_t>(fallback) : t.Value(it->second);
    };
    const auto width = value(256, 0), height = value(257, 0), samples = value(277, 1), compression = value(259, 1),
               planar = value(284, 1), tileWidth = value(322, 0), tileLength = value(323, 0);
    if (!entries.count(322) || !entries.count(324) || !entries.count(325) || !width || !height || !samples ||
        !tileWidth || !tileLength || *compression != 1 || (*planar != 1 && *samples != 1) || *width == 0 ||
        *height == 0 || *tileWidth == 0 || *tileLength == 0 || *samples == 0 || *samples > 8)
        return std::nullopt;
    if (std::uint64_t{*width} * *height > static_cast<std::uint64_t>(Picture::MaxPixels))
        return std::nullopt;  // refused by its size
    std::uint32_t bits = 8;
    if (const auto it = entries.find(258); it != entries.end()) {
        for (std::uint32_t s = 0; s < *samples; ++s) {
            // A list shorter than the samples repeats its last value. With a count of 0 the
            // subtraction wraps, min picks s, and Value finds nothing, so the file is refused.
            const auto each = t.Value(it->second, std::min(s, it->second.count - 1));
            if (!each || *each % 8 != 0 || *each == 0 || (s > 0 && *each != bits))
                return std::nullopt;
            bits = *each;
        }
    }
    const std::uint64_t pixelBytes = std::uint64_t{*samples} * bits / 8;
    // Rounded up so that a partly filled tile at the edge counts: a width of 100 with tiles of 16
    // gives (100 + 15) / 16 = 7.
    const std::uint64_t across = (*width + std::uint64_t{*tileWidth} - 1) / *tileWidth;
    const std::uint64_t down = (*height + std::uint64_t{*tileLength} - 1) / *tileLength;
    const std::uint64_t tileRow = std::uint64_t{*tileWidth} * pixelBytes;
    const std::uint64_t tileBytes = tileRow * *tileLength;
    // These references end when the tile tags are erased below, so the tiles have to be copied
    // before that.
    const Entry& offsets = entries[324];
    const Entry& counts = entries[325];
    if (offsets.count != across * down || counts.count != offsets.count || tileBytes > b.size())
        return std::nullopt;

    // The strip: the rows of the picture, tile by tile.
    const std::uint64_t rowBytes = std::uint64_t{*width} * pixelBytes;
    const std::uint64_t stripBytes = rowBytes * *height;
    // Offsets in the copy have 32 bits, so the strip and the data after it must stay below 4 GiB.
    if (stripBytes > 0xFFFFFFF0u - b.size())
        return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(8 + stripBytes + b.size()));
    out.push_back(t.Little() ? 'I' : 'M');
    out.push_back(t.Little() ? 'I' : 'M');
    t.Put16(out, 42);
    // Rounds up to an even offset: a strip of 9 bytes ends at 17, and the directory starts at 18.
    const std::uint64_t ifd = (8 + stripBytes + 1) / 2 * 2;
    t.Put32(out, static_cast<std::uint32_t>(ifd));
    out.resize(static_cast<std::size_t>(ifd), 0);
    for (std::uint64_t ty = 0; ty < down; ++ty)
        for (std::uint64_t tx = 0; tx < across; ++tx) {
            const auto tile = static_cast<std::uint32_t>(ty * across + tx);
            const auto start = t.Value(offsets, tile), size = t.Value(counts, tile);
            // A recorded size above the computed one is accepted: 1024 bytes for a 16 x 16 RGB
            // tile that needs 768.
            if (!start || !size || *size < tileBytes || std::uint64_t{*start} + tileBytes > b.size())
                return std::nullopt;
            const std::uint64_t x0 = tx * *tileWidth;
            // Tiles at the right edge carry padding that must not reach the next row. At width 100
            // the seventh tile starts at x 96 and gives 4 columns, 12 bytes in 8-bit RGB.
            const std::uint64_t columns = std::min<std::uint64_t>(*tileWidth, *width - x0) * pixelBytes;
            for (std::uint64_t y = 0; y < *tileLength && ty * *tileLength + y < *height; ++y)
                std::memcpy(out.data() + 8 + (ty * *tileLength + y) * rowBytes + x0 * pixelBytes,
                            b.data() + *start + y * tileRow, static_cast<std::size_t>(columns));
        }

    // The directory, in tag order, then the values that do not fit their entries.
    for (const std::uint16_t tiles : {322, 323, 324, 325, 273, 278, 279})
        entries.erase(tiles);
    // Pointers into other directories (sub-pictures, Exif, GPS, interoperability).
    for (const std::uint16_t pointer : {330, 34665, 34853, 40965})
        entries.erase(pointer);
    const std::uint32_t stripOffset = 8;
    std::vector<std::uint8_t> words;
    const auto word = [&](std::uint32_t v) {
        words.clear();
        t.Put32(words, v);
        return words;
    };
    // Each value needs a vector of its own that lives until the directory is written, because the
    // entries only view the bytes.
    const std::vector<std::uint8_t> offsetValue = word(stripOffset);
    const std::vector<std::uint8_t> rowsValue = word(*height);
    const std::vector<std::uint8_t> bytesValue = word(static_cast<std::uint32_t>(stripBytes));
    entries[273] = Entry{273, 4, 1, offsetValue};
    entries[278] = Entry{278, 4, 1, rowsValue};
    entries[279] = Entry{279, 4, 1, bytesValue};
    t.Put16(out, static_cast<std::uint32_t>(entries.size()));
    // The first offset behind the directory. It is even, as the directory's start and length are,
    // and the padding of odd values below keeps each later offset even.
    std::uint64_t extra = ifd + 2 + entries.size() * 12 + 4;
    std::vector<std::uint8_t> values;
    for (const auto& [tag, e] : entries) {
        t.Put16(out, tag);
        t.Put16(out, e.type);
        t.Put32(out, e.count);
        if (e.value.size() <= 4) {
            // Short values stand at the front of the four-byte field in either byte order, with
            // zeros after them.
            out.insert(out.end(), e.value.begin(), e.value.end());
            out.resize(out.size() + 4 - e.value.size(), 0);
        } else {
            t.Put32(out, static_cast<std::uint32_t>(extra + values.size()));
            values.insert(values.end(), e.value.begin(), e.value.end());
            if (values.size() % 2 != 0)
                values.push_back(0);
        }
    }
    t.Put32(out, 0);  // no next picture
    out.insert(out.end(), values.begin(), values.end());
    return out;
}

}  // namespace valto

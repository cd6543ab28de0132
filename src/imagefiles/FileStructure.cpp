#include "imagefiles/FileStructure.h"

#include "frame/Error.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

namespace valto {
namespace {

// Since this never returns, the checks can use it as a guard: the code after a failed test is not
// reached.
[[noreturn]] void Fail(const std::string& name, const std::string& reason)
{
    throw Error(name + ": " + reason);
}

// There is no bounds check here; the caller makes sure that four bytes lie at the position. The
// bytes 00 00 00 0D give 13.
std::uint32_t BigEndian32(std::span<const std::uint8_t> b, std::size_t at)
{
    return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
           (static_cast<std::uint32_t>(b[at + 2]) << 8) | b[at + 3];
}

constexpr std::array<std::uint8_t, 8> PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The CRC-32 of PNG chunks (polynomial 0xEDB88320, reflected).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes)
{
    // Built once, on the first call: entry n is the remainder of the single byte n after eight
    // shifts, so the loop below handles a whole byte per lookup.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes)
        c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void CheckPng(std::span<const std::uint8_t> b, const std::string& name)
{
    // The position never passes the end of the file, because each chunk is proved to fit before
    // the step over it. The subtractions from b.size() therefore cannot wrap.
    std::size_t at = PngSignature.size();
    while (true) {
        if (b.size() - at < 8)
            Fail(name, at == b.size() ? "truncated PNG file, no IEND chunk" : "truncated PNG file, in a chunk header");
        const std::uint32_t length = BigEndian32(b, at);
        const auto type = b.subspan(at + 4, 4);
        std::string typeName(type.begin(), type.end());
        for (const std::uint8_t c : type)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                Fail(name, "broken PNG file, a chunk type that is not four letters");
        // PNG limits a chunk's length to 2^31 - 1.
        if (length > 0x7FFFFFFFu)
            Fail(name, "broken PNG file, chunk " + typeName + " of " + std::to_string(length) + " bytes");
        // The 4 is the checksum behind the data. An IHDR chunk of 13 bytes at position 8 needs 17
        // bytes after its 8-byte header, and the next chunk starts at 8 + 12 + 13 = 33.
        if (b.size() - at - 8 < std::size_t{length} + 4)
            Fail(name, "truncated PNG file, chunk " + typeName + " ends after the file");
        // The checksum covers the type and the data but not the length field: for that IHDR, 17
        // bytes from position 12, compared with the value stored at 29.
        if (Crc32(b.subspan(at + 4, std::size_t{length} + 4)) != BigEndian32(b, at + 8 + length))
            Fail(name, "broken PNG file, bad checksum in chunk " + typeName);
        at += 12 + std::size_t{length};
        // The walk ends here, so bytes after the IEND chunk are accepted.
        if (typeName == "IEND")
            return;
    }
}

// The frame of a JPEG file as far as the size checks need it.
struct JpegFrame {
    bool seen = false;
    bool huffman = true;  // arithmetic and lossless coding are not bounded below
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t maxH = 1;
    std::uint32_t maxV = 1;
    struct Component {
        std::uint8_t id = 0;
        std::uint32_t h = 1;
        std::uint32_t v = 1;
    };
    std::vector<Component> components;

    // The 8 x 8 blocks of one component: its own size rounded up to whole blocks.
    std::uint64_t Blocks(const Component& c) const
    {
        const std::uint64_t w = (std::uint64_t{width} * c.h + maxH - 1) / maxH;
        const std::uint64_t h = (std::uint64_t{height} * c.v + maxV - 1) / maxV;
        return ((w + 7) / 8) * ((h + 7) / 8);
    }
};

void ReadJpegFrame(std::span<const std::uint8_t> segment, std::uint8_t code, JpegFrame& frame, const std::string& name)
{
    if (segment.size() < 6)
        Fail(name, "broken JPEG file, a frame header of " + std::to_string(segment.size()) + " bytes");
    frame.seen = true;
    // Lossless (3, 7, 11, 15) and arithmetic (9 and up) frames.
    frame.huffman = code == 0xC0 || code == 0xC1 || code == 0xC2;
    frame.height = (std::uint32_t{segment[1]} << 8) | segment[2];
    frame.width = (std::uint32_t{segment[3]} << 8) | segment[4];
    const std::size_t count = segment[5];
    if (segment.size() < 6 + 3 * count)
        Fail(name, "broken JPEG file, a frame header shorter than its components");
    frame.components.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t sampling = segment[6 + 3 * i + 1];
        JpegFrame::Component c{segment[6 + 3 * i], std::max(1u, sampling >> 4u), std::max(1u, sampling & 15u)};
        frame.maxH = std::max(frame.maxH, c.h);
        frame.maxV = std::max(frame.maxV, c.v);
        frame.components.push_back(c);
    }
}

// The fewest bits a scan can hold: a scan that codes the DC value of each
// block (every scan of a sequential file, and the first DC scan of a
// progressive one) spends at least one bit, its shortest Huffman code, on
// every block of each of its components. A file far smaller than its frame
// is refused before a decoder allocates and works through the whole frame.
std::uint64_t FewestScanBits(std::span<const std::uint8_t> header, const JpegFrame& frame)
{
    if (!frame.seen || !frame.huffman || frame.height == 0 || header.empty())
        return 0;
    const std::size_t count = header[0];
    if (header.size() < 1 + 2 * count + 3)
        return 0;
    const std::uint8_t spectralStart = header[1 + 2 * count];
    const std::uint8_t approximationHigh = header[1 + 2 * count + 2] >> 4;
    if (spectralStart != 0 || approximationHigh != 0)
        return 0;  // an AC scan or a refinement: a few bits may code them all
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < count; ++i)
        for (const JpegFrame::Component& c : frame.components)
            if (c.id == header[1 + 2 * i])
                bits += frame.Blocks(c);
    return bits;
}

void CheckJpeg(std::span<const std::uint8_t> b, const std::string& name)
{
    const std::string truncated = "truncated JPEG file, no end-of-image marker";
    JpegFrame frame;
    std::size_t scans = 0;
    std::size_t at = 2;  // after the start-of-image marker
    while (true) {
        // A marker is 0xFF (any number of them: fill bytes) and a code.
        if (at >= b.size() || b[at] != 0xFF) {
            if (at >= b.size())
                Fail(name, truncated);
            Fail(name, "broken JPEG file, no marker at byte " + std::to_string(at));
        }
        while (at < b.size() && b[at] == 0xFF)
            ++at;
        if (at >= b.size())
            Fail(name, truncated);
        const std::uint8_t code = b[at++];
        if (code == 0xD9)
            return;  // end of image
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7))
            continue;  // markers without a segment
        if (code == 0x00 || code == 0xD8)
            Fail(name, "broken JPEG file, a misplaced marker at byte " + std::to_string(at - 2));
        if (b.size() - at < 2)
            Fail(name, truncated);
        const std::size_t length = (std::size_t{b[at]} << 8) | b[at + 1];
        if (length < 2)
            Fail(name, "broken JPEG file, a segment of " + std::to_string(length) + " bytes");
        if (b.size() - at < length)
            Fail(name, truncated);
        const auto segment = b.subspan(at + 2, length - 2);
        at += length;
        if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC)
            ReadJpegFrame(segment, code, frame, name);
        if (code != 0xDA)
            continue;
        // Each scan is decoded over the whole frame: a progressive file that
        // repeats its scans would take minutes. Encoders write at most a few
        // dozen (ten for a colour picture of the usual progression).
        if (++scans > MaxJpegScans)
            Fail(name, "broken JPEG file, more than " + std::to_string(MaxJpegScans) + " scans");
        // A scan's coded data runs to the next marker: 0xFF followed by
        // neither 0 (a stuffed byte) nor a restart marker.
        const std::size_t data = at;
        while (true) {
            if (b.size() - at < 2)
                Fail(name, truncated);
            if (b[at] == 0xFF && b[at + 1] != 0x00 && !(b[at + 1] >= 0xD0 && b[at + 1] <= 0xD7) && b[at + 1] != 0xFF)
                break;
            ++at;
        }
        const std::uint64_t fewest = FewestScanBits(segment, frame);
        if (std::uint64_t{at - data} * 8 < fewest)
            Fail(name, "truncated JPEG file, a scan of " + std::to_string(at - data) + " bytes for a frame of " +
                           std::to_string(frame.width) + " x " + std::to_string(frame.height) + " pixels (at least " +
                           std::to_string((fewest + 7) / 8) + ")");
    }
}

struct TiffReader {
    std::span<const std::uint8_t> b;
    bool little = true;

    // Neither reader checks bounds; callers test the range first. The bytes 2A 00 give 42 in
    // little-endian order, as 00 2A do in big-endian order.
    std::uint32_t U16(std::size_t at) const { return little ? (b[at] | (b[at + 1] << 8)) : ((b[at] << 8) | b[at + 1]); }
    std::uint32_t U32(std::size_t at) const
    {
        return little ? (U16(at) | (U16(at + 2) << 16)) : ((U16(at) << 16) | U16(at + 2));
    }
};

void CheckTiff(std::span<const std::uint8_t> b, const std::string& name)
{
    if (b.size() < 8)
        Fail(name, "truncated TIFF file, in its header");
    TiffReader r{b, b[0] == 'I'};
    // BigTIFF (43) keeps 64-bit offsets; its structure is left to the decoder.
    if (r.U16(2) == 43)
        return;
    // Held in 64 bits so that the sums below cannot wrap. An offset under 8 would point into the
    // header itself.
    const std::uint64_t directory = r.U32(4);
    if (directory < 8 || directory + 2 > b.size())
        Fail(name, "truncated TIFF file, its first directory lies after the file");
    const std::uint32_t entries = r.U16(static_cast<std::size_t>(directory));
    // A directory is a 2-byte count and 12 bytes per entry: 12 entries at offset 8 end at 8 + 2 +
    // 144 = 154.
    if (directory + 2 + std::uint64_t{entries} * 12 > b.size())
        Fail(name, "truncated TIFF file, its first directory ends after the file");

    struct Values {
        std::uint32_t type = 0;
        std::uint32_t count = 0;
        std::size_t at = 0;  // where the values lie
    };
    Values offsets, counts;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t entry = static_cast<std::size_t>(directory) + 2 + std::size_t{i} * 12;
        const std::uint32_t tag = r.U16(entry);
        // An entry holds the tag, type, count and a 4-byte field. Values of up to 4 bytes lie in
        // that field; otherwise it holds their offset. Two 16-bit values stay inside, three take 6
        // bytes and lie elsewhere.
        Values v{r.U16(entry + 2), r.U32(entry + 4), entry + 8};
        const std::uint64_t bytes = std::uint64_t{v.count} * TiffTypeSize(v.type);
        if (bytes > 4) {
            v.at = r.U32(entry + 8);
            if (v.at + bytes > b.size())
                Fail(name, "truncated TIFF file, the values of tag " + std::to_string(tag) + " lie after the file");
        }
        if (tag == 273 || tag == 324)  // strip or tile offsets
            offsets = v;
        if (tag == 279 || tag == 325)  // their byte counts
            counts = v;
    }
    if (offsets.count == 0 || offsets.count != counts.count)
        return;  // the decoder names what is missing
    // Reads need no further check: the values lie inside the directory or in a range tested in the
    // loop above.
    const auto value = [&r](const Values& v, std::uint32_t i) -> std::uint64_t {
        if (v.type == 3)
            return r.U16(v.at + std::size_t{i} * 2);
        if (v.type == 4 || v.type == 13)
            return r.U32(v.at + std::size_t{i} * 4);
        return 0;
    };
    if ((offsets.type != 3 && offsets.type != 4 && offsets.type != 13) || (counts.type != 3 && counts.type != 4))
        return;
    // Offsets and byte counts pair up by index, and their sum is taken in 64 bits. In a file of
    // 1400 bytes, a strip at 1000 with 500 bytes ends at 1500 and fails.
    for (std::uint32_t i = 0; i < offsets.count; ++i)
        if (value(offsets, i) + value(counts, i) > b.size())
            Fail(name, "truncated TIFF file, strip " + std::to_string(i + 1) + " of " + std::to_string(offsets.count) +
                           " ends after the file");
}

}  // namespace

std::size_t TiffTypeSize(std::uint32_t type)
{
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7: return 1;
    case 3:
    case 8: return 2;
    case 4:
    case 9:
    case 11:
    case 13: return 4;
    case 5:
    case 10:
    case 12: return 8;
    // Size 0 makes the entry's byte total 0, so its value field is not followed as an offset.
    default: return 0;  // unknown types are skipped, as readers do
    }
}

PictureKind KindOfPictureBytes(std::span<const std::uint8_t> b)
{
    // The size is compared first, so input shorter than a prefix, even empty input, simply does
    // not match and ends as Unknown.
    const auto starts = [b](std::initializer_list<std::uint8_t> prefix) {
        return b.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), b.begin());
    };
    if (starts({'B', 'M'}))
        return PictureKind::Bitmap;
    if (b.size() >= PngSignature.size() && std::equal(PngSignature.begin(), PngSignature.end(), b.begin()))
        return PictureKind::Png;
    if (starts({0xFF, 0xD8, 0xFF}))
        return PictureKind::Jpeg;
    if (starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42}) || starts({'I', 'I', 43, 0}) ||
        starts({'M', 'M', 0, 43}))
        return PictureKind::Tiff;
    return PictureKind::Unknown;
}

// The kind has to come from these same bytes, since the walkers do not test the signature again.
// Bitmap and Unknown pass without any check.
void CheckPictureStructure(PictureKind kind, std::span<const std::uint8_t> bytes, const std::string& name)
{
    switch (kind) {
    case PictureKind::Png: CheckPng(bytes, name); break;
    case PictureKind::Jpeg: CheckJpeg(bytes, name); break;
    case PictureKind::Tiff: CheckTiff(bytes, name); break;
    case PictureKind::Bitmap:
    case PictureKind::Unknown: break;
    }
}

}  // namespace valto

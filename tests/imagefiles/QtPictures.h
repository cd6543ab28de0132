#pragma once

// Picture files written by Qt's own writers, for the tests of the readers:
// the same picture as PNG, JPEG or TIFF, at 8 or 16 bits, grey or colour,
// with or without alpha.
#include "imaging/Picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace valto {

// The picture as a QImage of Qt's 24-bit format.
inline QImage ImageOf(const Picture& picture)
{
    QImage image(picture.Width(), picture.Height(), QImage::Format_RGB888);
    for (int y = 0; y < picture.Height(); ++y)
        std::memcpy(image.scanLine(y), picture.Row(y), picture.RowBytes());
    return image;
}

// The bytes of `image` written by Qt as `format` ("png", "jpeg", "tiff").
inline std::vector<std::uint8_t> EncodeWithQt(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error("Qt cannot write " + std::string(format) + ": " + writer.errorString().toStdString());
    return {bytes.begin(), bytes.end()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A colourful picture whose every pixel differs from its neighbours.
inline Picture PatternPicture(int width, int height)
{
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.Row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>((x * 37 + y * 11) % 256);
            p[1] = static_cast<std::uint8_t>((x * y + 5) % 256);
            p[2] = static_cast<std::uint8_t>((y * 53 + x) % 256);
        }
    return picture;
}

// PNG chunks, for files broken on purpose: the CRC-32 of PNG, big-endian
// words, where a chunk starts, and its checksum made right again.
inline std::uint32_t Crc(std::span<const std::uint8_t> bytes)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) {
        c ^= byte;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

inline void PutBigEndian(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

inline std::uint32_t GetBigEndian(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// Where the chunk of this type starts (its length field) in a PNG file.
inline std::size_t FindChunk(const std::vector<std::uint8_t>& png, const std::string& type)
{
    std::size_t at = 8;
    while (at + 8 <= png.size()) {
        if (std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                        png.begin() + static_cast<std::ptrdiff_t>(at + 8)) == type)
            return at;
        at += 12 + GetBigEndian(png, at);
    }
    throw std::runtime_error("no chunk " + type);
}

inline void FixChunkCrc(std::vector<std::uint8_t>& png, std::size_t chunk)
{
    const std::uint32_t length = GetBigEndian(png, chunk);
    PutBigEndian(png, chunk + 8 + length, Crc(std::span(png).subspan(chunk + 4, length + 4)));
}

// A TIFF file of Qt's (little-endian) with the SHORT value of one tag of
// its first directory changed: tag 259, the compression, to a scheme
// nobody knows, for one.
inline std::vector<std::uint8_t> WithTiffTag(std::vector<std::uint8_t> tiff, std::uint16_t tag, std::uint16_t value)
{
    if (tiff.size() < 8 || tiff[0] != 'I')
        throw std::runtime_error("not a little-endian TIFF file");
    const auto word = [&tiff](std::size_t at) { return static_cast<std::size_t>(tiff[at] | (tiff[at + 1] << 8)); };
    const std::size_t directory = word(4) | (word(6) << 16);
    for (std::size_t i = 0; i < word(directory); ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        if (word(entry) == tag) {
            tiff[entry + 8] = static_cast<std::uint8_t>(value & 0xFF);
            tiff[entry + 9] = static_cast<std::uint8_t>(value >> 8);
            return tiff;
        }
    }
    throw std::runtime_error("no tag " + std::to_string(tag));
}

}  // namespace valto

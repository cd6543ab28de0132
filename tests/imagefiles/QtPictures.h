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

}  // namespace valto

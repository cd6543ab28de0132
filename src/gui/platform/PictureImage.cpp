/*
 * Converts pictures in both directions row by row, since five pixels are 15 colour bytes but take
 * 16 in a QImage scan line.
 */
#include "platform/PictureImage.h"

#include <cstring>

namespace valto {

QImage ToQImage(const Picture& picture)
{
    QImage image(picture.Width(), picture.Height(), QImage::Format_RGB888);
    for (int y = 0; y < picture.Height(); ++y)
        std::memcpy(image.scanLine(y), picture.Row(y), picture.RowBytes());
    return image;
}

Picture FromQImage(const QImage& image)
{
    // Palette, grey or 32-bit images must have three bytes per pixel before the rows are copied.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    Picture picture(rgb.width(), rgb.height());
    for (int y = 0; y < picture.Height(); ++y)
        std::memcpy(picture.Row(y), rgb.constScanLine(y), picture.RowBytes());
    return picture;
}

}  // namespace valto

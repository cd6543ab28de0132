/*
 * Shrinks a smear, draws the one-pixel frames of its measured objects on the small picture, and
 * encodes it as PNG in memory; an empty result means an empty smear or a failed encoding.
 */
#include "report/OverlayThumbnail.h"

#include "analysis/OverlayPalette.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstring>

namespace valto {
namespace {

QColor ColourOf(OverlayKind kind)
{
    // The colour is packed as 0xRRGGBB.
    const std::uint32_t rgb = OverlayColour(kind);
    return QColor(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
}

}  // namespace

std::vector<std::uint8_t> OverlayThumbnail(const Picture& smear, const ImageAnalysisResult& analysis, int width)
{
    const int w = smear.Width();
    const int h = smear.Height();
    if (w <= 0 || h <= 0)
        return {};
    QImage full(w, h, QImage::Format_RGB888);
    // Copied row by row because QImage pads its lines to four bytes: 101 pixels take 303 bytes in
    // a line of 304.
    for (int y = 0; y < h; ++y)
        std::memcpy(full.scanLine(y), smear.Row(y), smear.RowBytes());
    const int thumbWidth = std::min(width, w);
    const double scale = static_cast<double>(thumbWidth) / w;
    // A very flat smear keeps one row: 3000 x 5 at width 320 would otherwise get a height of 0.
    QImage thumb = full.scaled(thumbWidth, std::max(1, static_cast<int>(h * scale)), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);

    QPainter painter(&thumb);
    const auto frame = [&](const ObjectBox& box, OverlayKind kind) {
        QPen pen(ColourOf(kind));
        pen.setWidth(1);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Box corners are inclusive, hence the + 1: minX 10 and maxX 19 are ten pixels.
        const QRectF rect(box.minX * scale, box.minY * scale, (box.maxX - box.minX + 1) * scale,
                          (box.maxY - box.minY + 1) * scale);
        painter.drawRect(rect.adjusted(-1, -1, 0, 0).intersected(QRectF(0, 0, thumb.width() - 1, thumb.height() - 1)));
    };
    for (const RedCell& cell : analysis.cells)
        frame(cell.box, OverlayKindOf(cell));
    // Drawn second, so these frames lie over those of the red cells.
    for (const NucleatedCell& nucleus : analysis.nucleatedCells)
        frame(nucleus.box, OverlayKindOf(nucleus));
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(thumb))
        return {};
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace valto

/*
 * Paints a copy of a smear with a two-pixel frame around each analysed object and a white legend
 * below, then encodes such a picture as a PNG file. DrawOverlay copies the pixels, frames the red
 * cells and tallies them by colour, frames the nuclei on top, and letters the title, verdict and
 * totals last. One packed 0xRRGGBB value serves as frame colour, tally key and legend swatch, so
 * picture and legend agree. WriteOverlay is a separate step that takes the finished image.
 */
#include "Batch.h"

#include "imaging/BitmapFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace valto::cli {
namespace {

constexpr int LineHeight = 18;
constexpr int Margin = 8;
constexpr int MinimumWidth = 420;

// Splits a packed colour into its channels: 0xFF8000 gives 255, 128, 0. The red part is not
// masked, so the top byte has to be zero.
QColor ColourOf(std::uint32_t rgb)
{
    return QColor(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
}

// The outcome is tested before the shape, so a shape code counts for accepted cells only.
std::uint32_t CellColour(const RedCell& cell)
{
    if (cell.outcome == CellOutcome::Nucleated)
        return OverlayNucleated;
    if (cell.outcome != CellOutcome::Accepted)
        return OverlayRejected;
    switch (cell.shape) {
    case 1: return OverlayCircular;
    case 2: return OverlayElliptic;
    case 3: return OverlayCorcholata;
    default: return OverlayNoShape;
    }
}

// The two rings of pixels just outside the box, cut by the smear's edges.
void Frame(QImage& image, const ObjectBox& box, int width, int height, std::uint32_t rgb)
{
    // Clips against the smear's size, not the image's, which keeps frames out of the legend and
    // out of the white strip beside a narrow smear.
    const auto put = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        std::uint8_t* p = image.scanLine(y) + 3 * x;
        p[0] = static_cast<std::uint8_t>(rgb >> 16);
        p[1] = static_cast<std::uint8_t>(rgb >> 8);
        p[2] = static_cast<std::uint8_t>(rgb);
    };
    // A box from column 10 to 20 gets lines at 9 and 21, then at 8 and 22, so the object's own
    // pixels stay visible.
    for (int ring = 1; ring <= 2; ++ring) {
        const int left = box.minX - ring;
        const int right = box.maxX + ring;
        const int top = box.minY - ring;
        const int bottom = box.maxY + ring;
        for (int x = left; x <= right; ++x) {
            put(x, top);
            put(x, bottom);
        }
        for (int y = top; y <= bottom; ++y) {
            put(left, y);
            put(right, y);
        }
    }
}

}  // namespace

QImage DrawOverlay(const Picture& smear, const ImageAnalysisResult& analysis, const std::string& title)
{
    const int width = smear.Width();
    const int height = smear.Height();
    // A smear 300 pixels wide still gets a 420-pixel image, so that the legend text has room.
    QImage image(std::max(width, MinimumWidth), height + OverlayLegendHeight, QImage::Format_RGB888);
    image.fill(Qt::white);
    // Row by row, because QImage pads its scan lines to four bytes and may be wider than the
    // smear. The bytes go in unconverted, so the smear has to hold red, green, blue in that order.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), smear.Row(y), smear.RowBytes());

    int counts[6] = {0, 0, 0, 0, 0, 0};  // circular, elliptic, corcholata, no shape, rejected, nucleated
    for (const RedCell& cell : analysis.cells) {
        const std::uint32_t colour = CellColour(cell);
        Frame(image, cell.box, width, height, colour);
        // Same order as counts. The six colours must differ from each other, since the position
        // found here is the index.
        const std::uint32_t order[6] = {OverlayCircular, OverlayElliptic, OverlayCorcholata,
                                        OverlayNoShape,  OverlayRejected, OverlayNucleated};
        ++counts[std::find(order, order + 6, colour) - order];
    }
    int counted = 0;
    // Drawn after the cells, so a nucleus frame covers a cell frame where they cross. Small nuclei
    // take the rejected colour but are not added to counts[4].
    for (const NucleatedCell& nucleus : analysis.nucleatedCells) {
        Frame(image, nucleus.box, width, height, nucleus.Counted() ? OverlayNucleated : OverlayRejected);
        counted += nucleus.Counted() ? 1 : 0;
    }

    // Text: Qt's fonts are one for the process, so one overlay is lettered at a time.
    static std::mutex lettering;
    const std::lock_guard lock(lettering);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    painter.setFont(font);
    // The title takes 18 pixels, the verdict 22 and the six entries 108, so with the margin the
    // text ends 156 pixels below the smear; OverlayLegendHeight must cover that.
    int y = height + Margin;
    const auto text = [&](int x, const QString& line, bool bold = false) {
        font.setBold(bold);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(x, y, image.width() - x - Margin, LineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
    };
    text(Margin, QString::fromStdString(title), true);
    y += LineHeight;
    text(Margin, QStringLiteral("Verdict %1: %2")
                     .arg(analysis.Verdict())
                     .arg(QString::fromStdString(analysis.classification.message)));
    y += LineHeight + 4;
    struct Entry {
        std::uint32_t colour;
        QString label;
        int count;
    };
    // A count of -1 marks a label that already holds its numbers.
    const Entry entries[] = {
        {OverlayCircular, QStringLiteral("accepted, circular"), counts[0]},
        {OverlayElliptic, QStringLiteral("accepted, elliptic"), counts[1]},
        {OverlayCorcholata, QStringLiteral("accepted, corcholata"), counts[2]},
        {OverlayNoShape, QStringLiteral("accepted, no shape"), counts[3]},
        {OverlayRejected, QStringLiteral("rejected: border, size, or nucleus too small"), counts[4]},
        {OverlayNucleated,
         QStringLiteral("nucleated: %1 red cells dropped, %2 nucleated cells counted").arg(counts[5]).arg(counted), -1},
    };
    for (const Entry& entry : entries) {
        painter.fillRect(QRect(Margin, y + 3, 12, 12), ColourOf(entry.colour));
        text(Margin + 20, entry.count < 0 ? entry.label : QStringLiteral("%1: %2").arg(entry.label).arg(entry.count));
        y += LineHeight;
    }
    painter.end();
    return image;
}

// Encodes in memory first, so a failed encoding throws before the file at path is touched.
void WriteOverlay(const std::string& path, const QImage& overlay)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(overlay))
        throw std::runtime_error(path + ": the overlay cannot be encoded: " + writer.errorString().toStdString());
    WriteFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                        static_cast<std::size_t>(bytes.size())));
}

}  // namespace valto::cli

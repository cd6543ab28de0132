#include "Batch.h"

#include "imaging/BitmapFile.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

namespace valto::cli {
namespace {

// At 640 x 480 and below; larger smears scale these with their smaller side.
constexpr int BaseSide = 480;
constexpr int BaseLineWidth = 2;
constexpr int BaseTextSize = 13;
constexpr int BaseMinimumWidth = 420;  // the legend's longest line

double Scale(int width, int height)
{
    return std::max(1.0, static_cast<double>(std::min(width, height)) / BaseSide);
}

int LineHeight(int textSize)
{
    return textSize * 18 / 13;
}

int Margin(int textSize)
{
    return textSize * 8 / 13;
}

// Splits a packed colour into its channels: 0xFF8000 gives 255, 128, 0. The red part is not
// masked, so the top byte has to be zero.
QColor ColourOf(std::uint32_t rgb)
{
    return QColor(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
}

// The frame of a box: `line` pixels wide just outside it, pushed inside
// the canvas where it would leave it, so that an object on the edge (or one
// the size of the picture) still shows its whole frame, over its own edge.
ObjectBox FrameOf(const ObjectBox& box, int width, int height, int line)
{
    const int left = std::clamp(box.minX - line, 0, width - 1);
    const int right = std::clamp(box.maxX + line, 0, width - 1);
    const int top = std::clamp(box.minY - line, 0, height - 1);
    const int bottom = std::clamp(box.maxY + line, 0, height - 1);
    return ObjectBox{left, right, top, bottom};
}

void Frame(QImage& image, const ObjectBox& box, int width, int height, int line, std::uint32_t rgb)
{
    const auto put = [&](int x, int y) {
        std::uint8_t* p = image.scanLine(y) + 3 * x;
        p[0] = static_cast<std::uint8_t>(rgb >> 16);
        p[1] = static_cast<std::uint8_t>(rgb >> 8);
        p[2] = static_cast<std::uint8_t>(rgb);
    };
    const ObjectBox outer = FrameOf(box, width, height, line);
    for (int ring = 0; ring < line; ++ring) {
        const int left = outer.minX + ring;
        const int right = outer.maxX - ring;
        const int top = outer.minY + ring;
        const int bottom = outer.maxY - ring;
        if (left > right || top > bottom)
            return;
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

// The ten digits and the "n" of a nucleus's number at one pixel size,
// lettered once per thread (Qt's font caches are the thread's own), then
// stamped by hand: a smear has a hundred numbers or more, which would cost
// more through the painter than the analysis.
constexpr const char* LabelLetters = "0123456789n";
constexpr std::size_t LabelLetterCount = 11;

struct Digits {
    std::array<QImage, LabelLetterCount> glyphs;  // the letter's coverage in the alpha channel
    int height = 0;

    const QImage& Of(char letter) const
    {
        return glyphs[letter == 'n' ? 10 : static_cast<std::size_t>(letter - '0')];
    }
};

const Digits& DigitsOfSize(int size)
{
    thread_local std::map<int, std::unique_ptr<Digits>> cache;
    std::unique_ptr<Digits>& digits = cache[size];
    if (digits)
        return *digits;
    digits = std::make_unique<Digits>();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(size);
    font.setBold(true);
    const QFontMetrics metrics(font);
    digits->height = metrics.height();
    for (std::size_t d = 0; d < LabelLetterCount; ++d) {
        const QString text = QString(QChar::fromLatin1(LabelLetters[d]));
        QImage glyph(std::max(1, metrics.horizontalAdvance(text)), digits->height, QImage::Format_ARGB32_Premultiplied);
        glyph.fill(Qt::transparent);
        QPainter painter(&glyph);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(0, metrics.ascent(), text);
        painter.end();
        digits->glyphs[d] = std::move(glyph);
    }
    return *digits;
}

// The number on a label of the frame's colour at the box's top-left
// corner, above the frame where there is room, in black or white, whichever
// reads on that colour; a group of nucleoli's begins with "n" ("n2"), as
// the cells table numbers cells and nuclei each from 1.
void Number(QImage& image, const std::string& text, const ObjectBox& box, int width, int height, int line, int size,
            std::uint32_t rgb)
{
    const Digits& digits = DigitsOfSize(size);
    int labelWidth = 2;
    for (const char c : text)
        labelWidth += digits.Of(c).width();
    const int labelHeight = digits.height;
    int x = std::clamp(box.minX - line, 0, std::max(0, width - labelWidth));
    int y = box.minY - line - labelHeight;
    if (y < 0)
        y = std::min(std::max(0, box.minY), std::max(0, height - labelHeight));
    const int right = std::min(width, x + labelWidth);
    const int bottom = std::min(height, y + labelHeight);
    const int fill[3] = {static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                         static_cast<int>(rgb & 0xFF)};
    for (int row = y; row < bottom; ++row) {
        std::uint8_t* p = image.scanLine(row) + 3 * x;
        for (int i = 0; i < right - x; ++i)
            for (int k = 0; k < 3; ++k)
                p[3 * i + k] = static_cast<std::uint8_t>(fill[k]);
    }
    const int ink = qGray(fill[0], fill[1], fill[2]) >= 128 ? 0 : 255;
    const int colour[3] = {ink, ink, ink};
    int at = x + 1;
    for (const char c : text) {
        const QImage& glyph = digits.Of(c);
        for (int gy = 0; gy < glyph.height() && y + gy < bottom; ++gy) {
            const auto* coverage = reinterpret_cast<const QRgb*>(glyph.constScanLine(gy));
            std::uint8_t* out = image.scanLine(y + gy);
            for (int gx = 0; gx < glyph.width() && at + gx < right; ++gx) {
                const int a = qAlpha(coverage[gx]);
                if (a == 0)
                    continue;
                std::uint8_t* p = out + 3 * (at + gx);
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<std::uint8_t>((p[k] * (255 - a) + colour[k] * a + 127) / 255);
            }
        }
        at += glyph.width();
    }
}

// "12" for a cell, "n2" for a group of nucleoli.
std::string LabelText(const OverlayObject& object)
{
    std::string text = std::to_string(object.number);
    if (object.nucleus)
        text.insert(text.begin(), 'n');
    return text;
}

std::string Plural(int count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

int OverlayLineWidth(int width, int height)
{
    return static_cast<int>(BaseLineWidth * Scale(width, height));
}

int OverlayTextSize(int width, int height)
{
    return static_cast<int>(BaseTextSize * Scale(width, height));
}

int OverlayLegendHeight(int width, int height)
{
    const int textSize = OverlayTextSize(width, height);
    constexpr int LegendLines = 3 + OverlayKindCount;  // the title, the verdict, the quality, one line per kind
    return 2 * Margin(textSize) + LegendLines * LineHeight(textSize) + Margin(textSize) / 2;
}

int OverlayWidth(int width, int height)
{
    return std::max(width, static_cast<int>(BaseMinimumWidth * Scale(width, height)));
}

std::string OverlayQualityLine(const FieldQuality& quality)
{
    if (!quality.analysable)
        return "Not analysable: " + quality.flags.Text();
    return "Quality: " + (quality.flags.Empty() ? std::string("no flag") : quality.flags.Text());
}

std::vector<std::pair<OverlayKind, std::string>> OverlayLegend(const ImageAnalysisResult& analysis)
{
    std::array<int, OverlayKindCount> counts{};
    for (const OverlayObject& object : OverlayObjects(analysis))
        ++counts[static_cast<std::size_t>(object.kind)];
    int droppedCells = 0;
    for (const RedCell& cell : analysis.cells)
        droppedCells += cell.outcome == CellOutcome::Nucleated ? 1 : 0;
    const int countedNuclei = counts[static_cast<std::size_t>(OverlayKind::Nucleated)] - droppedCells;
    const auto count = [&](OverlayKind kind) { return std::to_string(counts[static_cast<std::size_t>(kind)]); };
    return {
        {OverlayKind::Circular, "accepted, circular: " + count(OverlayKind::Circular)},
        {OverlayKind::Elliptic, "accepted, elliptic: " + count(OverlayKind::Elliptic)},
        {OverlayKind::Corcholata, "accepted, corcholata: " + count(OverlayKind::Corcholata)},
        {OverlayKind::NoShape, "accepted, no shape: " + count(OverlayKind::NoShape)},
        {OverlayKind::Border, "rejected, touches the border: " + count(OverlayKind::Border)},
        {OverlayKind::Size, "rejected, too small or too large: " + count(OverlayKind::Size)},
        {OverlayKind::Nucleated, "nucleated: " + Plural(droppedCells, "red cell", "red cells") + " dropped, " +
                                     Plural(countedNuclei, "nucleated cell", "nucleated cells") + " counted"},
        {OverlayKind::NucleusTooSmall, "nucleoli too small to count: " + count(OverlayKind::NucleusTooSmall)},
    };
}

std::vector<OverlayObject> OverlayObjects(const ImageAnalysisResult& analysis)
{
    std::vector<OverlayObject> objects;
    objects.reserve(analysis.cells.size() + analysis.nucleatedCells.size());
    for (const RedCell& cell : analysis.cells)
        objects.push_back({.nucleus = false, .number = cell.label + 1, .box = cell.box, .kind = OverlayKindOf(cell)});
    for (const NucleatedCell& nucleus : analysis.nucleatedCells)
        objects.push_back(
            {.nucleus = true, .number = nucleus.label + 1, .box = nucleus.box, .kind = OverlayKindOf(nucleus)});
    return objects;
}

QImage DrawOverlay(const Picture& smear, const ImageAnalysisResult& analysis, const FieldQuality& quality,
                   const std::string& title)
{
    const int width = smear.Width();
    const int height = smear.Height();
    const int line = OverlayLineWidth(width, height);
    const int textSize = OverlayTextSize(width, height);
    const int lineHeight = LineHeight(textSize);
    const int margin = Margin(textSize);
    const int legendHeight = OverlayLegendHeight(width, height);
    const int canvasWidth = OverlayWidth(width, height);

    QImage image(canvasWidth, height + legendHeight, QImage::Format_RGB888);
    image.fill(Qt::white);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), smear.Row(y), smear.RowBytes());

    const std::vector<OverlayObject> objects = OverlayObjects(analysis);
    if (width > 0 && height > 0) {
        // The numbers first: a label may hide a neighbour's small object
        // whole, while a frame crossing a label leaves its digits readable.
        const int numberSize = std::max(9, textSize * 10 / 13);
        for (const OverlayObject& object : objects)
            Number(image, LabelText(object), object.box, width, height, line, numberSize, OverlayColour(object.kind));
        for (const OverlayObject& object : objects)
            Frame(image, object.box, width, height, line, OverlayColour(object.kind));
    }
    // Qt letters text on pictures in any thread: its font caches are each
    // thread's own.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(textSize);
    int y = height + margin;
    // A line longer than the canvas (a deep path, every flag on a small
    // picture) ends in "..." rather than being cut mid-letter.
    const auto text = [&](int x, const std::string& words, bool bold = false) {
        font.setBold(bold);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const int room = image.width() - x - margin;
        painter.drawText(QRect(x, y, room, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(QString::fromStdString(words), Qt::ElideMiddle, room));
    };
    text(margin, title, true);
    y += lineHeight;
    text(margin, "Verdict " + std::to_string(analysis.Verdict()) + ": " + analysis.classification.message);
    y += lineHeight;
    text(margin, OverlayQualityLine(quality), !quality.analysable);
    y += lineHeight + margin / 2;
    const int swatch = textSize * 12 / 13;
    for (const auto& [kind, words] : OverlayLegend(analysis)) {
        painter.fillRect(QRect(margin, y + (lineHeight - swatch) / 2, swatch, swatch), ColourOf(OverlayColour(kind)));
        text(margin + swatch + margin, words);
        y += lineHeight;
    }
    painter.end();
    return image;
}

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Chunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data, std::size_t size)
{
    Put32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    Put32(out, libdeflate_crc32(0, out.data() + start, out.size() - start));
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

void WriteOverlay(const std::string& path, const QImage& overlay)
{
    const QImage rgb =
        overlay.format() == QImage::Format_RGB888 ? overlay : overlay.convertToFormat(QImage::Format_RGB888);
    const auto width = static_cast<std::size_t>(rgb.width());
    const auto height = static_cast<std::size_t>(rgb.height());
    // A worker's buffers serve all its overlays: fresh ones of a megabyte
    // or more each time cost the system as much as the filtering.
    thread_local std::vector<std::uint8_t> rows;
    thread_local std::vector<std::uint8_t> png;
    // Each row filtered by the row above ("up"): the cheapest filter that
    // helps the smear's smooth background.
    const std::size_t rowBytes = 3 * width + 1;
    rows.resize(rowBytes * height);
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* row = rows.data() + y * rowBytes;
        const std::uint8_t* line = rgb.constScanLine(static_cast<int>(y));
        row[0] = y == 0 ? 0 : 2;
        if (y == 0) {
            std::memcpy(row + 1, line, 3 * width);
            continue;
        }
        const std::uint8_t* above = rgb.constScanLine(static_cast<int>(y - 1));
        for (std::size_t i = 0; i < 3 * width; ++i)
            row[1 + i] = static_cast<std::uint8_t>(line[i] - above[i]);
    }
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(1));
    if (!compressor)
        throw std::runtime_error(path + ": not enough memory to compress the overlay");

    // The file is made in place: signature, header, then the deflated rows
    // straight into the data chunk.
    png.assign({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
    Chunk(png, "IHDR", header.data(), header.size());
    const std::size_t lengthAt = png.size();
    Put32(png, 0);
    png.insert(png.end(), {'I', 'D', 'A', 'T'});
    const std::size_t dataAt = png.size();
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rows.size());
    png.resize(dataAt + bound);
    const std::size_t deflated =
        libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(), png.data() + dataAt, bound);
    if (deflated == 0)
        throw std::runtime_error(path + ": the overlay cannot be compressed");
    png.resize(dataAt + deflated);
    for (int k = 0; k < 4; ++k)
        png[lengthAt + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(deflated >> (24 - 8 * k));
    Put32(png, libdeflate_crc32(0, png.data() + dataAt - 4, deflated + 4));
    Chunk(png, "IEND", nullptr, 0);
    WriteFileAtomically(path, png, SaveTemporary::UnnamedWherePossible, SaveSync::Later);
}

}  // namespace valto::cli

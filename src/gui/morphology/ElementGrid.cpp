/*
 * Edits a drawing held as cell colours and converts it to and from a structuring element. The
 * colours alone record what is drawn, and the editing methods keep origin_ and the red cell in
 * step. Collect measures the drawn window and reads values back from the colours, PaintCentred
 * does the reverse, and Render paints the same cells as a picture.
 */
#include "morphology/ElementGrid.h"

#include "morphology/StructuringElement.h"

#include <QPainter>

#include <algorithm>

namespace valto {

void ElementGrid::Clear()
{
    cells_.fill(White);
    origin_ = StartOrigin;
    Paint(origin_, Red);
}

void ElementGrid::Click(QPoint cell)
{
    if (!Inside(cell) || IsRed(cell))
        return;
    Paint(cell, IsBlack(cell) ? White : Black);
}

void ElementGrid::DoubleClick(QPoint cell)
{
    if (!Inside(cell) || IsRed(cell))
        return;
    // An old origin outside the grid has no cell to blacken, and Paint then does nothing.
    Paint(origin_, Black);
    origin_ = cell;
    Paint(origin_, Red);
}

StructuringElement ElementGrid::Collect() const
{
    int firstRow = Cells, lastRow = -1, firstColumn = Cells, lastColumn = -1;
    for (int r = 0; r < Cells; ++r)
        for (int c = 0; c < Cells; ++c)
            if (!IsWhite({c, r})) {
                firstRow = std::min(firstRow, r);
                lastRow = std::max(lastRow, r);
                firstColumn = std::min(firstColumn, c);
                lastColumn = std::max(lastColumn, c);
            }
    if (lastRow < 0)
        return StructuringElement();  // the 1 x 1 element, value 0 at (0, 0)
    // Drawn columns 14 to 16 with the origin in column 15 give width 3 and origin column 1.
    const int width = lastColumn - firstColumn + 1;
    const int height = lastRow - firstRow + 1;
    // An origin outside the window (only one opened at the grid's edge, whose
    // red cell was not drawn) moves to the window's nearest cell.
    StructuringElement element(width, height, std::clamp(origin_.x() - firstColumn, 0, width - 1),
                               std::clamp(origin_.y() - firstRow, 0, height - 1));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const QRgb colour = Colour({firstColumn + c, firstRow + r});
            element.SetCell(c, r, static_cast<std::uint8_t>((qRed(colour) + qGreen(colour) + qBlue(colour)) / 3));
        }
    return element;
}

void ElementGrid::PaintCentred(const StructuringElement& element)
{
    Clear();
    // Clear left the start cell red; without this it would stay as a second red cell.
    Paint(origin_, White);
    // A width of 3 gives 27 / 2 + 1 = 14, so columns 14 to 16 are painted and a middle origin
    // lands on 15.
    const int offX = (Cells - element.Width()) / 2 + 1;
    const int offY = (Cells - element.Height()) / 2 + 1;
    // Grey(255) equals White, so cells of value 255 read as empty afterwards.
    for (int r = 0; r < element.Height(); ++r)
        for (int c = 0; c < element.Width(); ++c)
            Paint({offX + c, offY + r}, Grey(element.Cell(c, r)));
    origin_ = QPoint(offX + element.OriginX(), offY + element.OriginY());
    Paint(origin_, Red);
}

QImage ElementGrid::Render() const
{
    // The image starts uninitialised; the cells below cover every pixel of it.
    QImage image(Pixels, Pixels, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 0));
    for (int r = 0; r < Cells; ++r)
        for (int c = 0; c < Cells; ++c) {
            painter.setBrush(QColor(Colour({c, r})));
            painter.drawRect(c * CellSize, r * CellSize, CellSize, CellSize);
        }
    return image;
}

}  // namespace valto

#include "morphology/ElementGrid.h"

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
    Paint(origin_, Black);
    origin_ = cell;
    Paint(origin_, Red);
}

DrawnElement ElementGrid::Collect() const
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
    DrawnElement element;
    if (lastRow < 0)
        return element;  // the 1 x 1 element, value 0 at (0, 0)
    element.width = lastColumn - firstColumn + 1;
    element.height = lastRow - firstRow + 1;
    // An origin outside the window (only one opened at the grid's edge, whose
    // red cell was not drawn) moves to the window's nearest cell.
    element.originX = std::clamp(origin_.x() - firstColumn, 0, element.width - 1);
    element.originY = std::clamp(origin_.y() - firstRow, 0, element.height - 1);
    for (int r = 0; r < element.height; ++r)
        for (int c = 0; c < element.width; ++c) {
            const QRgb colour = Colour({firstColumn + c, firstRow + r});
            element.SetValue(c, r, (qRed(colour) + qGreen(colour) + qBlue(colour)) / 3);
        }
    element.SetValue(element.originX, element.originY, 0);
    return element;
}

void ElementGrid::PaintCentred(const DrawnElement& element)
{
    Clear();
    Paint(origin_, White);
    const int offX = (Cells - element.width) / 2 + 1;
    const int offY = (Cells - element.height) / 2 + 1;
    for (int r = 0; r < element.height; ++r)
        for (int c = 0; c < element.width; ++c)
            Paint({offX + c, offY + r}, Grey(element.Value(c, r)));
    origin_ = QPoint(offX + element.originX, offY + element.originY);
    Paint(origin_, Red);
}

QImage ElementGrid::Render() const
{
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

#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

#include <array>

namespace valto {

class StructuringElement;

// The drawing of the structuring-element editor: 30 x 30 cells, each white
// (empty), black (an element cell of value 0), grey v (an element cell of
// value v) or red (the origin cell). The cells are what the editor's image
// `Matrix` shows: cell (gx, gy) covers the pixels gx x 10 .. gx x 10 + 9 and
// gy x 10 .. gy x 10 + 9.
class ElementGrid {
public:
    static constexpr int Cells = 30;
    static constexpr int CellSize = 10;
    static constexpr int Pixels = Cells * CellSize;
    static constexpr QPoint StartOrigin{15, 15};

    ElementGrid() { Clear(); }

    static bool Inside(QPoint cell) { return cell.x() >= 0 && cell.y() >= 0 && cell.x() < Cells && cell.y() < Cells; }

    // Cells outside the grid read as white and are not painted.
    QRgb Colour(QPoint cell) const { return Inside(cell) ? cells_[Index(cell)] : White; }
    void Paint(QPoint cell, QRgb colour)
    {
        if (Inside(cell))
            cells_[Index(cell)] = colour;
    }
    bool IsWhite(QPoint cell) const { return Colour(cell) == White; }
    bool IsBlack(QPoint cell) const { return Colour(cell) == Black; }
    bool IsRed(QPoint cell) const { return Colour(cell) == Red; }

    // The origin cell. After opening an element as wide or as high as the
    // grid it may lie just outside, where it is not drawn.
    QPoint Origin() const { return origin_; }

    // Every cell white, the origin back at (15, 15) and red.
    void Clear();

    // A click: the origin stays, black turns white, white and grey turn black.
    void Click(QPoint cell);

    // A double-click makes the cell the origin; the old origin becomes an
    // ordinary black cell. On the origin itself it does nothing.
    void DoubleClick(QPoint cell);

    // The drawing as an element: the smallest window of rows and columns
    // that holds every non-white cell; each cell's value is the integer mean
    // of its colour (white inside the window gives 255, an ignored cell), the
    // red cell is the origin with value 0. A grid with nothing but white
    // gives the 1 x 1 element.
    //
    // The window spans from the first to the last drawn row (and column),
    // empty rows between included, so that what is drawn is what is used.
    // The origin of an element opened at the grid's edge can lie outside the
    // grid; the window then takes its nearest cell as the origin, with value 0.
    StructuringElement Collect() const;

    // Clears the grid and paints `element` centred: cell (c, r) at grid cell
    // (trunc((30 - W) / 2) + 1 + c, trunc((30 - H) / 2) + 1 + r) in grey
    // (v, v, v), then its origin red. Of an element 30 cells wide the last
    // column falls outside the grid and is not drawn (likewise the last row).
    void PaintCentred(const StructuringElement& element);

    // The 300 x 300 picture of the grid: each cell filled with its colour
    // and outlined in black, one pixel wide.
    QImage Render() const;

    static constexpr QRgb White = 0xffffffffu;
    static constexpr QRgb Black = 0xff000000u;
    static constexpr QRgb Red = 0xffff0000u;
    static QRgb Grey(int value) { return qRgb(value, value, value); }

private:
    static std::size_t Index(QPoint cell) { return static_cast<std::size_t>(cell.y() * Cells + cell.x()); }

    std::array<QRgb, Cells * Cells> cells_{};
    QPoint origin_ = StartOrigin;
};

}  // namespace valto

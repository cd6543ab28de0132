#pragma once

#include "morphology/StructuringElement.h"

#include <array>
#include <cstdint>

namespace valto {

// The drawing of the structuring-element editor: 30 x 30 cells, each white
// (empty), black (value 0), grey v (value v) or red (the origin, value 0).
// The editor window draws the cells and maps the mouse to them; the rules
// of the clicks and of turning a drawing into an element and back live here.
class ElementGrid {
public:
    static constexpr int Size = 30;
    static constexpr int StartOrigin = 15;

    // Cleared: every cell white, the origin at (15, 15).
    ElementGrid() { Clear(); }

    // "Limpiar": every cell white, the origin back at (15, 15).
    void Clear();

    // The colour the cell (gx, gy) is drawn in: MakeColour(255, 0, 0) for the
    // origin, the grey (v, v, v) otherwise (white for an empty cell).
    std::uint32_t CellColour(int gx, int gy) const;
    int OriginX() const { return originX_; }
    int OriginY() const { return originY_; }

    // Click: the origin stays; a black cell becomes white; a white or grey one black.
    void Click(int gx, int gy);
    // Double-click: the origin stays; any other cell becomes the origin and
    // the old origin an ordinary black cell.
    void DoubleClick(int gx, int gy);
    // Right-click asks the grey-value picker only on a black cell.
    bool TakesGrey(int gx, int gy) const;
    // The picker's value v on a black cell (0 leaves it black, 255 looks
    // empty); any other cell is left as it is.
    void SetGrey(int gx, int gy, int value);

    // The element of the drawing ("Aceptar", "Guardar"): the window spans
    // the rows and columns from the first to the last that hold a cell that
    // is not white, white cells inside it are 255 (ignored). A 3 x 3 black
    // square around the default origin gives the 3 x 3 element centred at (1, 1).
    StructuringElement Collect() const;

    // "Abrir": clears the grid and paints the element centred, cell (c, r)
    // at (offX + c, offY + r) with offX = (30 - W) / 2 + 1 and likewise
    // offY, its origin red. The 3 x 3 element comes back at cells 14..16.
    void Paint(const StructuringElement& element);

private:
    static std::size_t Index(int gx, int gy);
    bool IsOrigin(int gx, int gy) const { return gx == originX_ && gy == originY_; }

    std::array<std::uint8_t, Size * Size> greys_{};  // by column and row; 255 is white
    int originX_ = StartOrigin;
    int originY_ = StartOrigin;
};

}  // namespace valto

#include "morphology/ElementGrid.h"

#include "imaging/Pixel.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace valto {

std::size_t ElementGrid::Index(int gx, int gy)
{
    if (gx < 0 || gx >= Size || gy < 0 || gy >= Size)
        throw std::out_of_range("element grid: no cell (" + std::to_string(gx) + ", " + std::to_string(gy) + ")");
    return static_cast<std::size_t>(gx) * Size + static_cast<std::size_t>(gy);
}

void ElementGrid::Clear()
{
    greys_.fill(255);
    originX_ = originY_ = StartOrigin;
}

std::uint32_t ElementGrid::CellColour(int gx, int gy) const
{
    const int grey = greys_[Index(gx, gy)];
    return IsOrigin(gx, gy) ? MakeColour(255, 0, 0) : MakeColour(grey, grey, grey);
}

void ElementGrid::Click(int gx, int gy)
{
    const std::size_t i = Index(gx, gy);
    if (IsOrigin(gx, gy))
        return;
    greys_[i] = greys_[i] == 0 ? 255 : 0;
}

void ElementGrid::DoubleClick(int gx, int gy)
{
    const std::size_t i = Index(gx, gy);
    if (IsOrigin(gx, gy))
        return;
    greys_[Index(originX_, originY_)] = 0;
    greys_[i] = 0;
    originX_ = gx;
    originY_ = gy;
}

bool ElementGrid::TakesGrey(int gx, int gy) const
{
    return !IsOrigin(gx, gy) && greys_[Index(gx, gy)] == 0;
}

void ElementGrid::SetGrey(int gx, int gy, int value)
{
    if (TakesGrey(gx, gy))
        greys_[Index(gx, gy)] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

StructuringElement ElementGrid::Collect() const
{
    // The window runs from the first to the last row (column) with a drawn
    // cell, so that an empty row between drawn cells loses nothing drawn.
    int left = Size, right = -1, top = Size, bottom = -1;
    for (int gy = 0; gy < Size; ++gy)
        for (int gx = 0; gx < Size; ++gx)
            if (IsOrigin(gx, gy) || greys_[Index(gx, gy)] != 255) {
                left = std::min(left, gx);
                right = std::max(right, gx);
                top = std::min(top, gy);
                bottom = std::max(bottom, gy);
            }
    if (right < 0)
        return StructuringElement();
    StructuringElement element(right - left + 1, bottom - top + 1, originX_ - left, originY_ - top);
    for (int gy = top; gy <= bottom; ++gy)
        for (int gx = left; gx <= right; ++gx)
            element.SetCell(gx - left, gy - top, greys_[Index(gx, gy)]);
    return element;
}

void ElementGrid::Paint(const StructuringElement& element)
{
    Clear();
    // A 30-wide (or 30-tall) element would start at cell 1 and lose its last
    // column to the grid's edge; it starts at cell 0 instead, so that opening
    // and accepting an element never changes it.
    const int offX = std::min((Size - element.Width()) / 2 + 1, Size - element.Width());
    const int offY = std::min((Size - element.Height()) / 2 + 1, Size - element.Height());
    for (int r = 0; r < element.Height(); ++r)
        for (int c = 0; c < element.Width(); ++c)
            greys_[Index(offX + c, offY + r)] = element.Cell(c, r);
    originX_ = offX + element.OriginX();
    originY_ = offY + element.OriginY();
}

}  // namespace valto

/*
 * Builds small grids of grey values with an origin cell. The constructor rejects bad sizes and
 * origins, and cell reads and writes go through Index, which checks them against the element's own
 * size. ElementFromRows and BlackRectangle build on that constructor, so its limits bind them too.
 */
#include "morphology/StructuringElement.h"

#include "frame/Error.h"

#include <stdexcept>
#include <string>

namespace valto {

StructuringElement::StructuringElement(int width, int height, int originX, int originY)
{
    const auto outside = [](const char* what, int value) {
        throw Error("structuring element: " + std::string(what) + " " + std::to_string(value) + " is outside 1..30");
    };
    if (width < 1 || width > Capacity)
        outside("width", width);
    if (height < 1 || height > Capacity)
        outside("height", height);
    if (originX < 0 || originX >= width || originY < 0 || originY >= height)
        throw Error("structuring element: origin (" + std::to_string(originX) + ", " + std::to_string(originY) +
                    ") is outside the " + std::to_string(width) + " x " + std::to_string(height) + " element");
    width_ = width;
    height_ = height;
    originX_ = originX;
    originY_ = originY;
}

std::size_t StructuringElement::Index(int c, int r) const
{
    if (c < 0 || c >= width_ || r < 0 || r >= height_)
        throw std::out_of_range("structuring element: no cell (" + std::to_string(c) + ", " + std::to_string(r) + ")");
    // Columns lie Capacity cells apart whatever the element's height, so with Capacity 30 cell (2,
    // 1) is at 61.
    return static_cast<std::size_t>(c) * Capacity + static_cast<std::size_t>(r);
}

std::uint8_t StructuringElement::Cell(int c, int r) const
{
    return cells_[Index(c, r)];
}

void StructuringElement::SetCell(int c, int r, std::uint8_t value)
{
    const std::size_t index = Index(c, r);
    // The origin cell is held at 0: another value given for it is dropped without an error.
    cells_[index] = (c == originX_ && r == originY_) ? 0 : value;
}

StructuringElement ElementFromRows(std::initializer_list<std::initializer_list<int>> rows, int originX, int originY)
{
    const int height = static_cast<int>(rows.size());
    // An empty list has no first row to read; width 0 then makes the constructor throw.
    const int width = height == 0 ? 0 : static_cast<int>(rows.begin()->size());
    StructuringElement element(width, height, originX, originY);
    int r = 0;
    for (const auto& row : rows) {
        if (static_cast<int>(row.size()) != width)
            throw Error("structuring element: row " + std::to_string(r) + " is not " + std::to_string(width) +
                        " cells long");
        int c = 0;
        for (const int value : row)
            element.SetCell(c++, r, static_cast<std::uint8_t>(value));
        ++r;
    }
    return element;
}

StructuringElement BlackRectangle(int width, int height)
{
    // The division rounds down: 3 x 3 gets origin (1, 1), 4 x 4 gets (2, 2).
    return StructuringElement(width, height, width / 2, height / 2);
}

}  // namespace valto

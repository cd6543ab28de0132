#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace valto {

// The structuring element of the morphological operators: W x H cells
// (1..30 each way) with an origin cell (ox, oy) that is placed on the pixel
// being processed. A cell of value 255 is ignored; any other value is the
// grey level the pixel under it must have for the element to fit, so 0 is
// black. The origin cell always holds 0, so every stamp paints at least the
// pixel it is made at.
//
// The default element is the start element: 1 x 1, origin (0, 0), value 0,
// which the morphology commands treat as not yet defined.
class StructuringElement {
public:
    static constexpr int Capacity = 30;  // the largest width and height
    static constexpr std::uint8_t Ignored = 255;

    StructuringElement() = default;
    // A width x height element, every cell 0, with its origin at
    // (originX, originY). A size outside 1..30 or an origin outside the
    // element throws valto::Error ("structuring element: width 40 is outside 1..30").
    StructuringElement(int width, int height, int originX, int originY);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int OriginX() const { return originX_; }
    int OriginY() const { return originY_; }
    bool IsStart() const { return width_ == 1 && height_ == 1; }

    // The value of cell (c, r), 0 <= c < Width(), 0 <= r < Height(); any
    // other position throws std::out_of_range.
    std::uint8_t Cell(int c, int r) const;
    // Sets cell (c, r); the origin cell keeps its 0 whatever is given.
    void SetCell(int c, int r, std::uint8_t value);

    bool operator==(const StructuringElement& other) const = default;

private:
    std::size_t Index(int c, int r) const;

    int width_ = 1;
    int height_ = 1;
    int originX_ = 0;
    int originY_ = 0;
    // Indexed by column and row; cells beyond W or H stay 0 and are not part of the element.
    std::array<std::uint8_t, Capacity * Capacity> cells_{};
};

// The element of the given rows of cell values (every row as long as the
// first), with its origin at (originX, originY): for tests and tools.
StructuringElement ElementFromRows(std::initializer_list<std::initializer_list<int>> rows, int originX, int originY);

// The W x H element with every cell 0 and the origin at its centre
// (W / 2, H / 2): BlackRectangle(3, 3) is the 3 x 3 all-black element centred at (1, 1).
StructuringElement BlackRectangle(int width, int height);

}  // namespace valto

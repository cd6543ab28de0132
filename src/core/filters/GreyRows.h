#pragma once

#include "imaging/Picture.h"

#include <cstdint>
#include <vector>

namespace valto {

// The grey values of the rows around one row of a picture, for filters that
// walk the picture from the top: each row is turned into grey once, when the
// window first reaches it, and only 2 * rowsAround + 1 rows are held. Every
// row is widened by `padding` cells on both sides holding `fill`, and rows
// above or below the picture read as all `fill`, so that a filter that treats
// missing neighbours as a fixed value needs no bounds checks.
class GreyRowWindow {
public:
    GreyRowWindow(const Picture& picture, int rowsAround, int padding, std::uint8_t fill);

    // Centres the window on row y. Moving one row down converts one new row.
    void MoveTo(int y);

    // The grey values of row y + dy (|dy| <= rowsAround), indexed by x from
    // -padding to width - 1 + padding.
    const std::uint8_t* Row(int dy) const;

    // Whether row y + dy lies inside the picture.
    bool Inside(int dy) const { return y_ + dy >= 0 && y_ + dy < picture_.Height(); }

private:
    std::uint8_t* Slot(int row);

    const Picture& picture_;
    int rowsAround_;
    int padding_;
    int stride_;
    int y_ = -1;
    std::vector<std::uint8_t> storage_;  // the ring of rows, then one row of `fill`
};

// The grey values of row y, the same as ReadGreyRow gives, sixteen pixels at
// a time where the processor can.
void ToGreyRow(const Picture& picture, int y, std::uint8_t* grey);

// Writes grey values as the grey pixels (g, g, g) of row y of `result`.
void WriteGreyRow(const std::uint8_t* grey, Picture& result, int y);

// Makes `result` the size of `source` when it is not already (the operation
// frame hands over a copy of the source, which is); the filters then write
// every pixel of it.
void MatchSize(const Picture& source, Picture& result);

}  // namespace valto

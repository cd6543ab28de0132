#include "filters/GreyRows.h"

#include "imaging/Pixel.h"

#include <bit>
#include <cstring>

namespace valto {

GreyRowWindow::GreyRowWindow(const Picture& picture, int rowsAround, int padding, std::uint8_t fill)
    : picture_(picture), rowsAround_(rowsAround), padding_(padding), stride_(picture.Width() + 2 * padding)
{
    storage_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(2 * rowsAround + 2), fill);
}

std::uint8_t* GreyRowWindow::Slot(int row)
{
    const int count = 2 * rowsAround_ + 1;
    const int slot = ((row % count) + count) % count;
    return storage_.data() + static_cast<std::size_t>(slot) * static_cast<std::size_t>(stride_);
}

void GreyRowWindow::MoveTo(int y)
{
    const int height = picture_.Height();
    // Walking down by one row only needs the row entering at the bottom;
    // any other move refills the whole window.
    const int first = (y_ >= 0 && y == y_ + 1) ? y + rowsAround_ : y - rowsAround_;
    for (int row = first; row <= y + rowsAround_; ++row)
        if (row >= 0 && row < height)
            ReadGreyRow(picture_, row, Slot(row) + padding_);
    y_ = y;
}

const std::uint8_t* GreyRowWindow::Row(int dy) const
{
    const int row = y_ + dy;
    const int count = 2 * rowsAround_ + 1;
    const int slot = (row < 0 || row >= picture_.Height()) ? count : ((row % count) + count) % count;
    return storage_.data() + static_cast<std::size_t>(slot) * static_cast<std::size_t>(stride_) + padding_;
}

void WriteGreyRow(const std::uint8_t* grey, Picture& result, int y)
{
    std::uint8_t* out = result.Row(y);
    const int width = result.Width();
    int x = 0;
    // Four-byte stores that overlap by one byte are much cheaper than three
    // byte stores; the last pixel is written alone so as not to pass the row.
    constexpr std::uint32_t spread = std::endian::native == std::endian::little ? 0x010101u : 0x01010100u;
    for (; x + 1 < width; ++x) {
        const std::uint32_t triple = static_cast<std::uint32_t>(grey[x]) * spread;
        std::memcpy(out + 3 * static_cast<std::size_t>(x), &triple, 4);
    }
    if (x < width)
        out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = grey[x];
}

void MatchSize(const Picture& source, Picture& result)
{
    if (result.Width() != source.Width() || result.Height() != source.Height())
        result = Picture(source.Width(), source.Height());
}

}  // namespace valto

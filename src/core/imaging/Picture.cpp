#include "imaging/Picture.h"

#include <algorithm>
#include <new>

namespace valto {

// A picture's memory is ordinary memory, in pages of 4 KB. Huge pages
// (MADV_HUGEPAGE) made a fresh large picture cheap to fill only while the
// system had free 2 MB pages at hand; after another large program had run,
// the system compacted memory at the first touch of each one, and one
// picture of 10000 x 8000 took from 0.15 to 1.3 s of system time depending
// on what ran before. Ordinary pages cost the same every time.
void* AllocatePixels(std::size_t bytes)
{
    return ::operator new(bytes);
}

void FreePixels(void* pixels, std::size_t) noexcept
{
    ::operator delete(pixels);
}

Picture::Picture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    width_ = width;
    height_ = height;
    // Widening before multiplying keeps the product from overflowing int; the explicit 0 makes the
    // allocator write every byte.
    data_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
}

Picture Picture::Uninitialised(int width, int height)
{
    Picture picture;
    if (width <= 0 || height <= 0)
        return picture;
    picture.width_ = width;
    picture.height_ = height;
    // With no value given, resize reaches the allocator's no-argument construct, so the bytes stay
    // indeterminate until the caller writes them.
    picture.data_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    return picture;
}

std::uint32_t Picture::Colour(int x, int y) const
{
    const std::uint8_t* p = Row(y) + static_cast<std::size_t>(x) * 3;
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16);
}

void Picture::SetColour(int x, int y, std::uint32_t colour)
{
    std::uint8_t* p = Row(y) + static_cast<std::size_t>(x) * 3;
    p[0] = static_cast<std::uint8_t>(colour & 255u);
    p[1] = static_cast<std::uint8_t>((colour >> 8) & 255u);
    p[2] = static_cast<std::uint8_t>((colour >> 16) & 255u);
}

void Picture::SetGrey(int x, int y, int grey)
{
    std::uint8_t* p = Row(y) + static_cast<std::size_t>(x) * 3;
    // Only the low eight bits are kept, so 256 would store 0; callers clamp first.
    p[0] = p[1] = p[2] = static_cast<std::uint8_t>(grey);
}

void Picture::Fill(std::uint32_t colour)
{
    const auto red = static_cast<std::uint8_t>(colour & 255u);
    if (red == ((colour >> 8) & 255u) && red == ((colour >> 16) & 255u)) {
        // A grey is every byte the same.
        std::fill(data_.begin(), data_.end(), red);
        return;
    }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            SetColour(x, y, colour);
}

}  // namespace valto

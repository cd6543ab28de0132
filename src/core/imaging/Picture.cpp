/*
 * Supplies the storage and pixel access behind Picture. The vector's allocator calls
 * AllocatePixels and FreePixels, which both choose between heap and huge-page memory from the byte
 * count alone, so a block must be freed with the same size it was requested with. The pixel
 * accessors check no bounds; callers keep x and y inside the picture.
 */
#include "imaging/Picture.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace valto {
namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

// Below this size a picture's memory comes from the ordinary heap.
constexpr std::size_t HugeFrom = 4 * HugePage;

std::size_t RoundedToHugePages(std::size_t bytes)
{
    return (bytes + HugePage - 1) / HugePage * HugePage;
}

}  // namespace

void* AllocatePixels(std::size_t bytes)
{
    if (bytes < HugeFrom)
        return ::operator new(bytes);
    // aligned_alloc is given a whole multiple of the alignment: 9,000,000 bytes round up to five
    // huge pages, 10,485,760 bytes.
    void* pixels = std::aligned_alloc(HugePage, RoundedToHugePages(bytes));
    if (pixels == nullptr)
        throw std::bad_alloc();
    // Only advice: a system without huge pages gives ordinary ones.
    ::madvise(pixels, RoundedToHugePages(bytes), MADV_HUGEPAGE);
    return pixels;
}

void FreePixels(void* pixels, std::size_t bytes) noexcept
{
    if (bytes < HugeFrom)
        ::operator delete(pixels);
    else
        std::free(pixels);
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
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            SetColour(x, y, colour);
}

}  // namespace valto

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace valto {

// Memory for the pixels of a picture, left uninitialised.
void* AllocatePixels(std::size_t bytes);
void FreePixels(void* pixels, std::size_t bytes) noexcept;

// An allocator whose resize leaves new bytes uninitialised, so that a
// picture about to be overwritten whole is not first cleared.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    using std::allocator<T>::allocator;
    T* allocate(std::size_t n) { return static_cast<T*>(AllocatePixels(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreePixels(p, n * sizeof(T)); }
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A 24-bit colour raster. Pixels are stored row by row from the top, three
// bytes each in the order red, green, blue, with no padding between rows, so
// that algorithms walk a row through one pointer.
class Picture {
public:
    // Pictures larger than this many pixels are refused when read from a file.
    static constexpr std::int64_t MaxPixels = 100'000'000;

    Picture() = default;
    // A black picture of the given size; a zero or negative size gives an empty one.
    Picture(int width, int height);
    // A picture whose pixels are left undefined, for code that writes every one.
    static Picture Uninitialised(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    std::size_t RowBytes() const { return static_cast<std::size_t>(width_) * 3; }

    std::uint8_t* Row(int y) { return data_.data() + static_cast<std::size_t>(y) * RowBytes(); }
    const std::uint8_t* Row(int y) const { return data_.data() + static_cast<std::size_t>(y) * RowBytes(); }
    std::uint8_t* Data() { return data_.data(); }
    const std::uint8_t* Data() const { return data_.data(); }

    // The colour value red + 256 * green + 65536 * blue of an inside position.
    std::uint32_t Colour(int x, int y) const;
    void SetColour(int x, int y, std::uint32_t colour);
    void SetGrey(int x, int y, int grey);
    void Fill(std::uint32_t colour);

    bool operator==(const Picture& other) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> data_;
};

}  // namespace valto

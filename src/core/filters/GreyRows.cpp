/*
 * Converts picture rows from three-byte pixels to one grey byte per pixel and back, sixteen pixels
 * at a time where the processor has SSSE3 and by plain loops otherwise. GreyRowWindow keeps the
 * grey rows around a current row in a ring, so a filter walking down a picture converts each row
 * once. A filter sizes its result with MatchSize, then for each row calls MoveTo, reads the
 * neighbours through Row and stores its output with WriteGreyRow.
 */
#include "filters/GreyRows.h"

#include "imaging/Pixel.h"

#include <bit>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <tmmintrin.h>
#define VALTO_SSSE3_ROWS 1
#endif

namespace valto {
namespace {

using Byte = std::uint8_t;

void GreyRowPlain(const Byte* rgb, int width, Byte* grey)
{
    for (int x = 0; x < width; ++x, rgb += 3)
        grey[x] = static_cast<Byte>(GreyOf(rgb[0], rgb[1], rgb[2]));
}

void ColourRowPlain(const Byte* grey, int width, Byte* rgb)
{
    int x = 0;
    // Four-byte stores that overlap by one byte are much cheaper than three
    // byte stores; the last pixel is written alone so as not to pass the row.
    constexpr std::uint32_t spread = std::endian::native == std::endian::little ? 0x010101u : 0x01010100u;
    // The order must run left to right: each store puts a 0 in the first byte of the next pixel,
    // which that pixel then overwrites. With width 3 the stores cover bytes 0-3 and 3-6, and the
    // last pixel fills 6-8.
    for (; x + 1 < width; ++x) {
        const std::uint32_t triple = static_cast<std::uint32_t>(grey[x]) * spread;
        std::memcpy(rgb + 3 * static_cast<std::size_t>(x), &triple, 4);
    }
    if (x < width)
        rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = grey[x];
}

#ifdef VALTO_SSSE3_ROWS
// Sixteen pixels at a time: byte shuffles gather the red, green and blue
// bytes of 48 bytes, and (r + g + b) * 21846 >> 16 is (r + g + b) / 3 for
// every sum up to 765.
__attribute__((target("ssse3"))) void GreyRowSsse3(const Byte* rgb, int width, Byte* grey)
{
    // An index of -1 yields a zero byte, so the three shuffled parts can be merged with OR. Pixel
    // 6 has its red at byte 18, which is byte 2 of the second load, hence the 2 at position 6 of
    // red1.
    const __m128i red0 = _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i red1 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1);
    const __m128i red2 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13);
    const __m128i green0 = _mm_setr_epi8(1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i green1 = _mm_setr_epi8(-1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1);
    const __m128i green2 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14);
    const __m128i blue0 = _mm_setr_epi8(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i blue1 = _mm_setr_epi8(-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1);
    const __m128i blue2 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15);
    // 21846 is 65538 / 3, slightly more than a third of 65536; the excess stays below 0.01 for
    // sums up to 765, too little to reach the next whole number. A sum of 764 gives 254.
    const __m128i third = _mm_set1_epi16(21846);
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const Byte* p = rgb + 3 * static_cast<std::size_t>(x);
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
        const __m128i r = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v0, red0), _mm_shuffle_epi8(v1, red1)),
                                       _mm_shuffle_epi8(v2, red2));
        const __m128i g = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v0, green0), _mm_shuffle_epi8(v1, green1)),
                                       _mm_shuffle_epi8(v2, green2));
        const __m128i b = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v0, blue0), _mm_shuffle_epi8(v1, blue1)),
                                       _mm_shuffle_epi8(v2, blue2));
        // Sums reach 765 and need 16 bits, so the bytes are widened before adding.
        const __m128i low = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(r, zero), _mm_unpacklo_epi8(g, zero)),
                                          _mm_unpacklo_epi8(b, zero));
        const __m128i high = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(r, zero), _mm_unpackhi_epi8(g, zero)),
                                           _mm_unpackhi_epi8(b, zero));
        const __m128i out = _mm_packus_epi16(_mm_mulhi_epu16(low, third), _mm_mulhi_epu16(high, third));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(grey + x), out);
    }
    // The remaining 0 to 15 pixels take the plain loop, so no load passes the end of the row.
    GreyRowPlain(rgb + 3 * static_cast<std::size_t>(x), width - x, grey + x);
}

// Sixteen grey values spread into 48 bytes by three byte shuffles.
__attribute__((target("ssse3"))) void ColourRowSsse3(const Byte* grey, int width, Byte* rgb)
{
    // Pixels 5 and 10 straddle two stores: index 5 ends spread0 once and opens spread1 twice.
    const __m128i spread0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m128i spread1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    const __m128i spread2 = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + x));
        Byte* p = rgb + 3 * static_cast<std::size_t>(x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_shuffle_epi8(g, spread0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), _mm_shuffle_epi8(g, spread1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), _mm_shuffle_epi8(g, spread2));
    }
    ColourRowPlain(grey + x, width - x, rgb + 3 * static_cast<std::size_t>(x));
}

bool HasSsse3()
{
    // The processor is asked once, on the first call.
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

}  // namespace

void ToGreyRow(const Picture& picture, int y, std::uint8_t* grey)
{
#ifdef VALTO_SSSE3_ROWS
    if (HasSsse3()) {
        GreyRowSsse3(picture.Row(y), picture.Width(), grey);
        return;
    }
#endif
    GreyRowPlain(picture.Row(y), picture.Width(), grey);
}

// One row more than the ring needs is allocated. MoveTo never writes that last row or the padding
// cells, so both keep the fill value for positions outside the picture.
GreyRowWindow::GreyRowWindow(const Picture& picture, int rowsAround, int padding, std::uint8_t fill)
    : picture_(picture), rowsAround_(rowsAround), padding_(padding), stride_(picture.Width() + 2 * padding)
{
    storage_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(2 * rowsAround + 2), fill);
}

// Rows share a slot when they differ by the ring's size: with one row around, row 3 replaces row
// 0, which has just left the window.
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
    // Rows outside the picture are skipped and their slots may hold old data; Row never hands
    // those out, as it gives the fill row instead.
    for (int row = first; row <= y + rowsAround_; ++row)
        if (row >= 0 && row < height)
            ToGreyRow(picture_, row, Slot(row) + padding_);
    y_ = y;
}

// The pointer addresses column 0 and may be indexed from -padding to width + padding - 1. dy must
// stay within the rows around, or the slot belongs to another row. A later MoveTo can overwrite
// what it points to.
const std::uint8_t* GreyRowWindow::Row(int dy) const
{
    const int row = y_ + dy;
    const int count = 2 * rowsAround_ + 1;
    const int slot = (row < 0 || row >= picture_.Height()) ? count : ((row % count) + count) % count;
    return storage_.data() + static_cast<std::size_t>(slot) * static_cast<std::size_t>(stride_) + padding_;
}

// The length comes from the result, so grey must hold at least result.Width() values.
void WriteGreyRow(const std::uint8_t* grey, Picture& result, int y)
{
#ifdef VALTO_SSSE3_ROWS
    if (HasSsse3()) {
        ColourRowSsse3(grey, result.Width(), result.Row(y));
        return;
    }
#endif
    ColourRowPlain(grey, result.Width(), result.Row(y));
}

// A result of the right size keeps its pixels, and passing the source itself changes nothing.
// Otherwise it is replaced, and the caller must write every row.
void MatchSize(const Picture& source, Picture& result)
{
    if (result.Width() != source.Width() || result.Height() != source.Height())
        result = Picture::Uninitialised(source.Width(), source.Height());
}

}  // namespace valto

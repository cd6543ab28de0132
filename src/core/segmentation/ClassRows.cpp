/*
 * Reduces a row of three-byte pixels to one class byte per pixel, then lets the other kernels work
 * from those bytes instead of comparing colours again. ClassifyRow comes first; MarkRow writes the
 * background from its result, FindClassPixel locates the ends of object runs, and FillPixels
 * paints such a run. Apart from FillPixels, each entry point chooses at run time between a vector
 * version and a plain one. Both must give identical bytes, because the vector versions finish the
 * end of a row with scalar code.
 */
#include "segmentation/ClassRows.h"

#include <bit>
#include <cstring>

#include "imaging/PixelsSsse3.h"

namespace valto {
namespace {

using Byte = std::uint8_t;

// Here p is the start of the row, not of the pixel at from, so the vector version can pass its own
// row pointer and finish from the column it reached.
void ClassifyPlain(const Byte* p, int from, int width, int c, Byte* classes)
{
    // The class is compared as a byte, so c has to lie in 0 to 255; 256 would narrow to 0 and
    // match black.
    const auto value = static_cast<Byte>(c);
    for (int x = from; x < width; ++x) {
        const Byte* q = p + 3 * static_cast<std::size_t>(x);
        const bool grey = q[0] == q[1] && q[1] == q[2];
        const bool interior = q[0] == 255 && q[1] == 255 && q[2] == 253;
        classes[x] = static_cast<Byte>(grey ? (q[0] == value ? ClassPixel : OtherGreyPixel)
                                            : (interior ? InteriorColourPixel : ColourPixel));
    }
}

void MarkPlain(const Byte* in, const Byte* classes, int from, int width, bool contours, Byte* out)
{
    for (int x = from; x < width; ++x) {
        const std::size_t at = 3 * static_cast<std::size_t>(x);
        const Byte k = classes[x];
        // ClassPixel is not marked, so object pixels keep their input colour until the caller
        // paints them.
        const bool mark = k == OtherGreyPixel || (contours && k == InteriorColourPixel);
        out[at] = mark ? 255 : in[at];
        out[at + 1] = mark ? 255 : in[at + 1];
        out[at + 2] = mark ? 254 : in[at + 2];
    }
}

#ifdef VALTO_HAVE_SSSE3_PIXELS

using ssse3::Channels;
using ssse3::Gather;
using ssse3::HasSsse3;

__attribute__((target("ssse3"))) void ClassifySsse3(const Byte* p, int width, int c, Byte* classes)
{
    const __m128i value = _mm_set1_epi8(static_cast<char>(c));
    const __m128i one = _mm_set1_epi8(1);
    const __m128i two = _mm_set1_epi8(2);
    const __m128i all = _mm_set1_epi8(-1);
    const __m128i interiorBlue = _mm_set1_epi8(static_cast<char>(253));
    int x = 0;
    // A block reads 48 bytes, so it must fit whole in the row: a width of 20 gives one block and
    // leaves pixels 16 to 19 to the plain version.
    for (; x + 16 <= width; x += 16) {
        const Channels ch = Gather(p + 3 * static_cast<std::size_t>(x));
        const __m128i grey = _mm_and_si128(_mm_cmpeq_epi8(ch.red, ch.green), _mm_cmpeq_epi8(ch.green, ch.blue));
        const __m128i object = _mm_and_si128(grey, _mm_cmpeq_epi8(ch.red, value));
        const __m128i interior =
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(ch.red, all), _mm_cmpeq_epi8(ch.green, all)),
                          _mm_cmpeq_epi8(ch.blue, interiorBlue));
        // Grey: 1 for the class, else 0; not grey: 2, or 3 for the interior mark.
        const __m128i colour = _mm_or_si128(two, _mm_and_si128(interior, one));
        // An object pixel is also grey, so the two operands never both contribute: with c = 7,
        // grey 7 gives 1 | 0, grey 9 gives 0 | 0, and a colour gives 0 | 2 or 0 | 3.
        const __m128i k = _mm_or_si128(_mm_and_si128(object, one), _mm_andnot_si128(grey, colour));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(classes + x), k);
    }
    ClassifyPlain(p, x, width, c, classes);
}

// Sixteen bytes of `in`, or of `mark` where the mask `m` (spread to the pixel bytes) says so.
__attribute__((target("ssse3"))) void Blend(const Byte* in, Byte* out, __m128i m, __m128i mark)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_and_si128(m, mark), _mm_andnot_si128(m, v)));
}

__attribute__((target("ssse3"))) void MarkSsse3(const Byte* in, const Byte* classes, int width, bool contours,
                                                Byte* out)
{
    // The background mark repeated: 48 bytes hold sixteen of them.
    const __m128i mark0 = _mm_setr_epi8(-1, -1, -2, -1, -1, -2, -1, -1, -2, -1, -1, -2, -1, -1, -2, -1);
    // Sixteen is not a multiple of three, so each 16-byte part starts on another channel: the
    // first on red, this one on green and the third on blue. Swapping the constants would put the
    // 254 in the wrong channel.
    const __m128i mark1 = _mm_setr_epi8(-1, -2, -1, -1, -2, -1, -1, -2, -1, -1, -2, -1, -1, -2, -1, -1);
    const __m128i mark2 = _mm_setr_epi8(-2, -1, -1, -2, -1, -1, -2, -1, -1, -2, -1, -1, -2, -1, -1, -2);
    const __m128i zero = _mm_setzero_si128();
    // Without contours the comparison is with byte 255, which is no class value, so it matches
    // nothing and interior colours are copied like other colours.
    const __m128i interior = _mm_set1_epi8(contours ? InteriorColourPixel : -1);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(classes + x));
        const __m128i marked = _mm_or_si128(_mm_cmpeq_epi8(k, zero), _mm_cmpeq_epi8(k, interior));
        const std::size_t at = 3 * static_cast<std::size_t>(x);
        const ssse3::Spread m = ssse3::SpreadBytes(marked);
        Blend(in + at, out + at, m.first, mark0);
        Blend(in + at + 16, out + at + 16, m.second, mark1);
        Blend(in + at + 32, out + at + 32, m.third, mark2);
    }
    MarkPlain(in, classes, x, width, contours, out);
}

__attribute__((target("ssse3"))) int FindSsse3(const Byte* classes, int from, int width, bool wanted)
{
    const __m128i one = _mm_set1_epi8(1);
    // Inverting the sixteen match bits turns a search for class pixels into a search for the
    // others, so one loop serves both.
    const unsigned flip = wanted ? 0u : 0xFFFFu;
    int x = from;
    for (; x + 16 <= width; x += 16) {
        const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(classes + x));
        // Bit i stands for pixel x + i. If a block starts 0, 0, 1, 1, its low bits are 1100: the
        // first set bit gives x + 2 when class pixels are wanted, and after the flip it gives x.
        const unsigned hits = (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(k, one))) ^ flip) & 0xFFFFu;
        if (hits != 0)
            return x + std::countr_zero(hits);
    }
    // Fewer than sixteen pixels remain here; when from is already at width, neither loop runs and
    // width is returned.
    for (; x < width; ++x)
        if ((classes[x] == ClassPixel) == wanted)
            return x;
    return width;
}

#endif

}  // namespace

void ClassifyRow(const std::uint8_t* rgb, int width, int c, std::uint8_t* classes)
{
#ifdef VALTO_HAVE_SSSE3_PIXELS
    if (HasSsse3()) {
        ClassifySsse3(rgb, width, c, classes);
        return;
    }
#endif
    ClassifyPlain(rgb, 0, width, c, classes);
}

// The classes must come from ClassifyRow on this same row, since the colours are not examined
// again.
void MarkRow(const std::uint8_t* rgb, const std::uint8_t* classes, int width, bool contours, std::uint8_t* out)
{
#ifdef VALTO_HAVE_SSSE3_PIXELS
    if (HasSsse3()) {
        MarkSsse3(rgb, classes, width, contours, out);
        return;
    }
#endif
    MarkPlain(rgb, classes, 0, width, contours, out);
}

void FillPixels(std::uint8_t* out, std::size_t count, std::uint32_t colour)
{
    // Sixteen pixels of the colour, copied 48 bytes at a time.
    Byte pattern[48];
    for (std::size_t i = 0; i < 16; ++i) {
        pattern[3 * i] = static_cast<Byte>(colour);
        pattern[3 * i + 1] = static_cast<Byte>(colour >> 8);
        pattern[3 * i + 2] = static_cast<Byte>(colour >> 16);
    }
    // For count 20 this copies 48 bytes once and then 12; the remainder can start at the head of
    // the pattern because each block ends on a whole pixel. Nothing is written beyond 3 * count
    // bytes.
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16)
        std::memcpy(out + 3 * i, pattern, sizeof pattern);
    std::memcpy(out + 3 * i, pattern, 3 * (count - i));
}

// Alternating wanted walks the runs of a row: for classes 0, 1, 1, 0 a search for true from 0
// gives 1, for false from 1 gives 3, so the run is columns 1 to 2, and for true from 3 gives the
// width, 4, which ends the walk.
int FindClassPixel(const std::uint8_t* classes, int from, int width, bool wanted)
{
#ifdef VALTO_HAVE_SSSE3_PIXELS
    if (HasSsse3())
        return FindSsse3(classes, from, width, wanted);
#endif
    for (int x = from; x < width; ++x)
        if ((classes[x] == ClassPixel) == wanted)
            return x;
    return width;
}

}  // namespace valto

#pragma once

// Sixteen 24-bit pixels at a time with the byte shuffles of SSSE3, for row
// kernels that test for the processor first (HasSsse3) and keep a plain
// loop for the rest of a row. Only for x86-64 with GCC or Clang.

#if defined(__GNUC__) && defined(__x86_64__)
#define VALTO_HAVE_SSSE3_PIXELS 1

#include <cstdint>
#include <immintrin.h>

namespace valto::ssse3 {

inline bool HasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

// The red, green and blue bytes of sixteen pixels.
struct Channels {
    __m128i red;
    __m128i green;
    __m128i blue;
};

// The bytes of v0, v1 and v2 that three shuffles pick, joined.
__attribute__((target("ssse3"))) inline __m128i Pick(__m128i v0, __m128i v1, __m128i v2, __m128i a, __m128i b,
                                                     __m128i c)
{
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v0, a), _mm_shuffle_epi8(v1, b)), _mm_shuffle_epi8(v2, c));
}

// The channels of the sixteen pixels (48 bytes) from `p`.
__attribute__((target("ssse3"))) inline Channels Gather(const std::uint8_t* p)
{
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    return {Pick(v0, v1, v2, _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1),
                 _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1),
                 _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13)),
            Pick(v0, v1, v2, _mm_setr_epi8(1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1),
                 _mm_setr_epi8(-1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1),
                 _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14)),
            Pick(v0, v1, v2, _mm_setr_epi8(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1),
                 _mm_setr_epi8(-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1),
                 _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15))};
}

// The grey values (r + g + b) / 3 of the channels: (r + g + b) * 21846 >> 16
// is that quotient for every sum up to 765.
__attribute__((target("ssse3"))) inline __m128i GreyOf(const Channels& ch)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i third = _mm_set1_epi16(21846);
    const __m128i low = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(ch.red, zero), _mm_unpacklo_epi8(ch.green, zero)),
                                      _mm_unpacklo_epi8(ch.blue, zero));
    const __m128i high =
        _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(ch.red, zero), _mm_unpackhi_epi8(ch.green, zero)),
                      _mm_unpackhi_epi8(ch.blue, zero));
    return _mm_packus_epi16(_mm_mulhi_epu16(low, third), _mm_mulhi_epu16(high, third));
}

// Sixteen bytes, one per pixel, spread to the three bytes of each pixel.
struct Spread {
    __m128i first;
    __m128i second;
    __m128i third;
};

__attribute__((target("ssse3"))) inline Spread SpreadBytes(__m128i v)
{
    return {_mm_shuffle_epi8(v, _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5)),
            _mm_shuffle_epi8(v, _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10)),
            _mm_shuffle_epi8(v, _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15))};
}

// Writes the grey pixels (v, v, v) of sixteen values to the 48 bytes from `p`.
__attribute__((target("ssse3"))) inline void StoreGreys(std::uint8_t* p, __m128i v)
{
    const Spread s = SpreadBytes(v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), s.first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), s.second);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), s.third);
}

}  // namespace valto::ssse3

#endif

#include "morphology/Morphology.h"

#include "imaging/Pixel.h"
#include "imaging/PixelsSsse3.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

namespace valto {
namespace {

// The operators work on byte planes (one byte per pixel, 0 or 1) rather
// than through the pixel routine, and build each element row from runs of
// equal cells. A run of length L is tested (or painted) with the AND (or
// OR) of shifted copies of the row, doubled 1, 2, 4, 8, 16 wide, so that a
// 15 x 15 element costs a few passes per row instead of 225 reads per pixel.
// The result is the one the pixel-by-pixel definition gives.

// A plane of one byte per pixel. Its memory comes uninitialised from the
// picture allocator: every byte is written before it is read, so it is not
// cleared first.
using Plane = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

constexpr int Pad = 64;  // zero bytes on each side of a padded row; more than any shift of a 30-cell element

// A run of equal cells in one element row: columns start .. start + length - 1.
struct Run {
    int value;  // the grey value the covered pixels must have (fits); unused for painting
    int start;
    int length;
    bool operator==(const Run&) const = default;
};

// The distinct runs of an element and, for every element row, which of them it is made of.
struct RunTable {
    std::vector<Run> runs;
    std::vector<std::vector<int>> rowRuns;  // per element row: indexes into runs
};

// Runs of equal values other than 255 (for the fit test), or of any cell
// other than 255 (for painting the footprint) when `anyValue`.
RunTable MakeRuns(const StructuringElement& element, bool anyValue)
{
    RunTable table;
    table.rowRuns.resize(static_cast<std::size_t>(element.Height()));
    for (int r = 0; r < element.Height(); ++r) {
        int c = 0;
        while (c < element.Width()) {
            const int value = element.Cell(c, r);
            if (value == StructuringElement::Ignored) {
                ++c;
                continue;
            }
            int end = c + 1;
            while (end < element.Width() && element.Cell(end, r) != StructuringElement::Ignored &&
                   (anyValue || element.Cell(end, r) == value))
                ++end;
            const Run run{anyValue ? 0 : value, c, end - c};
            auto it = std::find(table.runs.begin(), table.runs.end(), run);
            if (it == table.runs.end())
                it = table.runs.insert(table.runs.end(), run);
            table.rowRuns[static_cast<std::size_t>(r)].push_back(static_cast<int>(it - table.runs.begin()));
            c = end;
        }
    }
    return table;
}

// The doubled copies of one padded row: level k holds at i the AND (or OR)
// of the 2^k bytes from i on.
class Doubling {
public:
    explicit Doubling(int width) : size_(static_cast<std::size_t>(width) + 2 * Pad), levels_(5) {}

    // Level 0 is the row itself; the caller fills it through Row() with the
    // padding left zero.
    std::uint8_t* Row() { return Level(0); }
    void Clear() { std::fill_n(Level(0), size_, std::uint8_t{0}); }

    // Builds the levels up to the highest one a run of `longest` needs.
    template <bool And>
    void Build(int longest)
    {
        for (int k = 1; (1 << k) <= longest; ++k) {
            const std::uint8_t* in = Level(k - 1);
            std::uint8_t* out = Level(k);
            const std::size_t step = std::size_t{1} << (k - 1);
            const std::size_t n = size_ - step;
            for (std::size_t i = 0; i < n; ++i)
                out[i] = And ? (in[i] & in[i + step]) : (in[i] | in[i + step]);
            std::fill(out + n, out + size_, std::uint8_t{0});
        }
    }

    // out[x] for x in [from, to) = AND (or OR) of row bytes x + offset .. x + offset + length - 1.
    template <bool And>
    void RunOf(int offset, int length, int from, int to, std::uint8_t* out)
    {
        int k = 0;
        while ((2 << k) <= length)
            ++k;
        const std::uint8_t* level = Level(k) + Pad + offset;
        const int second = length - (1 << k);
        for (int x = from; x < to; ++x)
            out[x] = And ? (level[x] & level[x + second]) : (level[x] | level[x + second]);
    }

private:
    std::uint8_t* Level(int k)
    {
        auto& level = levels_[static_cast<std::size_t>(k)];
        if (level.size() != size_)
            level.assign(size_, 0);
        return level.data();
    }

    std::size_t size_;
    std::vector<std::vector<std::uint8_t>> levels_;
};

#ifdef VALTO_HAVE_SSSE3_PIXELS
// The grey values of the first pixels of a row, sixteen at a time; returns
// how many it did (a multiple of 16). Sixteen pixels that are all black or
// all white, the bulk of a binarised picture, skip the shuffles.
__attribute__((target("ssse3"))) int GreyRowSsse3(const std::uint8_t* p, int width, std::uint8_t* out)
{
    const __m128i ones = _mm_set1_epi8(-1);
    int x = 0;
    for (; x + 16 <= width; x += 16, p += 48) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
        __m128i grey;
        const __m128i any = _mm_or_si128(_mm_or_si128(v0, v1), v2);
        const __m128i all = _mm_and_si128(_mm_and_si128(v0, v1), v2);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF)
            grey = _mm_setzero_si128();
        else if (_mm_movemask_epi8(_mm_cmpeq_epi8(all, ones)) == 0xFFFF)
            grey = ones;
        else
            grey = ssse3::GreyOf(ssse3::Gather(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), grey);
    }
    return x;
}

// Paints the grey value `value` on every pixel of the row whose paint flag
// (0 or 1) is set, sixteen pixels (48 bytes) at a time with the flags
// spread to byte masks; returns how many pixels it did (a multiple of 16).
__attribute__((target("ssse3"))) int PaintGreyRowSsse3(const std::uint8_t* paint, int width, std::uint8_t* p,
                                                       std::uint8_t value)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i fill = _mm_set1_epi8(static_cast<char>(value));
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i flags = _mm_loadu_si128(reinterpret_cast<const __m128i*>(paint + x));
        const __m128i mask = _mm_xor_si128(_mm_cmpeq_epi8(flags, zero), _mm_set1_epi8(-1));
        if (_mm_movemask_epi8(mask) == 0)
            continue;
        const ssse3::Spread m = ssse3::SpreadBytes(mask);
        std::uint8_t* q = p + 3 * static_cast<std::size_t>(x);
        const auto blend = [&](std::uint8_t* at, __m128i byteMask) {
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                             _mm_or_si128(_mm_andnot_si128(byteMask, old), _mm_and_si128(byteMask, fill)));
        };
        blend(q, m.first);
        blend(q + 16, m.second);
        blend(q + 32, m.third);
    }
    return x;
}
#endif

// The grey value of every pixel, row by row. Eight pixels that are all
// black or all white, the bulk of a binarised picture, are taken whole.
Plane GreyPlane(const Picture& picture)
{
    const int width = picture.Width();
    Plane grey(static_cast<std::size_t>(width) * static_cast<std::size_t>(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* p = picture.Row(y);
        std::uint8_t* out = grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        int x = 0;
#ifdef VALTO_HAVE_SSSE3_PIXELS
        if (ssse3::HasSsse3()) {
            x = GreyRowSsse3(p, width, out);
            p += 3 * static_cast<std::size_t>(x);
        }
#endif
        for (; x + 8 <= width; x += 8, p += 24) {
            std::uint64_t a, b, c;
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + 8, 8);
            std::memcpy(&c, p + 16, 8);
            if ((a | b | c) == 0) {
                std::memset(out + x, 0, 8);
            } else if ((a & b & c) == ~std::uint64_t{0}) {
                std::memset(out + x, 255, 8);
            } else {
                for (int i = 0; i < 8; ++i)
                    out[x + i] = static_cast<std::uint8_t>(GreyOf(p[3 * i], p[3 * i + 1], p[3 * i + 2]));
            }
        }
        for (; x < width; ++x, p += 3)
            out[x] = static_cast<std::uint8_t>(GreyOf(p[0], p[1], p[2]));
    }
    return grey;
}

// The pixels at which a stamp is made: 1 where the grey value is not 255
// and the element does not fit, 0 elsewhere. `stamps` may be `grey` itself:
// a row of stamps is written only once no later step reads that row of grey
// (row y once the window rows down to y + H - 1 - originY are read; the rows
// whose window never lies inside at the end).
void StampPixels(const Plane& grey, Plane& stamps, int width, int height, const StructuringElement& element)
{
    const std::size_t w = static_cast<std::size_t>(width);
    if (&stamps != &grey)
        stamps.resize(grey.size());  // every byte is written below
    const auto nonWhite = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            stamps[i] = grey[i] != 255;
    };
    const int ew = element.Width();
    const int eh = element.Height();
    const int ox = element.OriginX();
    const int oy = element.OriginY();
    if (ew > width || eh > height) {
        nonWhite(0, grey.size());
        return;  // the window never lies inside: nothing fits
    }

    const RunTable table = MakeRuns(element, false);
    // The fitting columns of an inside window: x - ox >= 0 and x - ox + W <= width.
    const int fromX = ox;
    const int toX = width - ew + ox + 1;
    std::vector<int> values;
    int longest = 1;
    for (const Run& run : table.runs) {
        if (std::find(values.begin(), values.end(), run.value) == values.end())
            values.push_back(run.value);
        longest = std::max(longest, run.length);
    }
    // ring[run][source row % H]: the run's AND over the source row.
    std::vector<std::vector<std::uint8_t>> ring(table.runs.size() * static_cast<std::size_t>(eh),
                                                std::vector<std::uint8_t>(w, 0));
    Doubling doubling(width);
    std::vector<std::uint8_t> fit(w, 0);
    for (int sy = 0; sy < height; ++sy) {
        const std::uint8_t* g = grey.data() + static_cast<std::size_t>(sy) * w;
        for (const int value : values) {
            std::uint8_t* row = doubling.Row() + Pad;
            const std::uint8_t v = static_cast<std::uint8_t>(value);
            for (int x = 0; x < width; ++x)
                row[x] = static_cast<std::uint8_t>(g[x] == v);
            doubling.Build<true>(longest);
            for (std::size_t k = 0; k < table.runs.size(); ++k) {
                const Run& run = table.runs[k];
                if (run.value != value)
                    continue;
                std::uint8_t* out = ring[k * static_cast<std::size_t>(eh) + static_cast<std::size_t>(sy % eh)].data();
                doubling.RunOf<true>(run.start - ox, run.length, fromX, toX, out);
            }
        }
        // Source rows sy - H + 1 .. sy complete the window of the row y placed with its top at sy - H + 1.
        const int top = sy - eh + 1;
        if (top < 0)
            continue;
        const int y = top + oy;
        std::fill(fit.begin() + fromX, fit.begin() + toX, std::uint8_t{1});
        for (int r = 0; r < eh; ++r) {
            const std::size_t slot = static_cast<std::size_t>((top + r) % eh);
            for (const int k : table.rowRuns[static_cast<std::size_t>(r)]) {
                const std::uint8_t* in = ring[static_cast<std::size_t>(k) * static_cast<std::size_t>(eh) + slot].data();
                for (int x = fromX; x < toX; ++x)
                    fit[static_cast<std::size_t>(x)] &= in[x];
            }
        }
        std::uint8_t* s = stamps.data() + static_cast<std::size_t>(y) * w;
        const std::uint8_t* gy = grey.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < width; ++x)
            s[x] = static_cast<std::uint8_t>((gy[x] != 255) & (fit[static_cast<std::size_t>(x)] ^ 1));
    }
    // The rows whose window never lies inside, which the sweep above reads
    // and never writes.
    nonWhite(0, static_cast<std::size_t>(oy) * w);
    nonWhite(static_cast<std::size_t>(height - eh + oy + 1) * w, grey.size());
}

Plane StampPixels(const Plane& grey, int width, int height, const StructuringElement& element)
{
    Plane stamps;
    StampPixels(grey, stamps, width, height, element);
    return stamps;
}

// For each set of eight paint flags (bit i for pixel i), the masks of the
// 24 bytes of those pixels as three words.
const std::array<std::array<std::uint64_t, 3>, 256>& Masks()
{
    static const auto masks = [] {
        std::array<std::array<std::uint64_t, 3>, 256> table{};
        for (int flags = 0; flags < 256; ++flags)
            for (int i = 0; i < 8; ++i)
                if (flags & (1 << i))
                    for (int b = 3 * i; b < 3 * i + 3; ++b)
                        table[static_cast<std::size_t>(flags)][static_cast<std::size_t>(b / 8)] |= std::uint64_t{0xFF}
                                                                                                   << (8 * (b % 8));
        return table;
    }();
    return masks;
}

// Paints with `colour` every pixel that the footprint (the cells other than
// 255) covers when the element is placed at a stamp pixel.
void PaintStamps(const Plane& stamps, Picture& picture, const StructuringElement& element, std::uint32_t colour)
{
    const int width = picture.Width();
    const int height = picture.Height();
    const std::size_t w = static_cast<std::size_t>(width);
    const int eh = element.Height();
    const int ox = element.OriginX();
    const int oy = element.OriginY();
    const RunTable table = MakeRuns(element, true);
    int longest = 1;
    for (const Run& run : table.runs)
        longest = std::max(longest, run.length);
    const std::uint8_t red = static_cast<std::uint8_t>(colour & 255u);
    const std::uint8_t green = static_cast<std::uint8_t>((colour >> 8) & 255u);
    const std::uint8_t blue = static_cast<std::uint8_t>((colour >> 16) & 255u);

    // ring[run][stamp row % H]: the run's OR over the stamp row, aligned to the painted columns.
    std::vector<std::vector<std::uint8_t>> ring(table.runs.size() * static_cast<std::size_t>(eh),
                                                std::vector<std::uint8_t>(w, 0));
    std::vector<bool> rowHasStamp(static_cast<std::size_t>(height));
    Doubling doubling(width);
    std::vector<std::uint8_t> paint(w + 8, 0);
    int computed = -1;  // the last stamp row whose runs are in the ring
    for (int py = 0; py < height; ++py) {
        // A pixel of row py is painted from stamp rows py + oy - r, r = 0 .. H - 1.
        const int last = std::min(py + oy, height - 1);
        while (computed < last) {
            ++computed;
            const std::uint8_t* s = stamps.data() + static_cast<std::size_t>(computed) * w;
            const bool any = std::find(s, s + w, std::uint8_t{1}) != s + w;
            rowHasStamp[static_cast<std::size_t>(computed)] = any;
            if (!any)
                continue;
            std::memcpy(doubling.Row() + Pad, s, w);
            doubling.Build<false>(longest);
            for (std::size_t k = 0; k < table.runs.size(); ++k) {
                const Run& run = table.runs[k];
                std::uint8_t* out =
                    ring[k * static_cast<std::size_t>(eh) + static_cast<std::size_t>(computed % eh)].data();
                // Column x is painted from stamps at x + ox - c for c in the run.
                doubling.RunOf<false>(ox - run.start - run.length + 1, run.length, 0, width, out);
            }
        }
        bool any = false;
        std::fill(paint.begin(), paint.begin() + width, std::uint8_t{0});
        for (int r = 0; r < eh; ++r) {
            const int sy = py + oy - r;
            if (sy < 0 || sy >= height || !rowHasStamp[static_cast<std::size_t>(sy)])
                continue;
            const std::size_t slot = static_cast<std::size_t>(sy % eh);
            for (const int k : table.rowRuns[static_cast<std::size_t>(r)]) {
                const std::uint8_t* in = ring[static_cast<std::size_t>(k) * static_cast<std::size_t>(eh) + slot].data();
                for (int x = 0; x < width; ++x)
                    paint[static_cast<std::size_t>(x)] |= in[x];
                any = true;
            }
        }
        if (!any)
            continue;
        std::uint8_t* p = picture.Row(py);
        int from = 0;
#ifdef VALTO_HAVE_SSSE3_PIXELS
        if (red == green && green == blue && ssse3::HasSsse3())
            from = PaintGreyRowSsse3(paint.data(), width, p, red);
#endif
        for (int x = from; x < width; x += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, paint.data() + x, sizeof eight);
            if (eight == 0)
                continue;
            const int end = std::min(x + 8, width);
            if (std::endian::native == std::endian::little && end - x == 8 && red == green && green == blue) {
                // Eight pixels are 24 bytes: blend them as three words
                // with the byte mask of the eight paint flags.
                const auto& mask = Masks()[(eight * 0x0102040810204080u) >> 56];
                const std::uint64_t fill = 0x0101010101010101u * red;
                for (int k = 0; k < 3; ++k) {
                    std::uint64_t word;
                    std::memcpy(&word, p + 3 * x + 8 * k, 8);
                    word = (word & ~mask[k]) | (fill & mask[k]);
                    std::memcpy(p + 3 * x + 8 * k, &word, 8);
                }
                continue;
            }
            for (int i = x; i < end; ++i)
                if (paint[static_cast<std::size_t>(i)]) {
                    p[3 * i] = red;
                    p[3 * i + 1] = green;
                    p[3 * i + 2] = blue;
                }
        }
    }
}

void StampPass(Picture& picture, const StructuringElement& element, std::uint32_t colour)
{
    if (picture.Empty())
        return;
    // The grey plane becomes the stamps in place: one plane, not two.
    Plane stamps = GreyPlane(picture);
    StampPixels(stamps, stamps, picture.Width(), picture.Height(), element);
    PaintStamps(stamps, picture, element, colour);
}

constexpr std::uint32_t White = 0xFFFFFFu;
constexpr std::uint32_t Black = 0;

}  // namespace

bool ElementFits(const Picture& picture, const StructuringElement& element, int x, int y)
{
    const int left = x - element.OriginX();
    const int top = y - element.OriginY();
    if (left < 0 || top < 0 || left + element.Width() > picture.Width() || top + element.Height() > picture.Height())
        return false;
    for (int r = 0; r < element.Height(); ++r)
        for (int c = 0; c < element.Width(); ++c) {
            const int v = element.Cell(c, r);
            if (v != StructuringElement::Ignored && ReadGrey(picture, left + c, top + r) != v)
                return false;
        }
    return true;
}

void StampElement(const Picture& snapshot, Picture& picture, const StructuringElement& element, int x, int y,
                  std::uint32_t colour)
{
    if (x < 0 || y < 0 || x >= snapshot.Width() || y >= snapshot.Height() || snapshot.Colour(x, y) == White)
        return;
    const int left = x - element.OriginX();
    const int top = y - element.OriginY();
    for (int r = 0; r < element.Height(); ++r)
        for (int c = 0; c < element.Width(); ++c) {
            const int px = left + c;
            const int py = top + r;
            if (element.Cell(c, r) != StructuringElement::Ignored && px >= 0 && py >= 0 && px < picture.Width() &&
                py < picture.Height())
                picture.SetColour(px, py, colour);
        }
}

void Erode(Picture& picture, const StructuringElement& element)
{
    StampPass(picture, element, White);
}

void Dilate(Picture& picture, const StructuringElement& element)
{
    StampPass(picture, element, Black);
}

void Open(Picture& picture, const StructuringElement& element)
{
    Erode(picture, element);
    Dilate(picture, element);
}

void Close(Picture& picture, const StructuringElement& element)
{
    Dilate(picture, element);
    Erode(picture, element);
}

int UltimateErode(Picture& picture, const StructuringElement& element)
{
    const int width = picture.Width();
    const int height = picture.Height();
    if (picture.Empty())
        return 0;
    const std::size_t w = static_cast<std::size_t>(width);
    const int ew = element.Width();
    const int eh = element.Height();
    const int ox = element.OriginX();
    const int oy = element.OriginY();
    // The footprint as offsets from the pixel the element is placed at.
    std::vector<std::pair<int, int>> footprint;
    for (int r = 0; r < eh; ++r)
        for (int c = 0; c < ew; ++c)
            if (element.Cell(c, r) != StructuringElement::Ignored)
                footprint.emplace_back(c - ox, r - oy);

    for (int sweep = 0;; sweep = (sweep + 1) % 4) {
        Plane grey = GreyPlane(picture);
        const Plane stamps = StampPixels(grey, width, height, element);
        // Black pixels of the picture as it changes during the sweep.
        Plane& black = grey;
        for (std::uint8_t& g : black)
            g = g == 0;
        const auto ringHasBlack = [&](int x, int y) {
            const int left = x - ox - 1;
            const int right = x - ox + ew;
            const int top = y - oy - 1;
            const int bottom = y - oy + eh;
            const int x0 = std::max(left, 0);
            const int x1 = std::min(right, width - 1);
            for (const int ry : {top, bottom})
                if (ry >= 0 && ry < height && x0 <= x1) {
                    const std::uint8_t* row = black.data() + static_cast<std::size_t>(ry) * w;
                    if (std::find(row + x0, row + x1 + 1, std::uint8_t{1}) != row + x1 + 1)
                        return true;
                }
            const int y0 = std::max(top, 0);
            const int y1 = std::min(bottom, height - 1);
            for (const int rx : {left, right})
                if (rx >= 0 && rx < width)
                    for (int ry = y0; ry <= y1; ++ry)
                        if (black[static_cast<std::size_t>(ry) * w + static_cast<std::size_t>(rx)])
                            return true;
            return false;
        };
        int steps = 0;
        const auto visit = [&](int x, int y) {
            if (!stamps[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] || !ringHasBlack(x, y))
                return;
            for (const auto& [dx, dy] : footprint) {
                const int px = x + dx;
                const int py = y + dy;
                if (px < 0 || py < 0 || px >= width || py >= height)
                    continue;
                std::uint8_t* p = picture.Row(py) + 3 * static_cast<std::size_t>(px);
                p[0] = p[1] = p[2] = 255;
                black[static_cast<std::size_t>(py) * w + static_cast<std::size_t>(px)] = 0;
            }
            ++steps;
        };
        switch (sweep) {
        case 0:
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    visit(x, y);
            break;
        case 1:
            for (int y = height - 1; y >= 0; --y)
                for (int x = width - 1; x >= 0; --x)
                    visit(x, y);
            break;
        case 2:
            for (int x = 0; x < width; ++x)
                for (int y = 0; y < height; ++y)
                    visit(x, y);
            break;
        default:
            for (int x = width - 1; x >= 0; --x)
                for (int y = height - 1; y >= 0; --y)
                    visit(x, y);
            break;
        }
        if (steps == 0)
            return 0;
    }
}

}  // namespace valto

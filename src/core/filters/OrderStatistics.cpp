#include "filters/OrderStatistics.h"

#include "filters/GreyRows.h"
#include "frame/Error.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace valto {
namespace {

using Byte = std::uint8_t;

// The three rows around an output row; above or below is null where that
// row lies outside the picture.
struct RowTriple {
    const Byte* above;
    const Byte* row;
    const Byte* below;
};

// The statistic at one position, taken over the neighbours that exist: the
// rule for borders, for pictures too narrow for the fast path and for the
// rarely used ranks. Missing neighbours enter the sort as 256, above every
// grey value, so the v values that exist come first; a fixed network of 25
// exchanges sorts the nine without a branch.
Byte RankAt(const RowTriple& rows, int width, int x, int selector)
{
    int values[9];
    int count = 0;
    int k = 0;
    for (const Byte* row : {rows.above, rows.row, rows.below})
        for (int column = x - 1; column <= x + 1; ++column, ++k) {
            const bool inside = row && column >= 0 && column < width;
            values[k] = inside ? row[column] : 256;
            count += inside ? 1 : 0;
        }
    static constexpr int network[25][2] = {{0, 3}, {1, 7}, {2, 5}, {4, 8}, {0, 7}, {2, 4}, {3, 8}, {5, 6}, {0, 2},
                                           {1, 3}, {4, 5}, {7, 8}, {1, 4}, {3, 6}, {5, 7}, {0, 1}, {2, 4}, {3, 5},
                                           {6, 8}, {2, 3}, {4, 5}, {6, 7}, {1, 2}, {3, 4}, {5, 6}};
    for (const auto& pair : network) {
        const int low = std::min(values[pair[0]], values[pair[1]]);
        values[pair[1]] = std::max(values[pair[0]], values[pair[1]]);
        values[pair[0]] = low;
    }
    if (selector == MidPointSelector)
        return static_cast<Byte>((values[0] + values[count - 1]) / 2);
    return static_cast<Byte>(values[(count - 1) * selector / 8]);
}

// Byte lanes for the sweeps below: one byte at a time, or sixteen in an SSE2
// register (every x86-64 processor has SSE2).
struct OneByte {
    static constexpr int lanes = 1;
    using Lanes = Byte;
    static Lanes Load(const Byte* p) { return *p; }
    static void Store(Byte* p, Lanes v) { *p = v; }
    static Lanes Min(Lanes a, Lanes b) { return a < b ? a : b; }
    static Lanes Max(Lanes a, Lanes b) { return a < b ? b : a; }
    static Lanes HalfSum(Lanes a, Lanes b) { return static_cast<Byte>((a + b) / 2); }
};

#ifdef __SSE2__
struct SixteenBytes {
    static constexpr int lanes = 16;
    using Lanes = __m128i;
    static Lanes Load(const Byte* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(Byte* p, Lanes v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static Lanes Min(Lanes a, Lanes b) { return _mm_min_epu8(a, b); }
    static Lanes Max(Lanes a, Lanes b) { return _mm_max_epu8(a, b); }
    // The rounded-up average less the carry of odd sums: (a + b) / 2 truncated.
    static Lanes HalfSum(Lanes a, Lanes b)
    {
        return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
    }
};
#endif

// Runs body(lanes, x) over from <= x < to, sixteen columns at a time where it can.
template <typename Body>
void Sweep(int from, int to, Body body)
{
    int x = from;
#ifdef __SSE2__
    for (; x + SixteenBytes::lanes <= to; x += SixteenBytes::lanes)
        body(SixteenBytes{}, x);
#endif
    for (; x < to; ++x)
        body(OneByte{}, x);
}

template <typename L>
typename L::Lanes Median3(typename L::Lanes a, typename L::Lanes b, typename L::Lanes c)
{
    return L::Max(L::Min(a, b), L::Min(L::Max(a, b), c));
}

// Column-sorted rows: lo, mid and hi hold, for every column, the smallest,
// middle and largest of its three values. Each column serves three output
// pixels, so sorting it once saves most of the work of a nine-value network.
class ColumnSort {
public:
    explicit ColumnSort(int width) : lo_(width), mid_(width), hi_(width) {}

    void Sort(const RowTriple& rows, int width)
    {
        Byte* lo = lo_.data();
        Byte* mid = mid_.data();
        Byte* hi = hi_.data();
        Sweep(0, width, [&](auto lanes, int x) {
            using L = decltype(lanes);
            const auto a = L::Load(rows.above + x);
            const auto b = L::Load(rows.row + x);
            const auto c = L::Load(rows.below + x);
            const auto low1 = L::Min(a, b);
            const auto high1 = L::Max(a, b);
            const auto top = L::Max(low1, c);
            L::Store(lo + x, L::Min(low1, c));
            L::Store(mid + x, L::Min(high1, top));
            L::Store(hi + x, L::Max(high1, top));
        });
    }

    // The median of nine is the median of the largest low, the middle mid
    // and the smallest high of the three columns.
    void Median(int width, Byte* out) const
    {
        const Byte* lo = lo_.data();
        const Byte* mid = mid_.data();
        const Byte* hi = hi_.data();
        Sweep(1, width - 1, [&](auto lanes, int x) {
            using L = decltype(lanes);
            const auto a = L::Max(L::Max(L::Load(lo + x - 1), L::Load(lo + x)), L::Load(lo + x + 1));
            const auto b = Median3<L>(L::Load(mid + x - 1), L::Load(mid + x), L::Load(mid + x + 1));
            const auto c = L::Min(L::Min(L::Load(hi + x - 1), L::Load(hi + x)), L::Load(hi + x + 1));
            L::Store(out + x, Median3<L>(a, b, c));
        });
    }

    void Maximum(int width, Byte* out) const
    {
        const Byte* hi = hi_.data();
        Sweep(1, width - 1, [&](auto lanes, int x) {
            using L = decltype(lanes);
            L::Store(out + x, L::Max(L::Max(L::Load(hi + x - 1), L::Load(hi + x)), L::Load(hi + x + 1)));
        });
    }

    void Minimum(int width, Byte* out) const
    {
        const Byte* lo = lo_.data();
        Sweep(1, width - 1, [&](auto lanes, int x) {
            using L = decltype(lanes);
            L::Store(out + x, L::Min(L::Min(L::Load(lo + x - 1), L::Load(lo + x)), L::Load(lo + x + 1)));
        });
    }

    void MidPoint(int width, Byte* out) const
    {
        const Byte* lo = lo_.data();
        const Byte* hi = hi_.data();
        Sweep(1, width - 1, [&](auto lanes, int x) {
            using L = decltype(lanes);
            const auto low = L::Min(L::Min(L::Load(lo + x - 1), L::Load(lo + x)), L::Load(lo + x + 1));
            const auto high = L::Max(L::Max(L::Load(hi + x - 1), L::Load(hi + x)), L::Load(hi + x + 1));
            L::Store(out + x, L::HalfSum(low, high));
        });
    }

private:
    std::vector<Byte> lo_;
    std::vector<Byte> mid_;
    std::vector<Byte> hi_;
};

// One output row of the filter.
void RankRow(const RowTriple& rows, int width, int selector, ColumnSort& columns, Byte* out)
{
    const bool fastRank =
        selector == MedianRank || selector == MaximumRank || selector == MinimumRank || selector == MidPointSelector;
    if (!rows.above || !rows.below || width < 3 || !fastRank) {
        for (int x = 0; x < width; ++x)
            out[x] = RankAt(rows, width, x, selector);
        return;
    }
    columns.Sort(rows, width);
    switch (selector) {
    case MedianRank: columns.Median(width, out); break;
    case MaximumRank: columns.Maximum(width, out); break;
    case MinimumRank: columns.Minimum(width, out); break;
    default: columns.MidPoint(width, out); break;
    }
    out[0] = RankAt(rows, width, 0, selector);
    out[width - 1] = RankAt(rows, width, width - 1, selector);
}

RowTriple Around(const GreyRowWindow& grey)
{
    return {grey.Inside(-1) ? grey.Row(-1) : nullptr, grey.Row(0), grey.Inside(1) ? grey.Row(1) : nullptr};
}

}  // namespace

void OrderStatisticFilter(const Picture& source, Picture& result, int selector, OperationContext& ctx)
{
    if (selector < MidPointSelector || selector > MaximumRank)
        throw Error("OrderStatisticFilter: rank selector " + std::to_string(selector) + " is outside -1..8");
    MatchSize(source, result);
    const int width = source.Width();
    const int height = source.Height();
    if (source.Empty())
        return;
    GreyRowWindow grey(source, 1, 0, 0);
    ColumnSort columns(width);
    std::vector<Byte> out(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        grey.MoveTo(y);
        RankRow(Around(grey), width, selector, columns, out.data());
        WriteGreyRow(out.data(), result, y);
        ctx.Step();
    }
}

void MedianTwice(const Picture& source, Picture& result, OperationContext& ctx)
{
    MatchSize(source, result);
    const int width = source.Width();
    const int height = source.Height();
    if (source.Empty())
        return;
    GreyRowWindow grey(source, 1, 0, 0);
    ColumnSort columns(width);
    // The second pass runs one row behind the first and reads its output
    // from a ring of three rows, so the once-filtered picture is never held
    // whole and never turned into colour and back.
    std::vector<Byte> first(3 * static_cast<std::size_t>(width));
    std::vector<Byte> out(static_cast<std::size_t>(width));
    const auto firstRow = [&](int y) { return first.data() + static_cast<std::size_t>(y % 3) * width; };
    for (int y = 0; y <= height; ++y) {
        if (y < height) {
            grey.MoveTo(y);
            RankRow(Around(grey), width, MedianRank, columns, firstRow(y));
            ctx.Step();
        }
        if (y >= 1) {
            const int row = y - 1;
            const RowTriple rows{row > 0 ? firstRow(row - 1) : nullptr, firstRow(row),
                                 row + 1 < height ? firstRow(row + 1) : nullptr};
            RankRow(rows, width, MedianRank, columns, out.data());
            WriteGreyRow(out.data(), result, row);
            ctx.Step();
        }
    }
}

Picture MedianTwice(const Picture& picture, OperationContext& ctx)
{
    Picture result;
    MedianTwice(picture, result, ctx);
    return result;
}

Picture MedianTwice(const Picture& picture)
{
    QuietContext quiet;
    return MedianTwice(picture, quiet.context);
}

void MedianFilter(const Picture& source, Picture& result, effectsdata&, OperationContext& ctx)
{
    OrderStatisticFilter(source, result, MedianRank, ctx);
}

void MidPointFilter(const Picture& source, Picture& result, effectsdata&, OperationContext& ctx)
{
    OrderStatisticFilter(source, result, MidPointSelector, ctx);
}

void MaximumFilter(const Picture& source, Picture& result, effectsdata&, OperationContext& ctx)
{
    OrderStatisticFilter(source, result, MaximumRank, ctx);
}

void MinimumFilter(const Picture& source, Picture& result, effectsdata&, OperationContext& ctx)
{
    OrderStatisticFilter(source, result, MinimumRank, ctx);
}

}  // namespace valto

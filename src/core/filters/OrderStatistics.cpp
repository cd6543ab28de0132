#include "filters/OrderStatistics.h"

#include "filters/GreyRows.h"
#include "frame/Error.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
// rarely used ranks.
Byte RankAt(const RowTriple& rows, int width, int x, int selector)
{
    int values[9];
    int count = 0;
    for (const Byte* row : {rows.above, rows.row, rows.below}) {
        if (!row)
            continue;
        for (int column = std::max(x - 1, 0); column <= std::min(x + 1, width - 1); ++column)
            values[count++] = row[column];
    }
    // At most nine values: an insertion sort is all it takes.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && values[j - 1] > values[j]; --j)
            std::swap(values[j - 1], values[j]);
    if (selector == MidPointSelector)
        return static_cast<Byte>((values[0] + values[count - 1]) / 2);
    return static_cast<Byte>(values[(count - 1) * selector / 8]);
}

// Column-sorted rows: lo, mid and hi hold, for every column, the smallest,
// middle and largest of its three values. Each column serves three output
// pixels, so sorting it once saves most of the work of a nine-value network.
class ColumnSort {
public:
    explicit ColumnSort(int width) : lo_(width), mid_(width), hi_(width) {}

    void Sort(const RowTriple& rows, int width)
    {
        SortColumns(rows.above, rows.row, rows.below, width, lo_.data(), mid_.data(), hi_.data());
    }

    // The median of nine is the median of the largest low, the middle mid
    // and the smallest high of the three columns.
    void Median(int width, Byte* out) const
    {
        const Byte* lo = lo_.data();
        const Byte* mid = mid_.data();
        const Byte* hi = hi_.data();
        for (int x = 1; x + 1 < width; ++x) {
            const Byte a = std::max(std::max(lo[x - 1], lo[x]), lo[x + 1]);
            const Byte b = Median3(mid[x - 1], mid[x], mid[x + 1]);
            const Byte c = std::min(std::min(hi[x - 1], hi[x]), hi[x + 1]);
            out[x] = Median3(a, b, c);
        }
    }

    void Maximum(int width, Byte* out) const
    {
        const Byte* hi = hi_.data();
        for (int x = 1; x + 1 < width; ++x)
            out[x] = std::max(std::max(hi[x - 1], hi[x]), hi[x + 1]);
    }

    void Minimum(int width, Byte* out) const
    {
        const Byte* lo = lo_.data();
        for (int x = 1; x + 1 < width; ++x)
            out[x] = std::min(std::min(lo[x - 1], lo[x]), lo[x + 1]);
    }

    void MidPoint(int width, Byte* out) const
    {
        const Byte* lo = lo_.data();
        const Byte* hi = hi_.data();
        for (int x = 1; x + 1 < width; ++x) {
            const int low = std::min(std::min(lo[x - 1], lo[x]), lo[x + 1]);
            const int high = std::max(std::max(hi[x - 1], hi[x]), hi[x + 1]);
            out[x] = static_cast<Byte>((low + high) / 2);
        }
    }

private:
    // The rows and the three outputs never overlap; saying so lets the
    // compiler sort sixteen columns at a time.
    static void SortColumns(const Byte* __restrict above, const Byte* __restrict row, const Byte* __restrict below,
                            int width, Byte* __restrict lo, Byte* __restrict mid, Byte* __restrict hi)
    {
        for (int x = 0; x < width; ++x) {
            const Byte a = above[x];
            const Byte b = row[x];
            const Byte c = below[x];
            const Byte low1 = std::min(a, b);
            const Byte high1 = std::max(a, b);
            const Byte top = std::max(low1, c);
            lo[x] = std::min(low1, c);
            mid[x] = std::min(high1, top);
            hi[x] = std::max(high1, top);
        }
    }

    static Byte Median3(Byte a, Byte b, Byte c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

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
    case MedianRank:
        columns.Median(width, out);
        break;
    case MaximumRank:
        columns.Maximum(width, out);
        break;
    case MinimumRank:
        columns.Minimum(width, out);
        break;
    default:
        columns.MidPoint(width, out);
        break;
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

Picture MedianTwice(const Picture& picture, OperationContext& ctx)
{
    const int width = picture.Width();
    const int height = picture.Height();
    Picture result(width, height);
    if (picture.Empty())
        return result;
    GreyRowWindow grey(picture, 1, 0, 0);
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

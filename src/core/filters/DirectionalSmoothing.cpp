#include "filters/DirectionalSmoothing.h"

#include "filters/GreyRows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace valto {
namespace {

using Byte = std::uint8_t;

// The mean of nine grey values for every possible sum: the sum times one
// ninth in extended precision, rounded to single precision.
const std::array<float, 9 * 255 + 1>& NinthOfSums()
{
    static const auto table = [] {
        std::array<float, 9 * 255 + 1> means{};
        for (int sum = 0; sum <= 9 * 255; ++sum)
            means[sum] = static_cast<float>(static_cast<long double>(sum) * (1.0L / 9.0L));
        return means;
    }();
    return table;
}

// The line mean 0.33333334 x s of every line sum s, each product rounded to
// single precision. Held in a table, the rounding stays where it belongs
// even when the compiler would fuse a multiplication and a subtraction into
// one instruction, which would make C - m round once instead of twice (a
// flat white corner would then give 84 instead of 85).
const std::array<float, 3 * 255 + 1>& LineMeans()
{
    static const auto table = [] {
        std::array<float, 3 * 255 + 1> means{};
        for (int sum = 0; sum <= 3 * 255; ++sum)
            means[static_cast<std::size_t>(sum)] = 0.33333334f * static_cast<float>(sum);
        return means;
    }();
    return table;
}

}  // namespace

float ClampGrey(float value)
{
    if (!(value >= 0.0f))
        return 0.0f;
    return value > 255.0f ? 255.0f : value;
}

void DirectionalSmoothing(const Picture& source, Picture& result, OperationContext& ctx)
{
    MatchSize(source, result);
    if (source.Empty())
        return;
    const int width = source.Width();
    const auto& lineMeans = LineMeans();
    GreyRowWindow grey(source, 1, 1, 0);
    std::vector<Byte> out(static_cast<std::size_t>(width));
    for (int y = 0; y < source.Height(); ++y) {
        grey.MoveTo(y);
        const Byte* above = grey.Row(-1);
        const Byte* row = grey.Row(0);
        const Byte* below = grey.Row(1);
        for (int x = 0; x < width; ++x) {
            const int centre = row[x];
            const int diagonal = above[x - 1] + centre + below[x + 1];
            const int column = above[x] + centre + below[x];
            const int antidiagonal = above[x + 1] + centre + below[x - 1];
            const int line = row[x - 1] + centre + row[x + 1];
            // C - 0.33333334 x s only falls as s grows, and so does its
            // clamped value: the smallest of the four is the one of the line
            // with the largest sum.
            const int largest = std::max(std::max(diagonal, column), std::max(antidiagonal, line));
            const float mean = lineMeans[static_cast<std::size_t>(largest)];
            const float difference = static_cast<float>(centre) - mean;
            out[x] = static_cast<Byte>(ClampGrey(difference));
        }
        WriteGreyRow(out.data(), result, y);
        ctx.Step();
    }
}

void RemoveOutliers(const Picture& source, Picture& result, int threshold, OperationContext& ctx)
{
    MatchSize(source, result);
    if (source.Empty())
        return;
    const int width = source.Width();
    const int height = source.Height();
    const auto& ninth = NinthOfSums();
    GreyRowWindow grey(source, 1, 1, 0);
    // A window writes the rows above, at and below its centre; a row is final
    // once the windows of the row below it have written, so three rows of
    // output are enough to keep the writes in their order.
    std::vector<Byte> written(3 * static_cast<std::size_t>(width));
    const auto writtenRow = [&](int y) { return written.data() + static_cast<std::size_t>(y % 3) * width; };
    for (int y = 0; y < height; ++y) {
        grey.MoveTo(y);
        const Byte* rows[3] = {grey.Row(-1), grey.Row(0), grey.Row(1)};
        const int firstRow = y > 0 ? -1 : 0;
        const int lastRow = y + 1 < height ? 1 : 0;
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (const Byte* row : rows)
                sum += row[x - 1] + row[x] + row[x + 1];
            const float mean = ninth[sum];
            const Byte meanGrey = static_cast<Byte>(mean);
            for (int dy = firstRow; dy <= lastRow; ++dy) {
                Byte* out = writtenRow(y + dy);
                for (int dx = -1; dx <= 1; ++dx) {
                    if (x + dx < 0 || x + dx >= width)
                        continue;
                    const Byte value = rows[dy + 1][x + dx];
                    const float difference = std::fabs(static_cast<float>(value) - mean);
                    out[x + dx] = static_cast<int>(difference) > threshold ? meanGrey : value;
                }
            }
        }
        if (y > 0)
            WriteGreyRow(writtenRow(y - 1), result, y - 1);
        ctx.Step();
    }
    WriteGreyRow(writtenRow(height - 1), result, height - 1);
}

void DirectionalFilter(const Picture& source, Picture& result, effectsdata&, OperationContext& ctx)
{
    DirectionalSmoothing(source, result, ctx);
}

void OutlierFilter(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx)
{
    RemoveOutliers(source, result, data.IntParam1, ctx);
}

}  // namespace valto

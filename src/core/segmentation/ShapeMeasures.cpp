#include "segmentation/ShapeMeasures.h"

#include "imaging/Pixel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace valto {
namespace {

// The axis ratio of the points a and b of a contour of n points: D1 is
// their distance, D2 the distance between the point halfway from a to b
// along the sequence and the one as far again beyond b (for a convex
// outline traced from its top, its two flanks). Distances are computed in
// double precision and kept in single precision, as the ratio is.
float AxisRatio(const ContourPoints& points, std::int32_t n, std::int32_t a, std::int32_t b)
{
    const auto distance = [&](std::int32_t i, std::int32_t j) {
        const double dx =
            static_cast<double>(points.x[static_cast<std::size_t>(i)]) - points.x[static_cast<std::size_t>(j)];
        const double dy =
            static_cast<double>(points.y[static_cast<std::size_t>(i)]) - points.y[static_cast<std::size_t>(j)];
        return static_cast<float>(std::sqrt(dx * dx + dy * dy));
    };
    const auto wrap = [n](std::int32_t i) { return i >= n ? i - n : (i < 0 ? i + n : i); };
    const float d1 = distance(a, b);
    const std::int32_t half = (b - a) / 2;
    const float d2 = distance(wrap(a + half), wrap(b + half));
    if (d1 > d2 && d1 != 0)
        return d2 / d1;
    if (d2 != 0)
        return d1 / d2;
    return 0;
}

}  // namespace

ShapeDescription DescribeShape(const ContourPoints& points)
{
    ShapeDescription shape;
    if (points.ContourCount() == 0)
        return shape;
    const std::int32_t n = points.End(0);
    if (n <= 0)
        return shape;
    const auto& x = points.x;
    const auto& y = points.y;
    std::int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    int changes = -1;
    bool xRising = false;
    bool yRising = false;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (x[k] < x[static_cast<std::size_t>(xmin)])
            xmin = i;
        if (y[k] < y[static_cast<std::size_t>(ymin)])
            ymin = i;
        if (x[k] > x[static_cast<std::size_t>(xmax)])
            xmax = i;
        if (y[k] > y[static_cast<std::size_t>(ymax)])
            ymax = i;
        if (i == 0)
            continue;
        if (!xRising && x[k] > x[k - 1]) {
            xRising = true;
            ++changes;
        } else if (xRising && x[k] < x[k - 1]) {
            xRising = false;
            ++changes;
        }
        if (!yRising && y[k] > y[k - 1]) {
            yRising = true;
            ++changes;
        } else if (yRising && y[k] < y[k - 1]) {
            yRising = false;
            ++changes;
        }
    }
    shape.directionChanges = changes;
    shape.firstRatio = AxisRatio(points, n, ymin, ymax);
    shape.secondRatio = AxisRatio(points, n, xmin, xmax);
    if (changes > 10)
        shape.code = ShapeCorcholata;
    else if (shape.firstRatio <= 0.9)
        shape.code = ShapeElliptic;
    else
        shape.code = shape.secondRatio > 0.9 ? ShapeCircular : ShapeElliptic;
    return shape;
}

int RecogniseShape(const Picture& picture, OperationContext& ctx)
{
    auto traced = ValidateAndTrace(picture, ShapeMeasureTitle, ctx.messages);
    if (!traced)
        return ShapeInvalid;
    SmoothContour(traced->points, traced->points.total);
    // A picture without a black pixel has no contour to judge: it is
    // reported as an object that cannot be processed.
    return DescribeShape(traced->points).code;
}

std::int32_t RegionArea(Picture& working, const ContourPoints& points, std::int32_t total, int k)
{
    working.Fill(MakeColour(255, 255, 255));
    const int width = working.Width();
    const int height = working.Height();
    if (k >= 0 && k < points.ContourCount()) {
        const std::int32_t last = std::min(points.end[static_cast<std::size_t>(k)], total);
        for (std::int32_t i = points.Begin(k); i < last; ++i) {
            const int px = points.x[static_cast<std::size_t>(i)];
            const int py = points.y[static_cast<std::size_t>(i)];
            if (px >= 0 && py >= 0 && px < width && py < height)
                working.SetGrey(px, py, 0);
        }
    }

    // The right and lower neighbours are not swept yet, so they can only
    // stop a pixel by lying outside; above and left carry the outside mark.
    // Every pixel of the working picture is grey (filled white, the contour
    // and the marks written as greys), so its grey value is its first byte.
    std::int32_t area = 0;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = working.Row(y);
        const std::uint8_t* above = y > 0 ? working.Row(y - 1) : nullptr;
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
            const int grey = p[0];
            if (grey == 254 || grey == 128)
                continue;
            std::uint8_t mark = 254;
            if (grey != 0) {
                const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                const bool outsideAbove = above && above[3 * x] == 128;
                const bool outsideLeft = x > 0 && p[-3] == 128;
                if (border || outsideAbove || outsideLeft)
                    mark = 128;
            }
            p[0] = p[1] = p[2] = mark;
            if (mark == 254)
                ++area;
        }
    }
    return area;
}

float HoleRatioOf(Picture& working, const ContourPoints& points, std::int32_t outer)
{
    std::int32_t holes = 0;
    for (int k = 1; k < points.ContourCount(); ++k)
        holes += RegionArea(working, points, points.total, k);
    if (outer == 0)
        return 1;
    return static_cast<float>(holes) / static_cast<float>(outer);
}

std::int32_t MeasureSize(const Picture& picture, bool all, OperationContext& ctx)
{
    auto traced = ValidateAndTrace(picture, SizeMeasureTitle, ctx.messages);
    if (!traced)
        return -1;
    const ContourPoints& points = traced->points;
    std::int32_t area = RegionArea(traced->working, points, points.total, 0);
    if (all)
        for (int k = 1; k < points.ContourCount(); ++k)
            area += RegionArea(traced->working, points, points.total, k);
    return area;
}

float HoleRatio(const Picture& picture, OperationContext& ctx)
{
    auto traced = ValidateAndTrace(picture, HoleMeasureTitle, ctx.messages);
    if (!traced)
        return -1;
    const ContourPoints& points = traced->points;
    const std::int32_t outer = RegionArea(traced->working, points, points.total, 0);
    return HoleRatioOf(traced->working, points, outer);
}

}  // namespace valto

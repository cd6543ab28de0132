#include "segmentation/ContourTracing.h"

#include "frame/Error.h"
#include "imaging/Pixel.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

namespace valto {

int ContourPoints::ContourCount() const
{
    const auto it = std::find(end.begin(), end.end(), -1);
    return static_cast<int>(it - end.begin());
}

std::int32_t ContourPoints::End(int k) const
{
    return std::min(end[static_cast<std::size_t>(k)], total);
}

std::int64_t CountContourPixels(const Picture& picture)
{
    std::int64_t count = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3) {
            const int grey = GreyOf(p[0], p[1], p[2]);
            if (grey == 0)
                ++count;
            else if (grey != 255)
                return -1;
        }
    }
    return count;
}

ContourPoints TraceContours(Picture& working)
{
    const int width = working.Width();
    const int height = working.Height();
    ContourPoints points;
    // One slot per pixel of grey 0, counted over the whole picture: a picture
    // that is not a contour image has no count of its own, yet its black
    // pixels are traced all the same and each needs a slot.
    std::int64_t slots = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = working.Row(y);
        for (int x = 0; x < width; ++x, p += 3)
            slots += GreyOf(p[0], p[1], p[2]) == 0 ? 1 : 0;
    }
    points.x.assign(static_cast<std::size_t>(slots), -1);
    points.y.assign(static_cast<std::size_t>(slots), -1);
    points.end.assign(static_cast<std::size_t>(slots), -1);

    // Black pixels still to be traced, in a plane framed by one row and
    // column of non-black so that steps need no bounds test.
    const std::ptrdiff_t stride = width + 2;
    // Positions are kept in 32 bits; such a picture would not fit in memory anyway.
    if (stride * (height + 2) > std::ptrdiff_t{std::numeric_limits<std::uint32_t>::max()})
        throw Error("picture of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels: too large to trace");
    std::vector<std::uint8_t> black(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height + 2), 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = working.Row(y);
        std::uint8_t* b = black.data() + (y + 1) * stride + 1;
        for (int x = 0; x < width; ++x, p += 3)
            b[x] = (p[0] | p[1] | p[2]) == 0 ? 1 : 0;
    }
    std::ptrdiff_t step[8];
    for (int d = 0; d < 8; ++d)
        step[d] = DirectionDy[d] * stride + DirectionDx[d];

    // The recursion of the trace unrolled: each entry is a pixel with the
    // code it was entered by and how many of its seven tries it has made,
    // since a contour can hold more pixels than the call stack can hold
    // frames. Pushing all neighbours at once would change the order.
    struct Entry {
        std::uint32_t position;
        std::uint8_t incoming;
        std::uint8_t tries;
    };
    std::vector<Entry> stack;
    const std::size_t capacity = points.x.size();
    const auto enter = [&](std::uint32_t position) {
        black[position] = 0;
        // Black pixels are a subset of the pixels of grey 0, so there is a slot.
        if (static_cast<std::size_t>(points.total) < capacity) {
            points.x[static_cast<std::size_t>(points.total)] = static_cast<std::int32_t>(position % stride) - 1;
            points.y[static_cast<std::size_t>(points.total)] = static_cast<std::int32_t>(position / stride) - 1;
        }
        ++points.total;
    };

    std::size_t contours = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto root = static_cast<std::uint32_t>((y + 1) * stride + x + 1);
            if (!black[root])
                continue;
            enter(root);
            stack.push_back({root, 4, 0});
            while (!stack.empty()) {
                Entry& top = stack.back();
                if (top.tries == 7) {
                    stack.pop_back();
                    continue;
                }
                const int d = (top.incoming + 5 + top.tries) & 7;
                ++top.tries;
                const auto next = static_cast<std::uint32_t>(top.position + step[d]);
                if (black[next]) {
                    enter(next);
                    stack.push_back({next, static_cast<std::uint8_t>(d), 0});
                }
            }
            points.end[contours++] = points.total;
        }
    }

    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = working.Row(y);
        for (int x = 0; x < width; ++x, p += 3)
            if ((p[0] | p[1] | p[2]) == 0)
                p[0] = p[1] = p[2] = 255;
    }
    return points;
}

std::optional<TracedContours> ValidateAndTrace(const Picture& picture, std::string_view title, MessageSink& messages)
{
    if (CountContourPixels(picture) < 0) {
        messages.Show(std::string(title), "El contorno es inválido!", MessageIcon::Error);
        return std::nullopt;
    }
    TracedContours traced{picture, {}};
    traced.points = TraceContours(traced.working);
    return traced;
}

void SmoothContour(ContourPoints& points, std::int32_t total)
{
    auto& x = points.x;
    auto& y = points.y;
    const std::int32_t last = std::min<std::int32_t>(total, static_cast<std::int32_t>(x.size())) - 2;
    for (std::int32_t i = 1; i <= last; ++i) {
        const std::size_t p = static_cast<std::size_t>(i - 1);
        const std::size_t c = static_cast<std::size_t>(i);
        const std::size_t n = static_cast<std::size_t>(i + 1);
        if (x[p] == x[n] && y[p] != y[n]) {
            if (y[c] != y[p] && y[c] != y[n] && x[c] != x[p] && x[c] != x[n])
                x[c] = x[p];
        } else if (y[p] == y[n] && x[p] != x[n]) {
            if (x[c] != x[p] && x[c] != x[n] && y[c] != y[p] && y[c] != y[n])
                y[c] = y[n];
        }
    }
}

}  // namespace valto

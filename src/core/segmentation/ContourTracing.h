#pragma once

#include "frame/MessageSink.h"
#include "imaging/Picture.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace valto {

// A contour image holds black contour pixels (0, 0, 0) on white
// (255, 255, 255); any pixel whose grey value is neither 0 nor 255 makes it
// invalid. The tracer follows 8-connected black pixels with these direction
// codes, x to the right and y downwards; code d + 4 (mod 8) is opposite d.
inline constexpr int DirectionDx[8] = {-1, -1, 0, 1, 1, 1, 0, -1};  // W, NW, N, NE, E, SE, S, SW
inline constexpr int DirectionDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// The traced points of a contour image: x and y in the order of tracing,
// and for contour k the number of points traced when it was finished, so
// that contour k holds the indices end[k-1] (0 for k = 0) to end[k] - 1.
// Each list has one slot per pixel of grey 0, every slot starting at -1.
struct ContourPoints {
    std::vector<std::int32_t> x;
    std::vector<std::int32_t> y;
    std::vector<std::int32_t> end;
    std::int32_t total = 0;  // points traced

    // The index of the first free end slot.
    int ContourCount() const;
    // The first index of contour k and one past its last.
    std::int32_t Begin(int k) const { return k == 0 ? 0 : end[static_cast<std::size_t>(k) - 1]; }
    std::int32_t End(int k) const;
};

// The number of pixels of grey 0 of a contour image, or -1 when some pixel's
// grey value is neither 0 nor 255.
std::int64_t CountContourPixels(const Picture& picture);

// The depth-first trace of every 8-connected set of black pixels, each set
// one contour, contours in the raster order of their first pixels. A pixel
// entered from direction t tries t+5, t+6, t+7, t, t+1, t+2, t+3 (mod 8),
// never the way back; the first pixel of a contour is entered with t = 4
// (east), so it never tries west. Points are recorded when first entered,
// and every black pixel of `working` turns white. A one-pixel ring with top
// row (2, 1) (3, 1) is recorded from (2, 1) running east, then down its
// right side: clockwise on screen.
ContourPoints TraceContours(Picture& working);

// A contour image copied and traced for one measure: nothing when the
// picture is invalid, in which case "El contorno es inválido!" (error icon)
// goes to `messages` with the measure's title.
struct TracedContours {
    Picture working;  // white after the trace
    ContourPoints points;
};
std::optional<TracedContours> ValidateAndTrace(const Picture& picture, std::string_view title, MessageSink& messages);

// The smoothing of the shape test, in place over the points 1 .. total - 2
// of all contours in order (a point changed at i is the predecessor seen at
// i + 1). Where both neighbours of a point lie in one column and the point
// differs from them in x and y it moves to their column; likewise for a row.
// The corner (0, 0) (1, 1) (0, 2) becomes (0, 0) (0, 1) (0, 2).
void SmoothContour(ContourPoints& points, std::int32_t total);

}  // namespace valto

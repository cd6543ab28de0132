#pragma once

#include "frame/OperationContext.h"
#include "imaging/Picture.h"
#include "segmentation/ContourTracing.h"

#include <cstdint>

namespace valto {

// Shape codes of RecogniseShape.
inline constexpr int ShapeInvalid = -1;  // invalid contour image, or no contour at all
inline constexpr int ShapeCircular = 1;
inline constexpr int ShapeElliptic = 2;
inline constexpr int ShapeCorcholata = 3;  // the bottle-cap outline

// The titles under which each measure reports an invalid contour image.
inline constexpr const char* ShapeMeasureTitle = "Reconocimiento de formas";
inline constexpr const char* SizeMeasureTitle = "Reconocimiento de tamaños";
inline constexpr const char* HoleMeasureTitle = "Reconocimiento de relacion huecos-objeto";

// What the shape test sees in the first contour of smoothed points: the
// direction changes of its x and y sequences (counted from -1), the axis
// ratio of its topmost and lowest points and the one of its leftmost and
// rightmost points, and the shape code they give: 3 for more than ten
// changes, otherwise 2 when the first ratio is 0.9 or less, otherwise 1
// when the second is above 0.9 and 2 when not. A square outline has
// ratios 1 and about 0.71: elliptic.
struct ShapeDescription {
    int directionChanges = -1;
    float firstRatio = 0;
    float secondRatio = 0;
    int code = ShapeInvalid;  // ShapeInvalid when the points hold no contour
};
ShapeDescription DescribeShape(const ContourPoints& points);

// The shape of the first contour of a contour image: validated, traced and
// smoothed on a copy. A digital circle of radius 5 to 30 is circular, an
// ellipse with half-axes 20 and 10 elliptic, a square elliptic. An invalid
// picture gives -1 after "El contorno es inválido!" (title "Reconocimiento
// de formas") to ctx.messages; a picture without black pixels has no
// contour and gives -1 without a message.
int RecogniseShape(const Picture& picture, OperationContext& ctx);

// The area of the region of contour k: the working picture is painted
// white with contour k black, then swept once in raster order, a contour
// point counting always and a white pixel counting unless a neighbour above,
// left, right or below is outside the picture or already marked outside
// (grey 128); counted pixels become grey 254. A filled 3 x 3 square in the
// middle of a 5 x 5 picture has area 9; a ring's outline counts with what
// it encloses. `working` is overwritten.
std::int32_t RegionArea(Picture& working, const ContourPoints& points, std::int32_t total, int k);

// The summed region areas of the contours after the first divided by
// `outer`, the first one's area, in single precision; 1 when `outer` is 0.
// `working` is overwritten.
float HoleRatioOf(Picture& working, const ContourPoints& points, std::int32_t outer);

// The area of the first contour's region, or with `all` the sum over every
// contour; 0 without contours; -1 for an invalid picture (after "El contorno
// es inválido!", title "Reconocimiento de tamaños").
std::int32_t MeasureSize(const Picture& picture, bool all, OperationContext& ctx);

// The summed areas of the contours after the first (holes or nuclei)
// divided by the area of the first, in single precision; 0 for an outline
// without holes, 1 when there is no first area, -1 for an invalid picture
// (after "El contorno es inválido!", title "Reconocimiento de relacion
// huecos-objeto").
float HoleRatio(const Picture& picture, OperationContext& ctx);

}  // namespace valto

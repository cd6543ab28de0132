#pragma once

#include "frame/OperationContext.h"
#include "frame/effectsdata.h"
#include "imaging/Picture.h"

namespace valto {

// A single-precision value brought into 0..255: below 0, or not comparable
// (NaN), gives 0; above 255 gives 255. ClampGrey(-3.5f) is 0, ClampGrey(300.0f)
// is 255, ClampGrey(12.5f) is 12.5.
float ClampGrey(float value);

// "&Suavizado Direccional": every pixel C is compared with the mean of each
// of the four lines of three pixels through it (the two diagonals, the
// column, the row), mean = 0.33333334 x sum in single precision; the result
// is the smallest of ClampGrey(C - mean), truncated. Neighbours outside the
// picture count as black. So flat regions turn black and bright specks stand
// out: a flat 255 gives 0 except 85 in the four corners, and a single 255 on
// black gives 170 there and 0 elsewhere. Steps the progress once per row.
void DirectionalSmoothing(const Picture& source, Picture& result, OperationContext& ctx);

// "&Outlier" with threshold T: every 3 x 3 window, visited from the top left,
// takes the mean of its nine grey values (missing neighbours count as black)
// and writes each of its positions inside the picture: the mean, truncated,
// where the value differs from it by more than T (the difference truncated),
// the value itself otherwise. Windows overlap and later ones overwrite
// earlier ones, so an interior pixel keeps what the window centred one pixel
// right and down of it wrote. With T = 100 a single 255 on black becomes 28
// (255 / 9) and the black stays black; with T = 255 the result is the grey
// of the input. Steps the progress once per row of windows.
void RemoveOutliers(const Picture& source, Picture& result, int threshold, OperationContext& ctx);

// The commands "&Suavizado Direccional" and "&Outlier" (threshold in IntParam1).
void DirectionalFilter(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);
void OutlierFilter(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

}  // namespace valto

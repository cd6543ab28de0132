#pragma once

#include "frame/OperationContext.h"
#include "frame/effectsdata.h"
#include "imaging/Picture.h"

namespace valto {

// Rank selectors of OrderStatisticFilter: -1 takes the mid-point of the
// smallest and largest value, 0..8 a rank of the sorted window.
inline constexpr int MidPointSelector = -1;
inline constexpr int MinimumRank = 0;
inline constexpr int MedianRank = 4;
inline constexpr int MaximumRank = 8;

// The 3 x 3 rank filter: every pixel of `result` becomes the grey pixel of
// one order statistic of the grey values of `source` around it. Positions
// outside the picture count as missing, not as black: of the v pixels that
// exist (9 inside, 6 on an edge, 4 in a corner, fewer in pictures one pixel
// wide), rank s takes the one at position (v - 1) * s / 8 (truncated) of the
// ascending order, and the mid-point (min + max) / 2. So the median takes the
// third smallest of six on an edge and the second smallest of four in a
// corner. A single white pixel on black disappears under the median and the
// minimum, grows into a 3 x 3 white square under the maximum and into a
// 3 x 3 square of 127 under the mid-point. Steps the progress once per row.
// A selector outside -1..8 throws Error.
void OrderStatisticFilter(const Picture& source, Picture& result, int selector, OperationContext& ctx);

// The picture median-filtered twice, as the image analysis and the
// segmentation commands clean their input: the same as two median commands
// in a row, computed in one sweep that keeps only a few grey rows. Steps the
// progress once per row of each pass (twice the picture's height in all).
// A single white pixel on black gives an all-black picture; a 1 x 1 picture
// is returned as its grey. The frame's form writes `result` (ResultCopy).
Picture MedianTwice(const Picture& picture, OperationContext& ctx);
Picture MedianTwice(const Picture& picture);
void MedianTwice(const Picture& source, Picture& result, OperationContext& ctx);

// OrderStatisticFilter and MedianTwice write a row of `result` only once no
// later row needs that row of `source`, so `result` may be `source` itself.

// The four commands: "&Mediana", "&Punto Medio", "Punto Ma&ximo", "Punto M&inimo".
void MedianFilter(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);
void MidPointFilter(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);
void MaximumFilter(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);
void MinimumFilter(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

}  // namespace valto

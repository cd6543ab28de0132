#pragma once

#include "frame/OperationContext.h"
#include "frame/effectsdata.h"
#include "imaging/Picture.h"

#include <array>

namespace valto {

// Nine coefficients in row order: the row above (left, centre, right), the
// pixel's own row, the row below. They carry any scaling; no divisor is applied.
using Mask3x3 = std::array<float, 9>;

// 1/9 everywhere, the single-precision value nearest one ninth (0.11111111).
Mask3x3 LowPassMask();
// -1 around a centre of 9; the coefficients sum to 1.
Mask3x3 HighPassMask();
// 1 4 1 / 4 12 4 / 1 4 1; the coefficients sum to 32.
Mask3x3 GaussianMask();

// The weighted sum of the grey values of `source` under the mask, truncated
// toward zero and brought into 0..255, as the grey pixels of `result`. The
// sum starts with the centre and adds the neighbours from the top left to
// the bottom right, each step rounded to single precision; neighbours outside
// the picture are left out and the sum is not renormalised. The low-pass mask
// turns a flat 90 into 90 inside, 60 on the edges and 40 in the corners, and
// a flat 255 into 254 (nine terms of 255 x 0.11111111 sum to 254.99998).
// Steps the progress once per row.
void ConvolveMask3x3(const Picture& source, Picture& result, const Mask3x3& mask, OperationContext& ctx);

// The three commands: "Pasa &Bajas", "Pasa &Altas" and "Máscara &Gaussiana".
void LowPassFilter(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);
void HighPassFilter(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);
void GaussianFilter(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

}  // namespace valto

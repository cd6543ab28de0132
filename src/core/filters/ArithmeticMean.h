#pragma once

#include "frame/OperationContext.h"
#include "frame/effectsdata.h"
#include "imaging/Picture.h"

#include <array>

namespace valto {

// Twenty-five coefficients, row by row for the rows y-2..y+2, each row for
// the columns x-2..x+2; element 12 is the pixel itself.
using Mask5x5 = std::array<float, 25>;

// The 0/1 mask of "Aritmética 1" to "Aritmética 6" (variant 1..6): 1 the
// knight's moves and the centre, 2 a plus with arms of two, 3 the window's
// border without its corners and the centre, 4 the two diagonals, 5 a lattice
// of 13, 6 the diamond of city-block distance 2. Variants 1, 2 and 4 take 9
// pixels, 3, 5 and 6 take 13. Another variant throws Error.
Mask5x5 ArithmeticMask(int variant);

// The masked sum of the grey values of `source` times 0.04 (a twenty-fifth,
// whatever the number of pixels taken), truncated toward zero, as the grey
// pixels of `result`. Positions outside the picture are left out, so borders
// come out darker. A flat 200 becomes 72 under the masks of 9 pixels and 104
// under those of 13; a white corner under variant 4 becomes 3 x 255 / 25 = 30.
// Steps the progress once per row.
void MaskedMean5x5(const Picture& source, Picture& result, const Mask5x5& mask, OperationContext& ctx);

// The six commands "Aritmética 1" to "Aritmética 6".
void ArithmeticMean1(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);
void ArithmeticMean2(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);
void ArithmeticMean3(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);
void ArithmeticMean4(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);
void ArithmeticMean5(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);
void ArithmeticMean6(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

}  // namespace valto

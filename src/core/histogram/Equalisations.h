#pragma once

#include "frame/OperationContext.h"
#include "frame/effectsdata.h"
#include "imaging/Picture.h"

namespace valto {

// The histogram equalisations of the "&Igualaciones" menu. Each maps the grey
// value g of every pixel of `result` (ResultCopy) through a function of
//   P(g) = h(0) + h(1) + ... + h(g - 1),
// the fraction of pixels strictly darker than g, summed in single precision
// over the bins of the source's histogram data.HistogramRef, with
// g_min = data.LowestCount (1 for every picture) and g_max =
// data.LargestCount (the pixel count of the most frequent grey). Logarithms
// are base 10; every result is truncated toward zero and clamped to 0..255.
// When no histogram is given the routine computes the source's own.

// "&Histograma": g' = truncate(256 P - 1). A picture with a quarter of its
// pixels at 50 and the rest at 200 becomes 0 and 63.
void EqualiseHistogram(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// "&Exponencial", a = RealParam1: with alpha = a / 100 (10^-6 when a is 0),
// g' = truncate(g_min - log10(1 - P) / alpha). With a = 1, P = 0.5 gives 31
// and P = 0.75 gives 61.
void ExponentialEqualisation(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// "&Rayleigh", alpha = RealParam1: g' = truncate(g_min + sqrt(2 alpha^2
// log10(1 / (1 - P)))). With alpha = 100, P = 0.5 gives 78 and P = 0.9 gives 142.
void RayleighEqualisation(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// "&Cubica", the hyperbolic cube root: g' = truncate(((cbrt(g_max) -
// cbrt(g_min)) P + cbrt(g_min))^3). With g_max = 5000, P = 0.2 gives 75 and
// P = 0.5 gives 255 (clamped from 741).
void CubicEqualisation(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// "&Logaritmica", the hyperbolic logarithm: g' = truncate(g_min (g_max /
// g_min)^P). With g_max = 5000, P = 0.5 gives 70.
void LogarithmicEqualisation(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

}  // namespace valto

#pragma once

#include "frame/OperationContext.h"
#include "frame/effectsdata.h"
#include "imaging/Picture.h"

#include <array>
#include <cstdint>

namespace valto {

// The new grey value of every old grey value 0..255.
using GreyTable = std::array<std::uint8_t, 256>;

// Writes the grey pixel table[g] over every pixel of `picture`, g being the
// pixel's grey value (the integer mean of its components), row by row from
// the top, with one progress step per row. The identity table turns the
// colour pixel (200, 100, 0) into the grey pixel (100, 100, 100).
void ApplyGreyTable(Picture& picture, const GreyTable& table, OperationContext& ctx);

// The same from `source` into `destination`, which becomes the size of the
// source (and may be the source), without progress steps.
void MapGreys(const Picture& source, Picture& destination, const GreyTable& table);

// A real value as a grey level: truncated toward zero, then limited to
// 0..255. 3.9 gives 3, -0.7 gives 0, 300.2 gives 255; a value that is not a
// number gives 0.
std::int32_t TruncateToChannel(double value);

// The point effects of the "&Efectos" menu. Each reads the grey value g of
// every pixel of `result` (ResultCopy, a copy of the source) and writes a grey
// pixel back in its place, whatever the colours of the picture were.

// "Escala de &Grises": g' = g. The colour pixel (200, 100, 0) becomes grey 100.
void GreyScale(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// "&Brillo", offset b = IntParam1: g' = ClampChannel(g + b). With b = 100
// grey 200 becomes 255; with b = -100 grey 30 becomes 0.
void Brightness(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// "&Contraste", factor c = RealParam1: the mean m of all grey values (summed
// in single precision), then g' = ClampChannel(truncate(m + (g - m) * c)).
// With c = 2 on a picture of mean 100, grey 150 becomes 200 and grey 20
// becomes 0 (clamped from -60); c = 0 gives the uniform grey truncate(m).
void Contrast(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// "&Negativo": g' = 255 - g. Grey 100 becomes 155.
void Negative(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// "&Escalon": eight levels, g' = 32 * (g / 32). 31 becomes 0, 32 stays 32,
// 223 becomes 192, 224 and 255 become 224.
void StepLevels(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// "&Parabola positiva", a half circle: g' = truncate(sqrt(128^2 - (g - 128)^2)).
// 0 gives 0, 64 gives 110, 128 gives 128, 255 gives 15.
void PositiveParabola(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// "Pa&rabola negativa": the half circle raised by 128 and clamped. 0 gives
// 128, 128 gives 255 (256 clamped), 255 gives 143.
void NegativeParabola(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// "C&himenea", height H = IntParam1, lower limit L = IntParam2, upper limit
// U = IntParam3: g' = H when L < g < U, otherwise g. An upper limit below the
// lower one first lowers L to U (and stores it). With H = 0, L = 100 and
// U = 150, greys 101..149 become black and 100 and 150 stay.
void Chimney(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

}  // namespace valto

#pragma once

#include "frame/OperationContext.h"
#include "frame/effectsdata.h"
#include "imaging/Picture.h"

namespace valto {

// The noise generators of the "&Ruidos" menu. Each reads the grey value g of
// every pixel of `result` (ResultCopy), rows from the top and columns from the
// left, repeats its step "Alfa" times on a signed working value, and writes
// the grey pixel ClampChannel(g) back. Random draws r come from
// NextRandom(ctx.random) in exactly this order; with u = 1 - r / 32767.1,
// the radius of a spread w is R = sqrt(-2 w log10(u)) and the angle of a draw
// is theta = r * 1.9175345 * e^-4 - 3.14159265 (both single precision), the
// radius drawn first. Every sum is truncated toward zero.

// "&Gamma", variance v = RealParam1, Alfa = IntParam1: each repetition adds
// truncate(X^2 + Y^2 + 0.5) with X = R cos(theta), Y = R sin(theta), R from v,
// so the noise only brightens. Variance 0 leaves every grey as it was.
void GammaNoise(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// "Gau&ssiano", variance v = RealParam1, mean m = RealParam2, Alfa =
// IntParam1: g = truncate(g + m + R cos(theta) + 0.5), R from v. From the
// state 1 with v = 25 and m = 0, two pixels of grey 100 draw 346, 130 (n =
// 0.07) and 10982, 1090 (n = -2.49) and become 100 and 98.
void GaussianNoise(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// "E&xponencial negativo", variance v = RealParam1, mean m = RealParam2,
// Alfa = IntParam1: with the spread p = sqrt(v / 2), R from p, X = R cos(theta)
// and Y = R + m, g = truncate(g + X^2 + Y^2 + 0.5). Variance 0 and mean 3
// add 9 to every grey per repetition.
void NegativeExponentialNoise(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// "&Rayleigh", variance v = RealParam1, Alfa = IntParam1: with q = 2.3299 v
// and m = sqrt(q * pi / 2), R from q, X = R cos(theta) and Y = R + m,
// g = truncate(g + X^2 + Y^2 + 0.5). Variance 0 leaves every grey as it was.
void RayleighNoise(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// "&Sal y Pimienta" (the action "C&hepina"), Alfa = IntParam1, probability
// p = RealParam1: with c = truncate(p * 32767 / 2), a draw in 16384 - c ..
// 16383 makes the pixel's addend 255, a draw in 16384 .. 16383 + c makes it
// 0, any other draw keeps it; each repetition adds it. Pixels turn white or
// stay, never black. With p = 1 and Alfa 1 a pixel whose draw is below 16384
// turns white.
void SaltAndPepperNoise(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// "&Uniforme", variance v = RealParam1, mean m = RealParam2, Alfa =
// IntParam1: one draw r per repetition, g = truncate(g + sqrt(r K / m) -
// sqrt(1.7326508 v) + 0.5) with K = e^-4 * 1.057192 v. Variance 0 leaves every
// grey as it was. The formula divides by the mean, so a mean of 0 (the
// dialog's default) adds no noise: the picture becomes its grey copy.
void UniformNoise(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

// "C&oherente", amplitude A = IntParam1, frequencies Fx = RealParam1 and
// Fy = RealParam2 (radians per pixel), Alfa = IntParam2: the plane sinusoid
// n = A sin(x Fx + y Fy), added Alfa times as g = truncate(g + n). No draws.
// A = 50, Fx = 1.57, Fy = 0 and Alfa 1 turn grey 100 in the columns 0 to 4
// into 100, 149, 100, 50 and 99.
void CoherentNoise(const Picture& source, Picture& result, effectsdata& data, OperationContext& ctx);

}  // namespace valto

#pragma once

#include "histogram/Histogram.h"

#include <optional>
#include <string>
#include <string_view>

namespace valto {

// The numbers and texts of the histogram window's plot, in client pixels
// (y grows downwards): bin b is the column PlotLeft + b, bars stand on the
// baseline, and the display maximum is PlotHeight pixels tall.
inline constexpr int PlotLeft = 20;
inline constexpr int PlotBaseline = 220;
inline constexpr int PlotWidth = 256;
inline constexpr int PlotHeight = 200;

inline constexpr std::string_view HistogramCaptionPrefix = "Histograma de ";
inline constexpr std::string_view FilteredCaptionSuffix = " filtrado";
inline constexpr std::string_view PlotTitle = "HISTOGRAMA DE LA IMAGEN";
inline constexpr std::string_view PlotVerticalLabel = "Probabilidad de ocurrencia";
inline constexpr std::string_view PlotHorizontalLabel = "Valor del pixel";

// The largest bin, or 1 when every bin is 0 (so that bars never divide by
// zero). A picture of one grey level gives 1; bins {0.25, 0.75} give 0.75.
float DisplayMaximum(const GreyHistogram& h);

// The height in pixels of a bin's bar, 200 x bin / display maximum truncated
// toward zero; the display maximum itself is exactly 200 tall. With a
// maximum of 0.75 a bin of 0.25 stands 66 pixels.
int BarHeight(float bin, float displayMaximum);

// A value in general notation with three significant digits, trailing
// zeros and a trailing point dropped: the fixed form, or the exponent form
// ("1.23E-5", no leading zeros in the exponent) when the decimal exponent is
// below -4 or at least 3. 1 gives "1", 0.00390625 gives "0.00391", 0.000123
// gives "0.000123", 0.0000123 gives "1.23E-5", 0 gives "0".
std::string GeneralThreeDigits(double value);

// The label at the top of the vertical axis: the display maximum in three
// significant digits ("1" for a picture of one grey level).
std::string MaximumLabel(const GreyHistogram& h);

// The mouse read-out of the plot for a pointer at client position (x, y):
// "X: " and the grey level x - 20, and "Y: " and the probability
// (220 - y) x display maximum / 200 in three significant digits. Empty when
// the pointer lies outside 20..276 x 20..220 (the read-out stays as it was).
// (20, 220) gives "X: 0" and "Y: 0"; (276, 20) gives "X: 256" and the maximum.
struct MouseReadout {
    std::string x;
    std::string y;
};
std::optional<MouseReadout> HistogramReadout(const GreyHistogram& h, int x, int y);

}  // namespace valto

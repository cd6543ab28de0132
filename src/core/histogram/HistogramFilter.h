#pragma once

#include "frame/OperationContext.h"
#include "frame/ParameterSpec.h"
#include "histogram/Histogram.h"

#include <optional>
#include <string_view>

namespace valto {

// The window filter's mode: 1 is the mean, 2 the median.
enum class HistogramFilterMode { Mean = 1, Median = 2 };

// The sliding window of 2n + 1 bins centred on every bin: the mean (a
// single-precision sum in window order, divided by 2n + 1) or the median
// (the middle of the sorted window). Bins outside 0..255 count as 0, so the
// window never shrinks. n is limited to 0..127, as its dialog limits it;
// n = 0 gives a copy. The mean with n = 1 at bin 0 is (0 + h[0] + h[1]) / 3;
// the median with n = 1 of a lone spike between empty bins removes it.
GreyHistogram FilterHistogram(const GreyHistogram& h, int n, HistogramFilterMode mode);

// The two-tap constant filter out[i] = alpha * h[i - 1] + beta * h[i] with
// beta = 1 - alpha and h[-1] taken as 0, always reading the input (not a
// recursive filter). Alpha 0 gives a copy; alpha 1 shifts every bin one to
// the right and empties bin 0; alpha 0.5 of {0.5, 0.5, 0, ...} gives
// {0.25, 0.5, 0.25, 0, ...}.
GreyHistogram FilterHistogramAlpha(const GreyHistogram& h, float alpha);

// Where a filter command is started from: the histogram window's popup
// ("Filtrado &1 del histograma" and the others) or the main window's
// "Histo&grama" submenu. Their dialogs differ only in the caption.
enum class FilterOrigin { HistogramWindow, MainWindow };

// The n dialog of the window filters: 0 to 127, whole numbers, start text "0".
ParameterSpec HalfWidthDialog(FilterOrigin origin);
// The alpha dialog of the constant filter: 0.0 to 1.0 in thousandths, start text "0.0".
ParameterSpec AlphaDialog(FilterOrigin origin);

// n from the n dialog's result R: empty when cancelled (R below -1), 0 for
// R = -1, otherwise R. HalfWidthFromResult(-1) is 0, (7) is 7, (-2) is empty.
std::optional<int> HalfWidthFromResult(int result);
// Alpha from the alpha dialog's result R: empty when cancelled, 0 for
// R = -1, otherwise R x 0.001. AlphaFromResult(250) is 0.25f.
std::optional<float> AlphaFromResult(int result);

// The texts of the main window's "Filtra el Histograma &1": its Yes/No
// question (question-mark icon; Yes is the mean, No the median) and the
// status texts of both main-window filters.
inline constexpr std::string_view UseMeanTitle = "¿Usar promedio?";
inline constexpr std::string_view UseMeanText = "Si eliges Si, se usara promedio, de lo contrario se usara mediana";
inline constexpr std::string_view FilterStatusText = "Filtrando el histograma";
inline constexpr std::string_view FilterAlphaStatusText = "Filtrando el histograma, 2da implementacion";

// What the main window's two filter commands put into an image window's
// histogram cache: the histogram of its picture computed afresh (with both
// counts), its bins then replaced by the filtered ones. The status text
// shows "Filtrando el histograma" (or "..., 2da implementacion") meanwhile
// and is put back afterwards.
HistogramResult FilterPictureHistogram(const Picture& picture, int n, HistogramFilterMode mode, OperationContext& ctx);
HistogramResult FilterPictureHistogramAlpha(const Picture& picture, float alpha, OperationContext& ctx);

}  // namespace valto

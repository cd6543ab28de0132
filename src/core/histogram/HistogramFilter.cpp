/*
 * Smooths a grey histogram with either a sliding window or a two-tap weighting, and describes the
 * dialogs that ask for the filter's parameter. A dialog result is first decoded to n or alpha,
 * with an empty optional for a cancelled dialog, and that value then goes to the matching filter.
 * The picture-level functions share one helper that computes a fresh histogram, filters its bins
 * and swaps the status text meanwhile.
 */
#include "histogram/HistogramFilter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace valto {

GreyHistogram FilterHistogram(const GreyHistogram& h, int n, HistogramFilterMode mode)
{
    // Keeps the window between 1 and 255 entries, so index n is its middle element.
    n = std::clamp(n, 0, 127);
    const int size = 2 * n + 1;
    std::vector<float> window(static_cast<std::size_t>(size));
    GreyHistogram out;
    for (int i = 0; i < 256; ++i) {
        // The whole window is refilled for each bin because nth_element below reorders it;
        // replacing just one entry per step would break the median.
        for (int d = -n; d <= n; ++d) {
            const int b = i + d;
            window[static_cast<std::size_t>(n + d)] = b < 0 || b > 255 ? 0.0f : h[b];
        }
        if (mode == HistogramFilterMode::Mean) {
            // Each partial sum is rounded to single precision, in window order.
            float sum = 0.0f;
            for (const float v : window)
                sum += v;
            // The divisor is the full size at the ends too: with n = 2, bin 0 sums three real bins
            // and two zeros and still divides by 5.
            out[i] = sum / static_cast<float>(size);
        } else {
            // Only the middle of the sorted window is wanted; the partial sort
            // places exactly the value a full sort would.
            std::nth_element(window.begin(), window.begin() + n, window.end());
            out[i] = window[static_cast<std::size_t>(n)];
        }
    }
    return out;
}

GreyHistogram FilterHistogramAlpha(const GreyHistogram& h, float alpha)
{
    const float beta = 1.0f - alpha;
    GreyHistogram out;
    // Bin 0 has no left neighbour to draw from. At the other end the alpha share of h[255] has no
    // bin to go to, so the total drops by that amount.
    out[0] = beta * h[0];
    for (int i = 1; i < 256; ++i)
        out[i] = alpha * h[i - 1] + beta * h[i];
    return out;
}

ParameterSpec HalfWidthDialog(FilterOrigin origin)
{
    // The captions lack their closing parenthesis; they are the program's own.
    return {.dialogCaption = origin == FilterOrigin::HistogramWindow ? "n de la ventana (n=(ancho_ventana-1)/2"
                                                                     : "n de la ventana (n=(ancho-1)/2",
            .label = "n: (0 a 127)",
            .lower = 0,
            .upper = 127,
            .initial = 0,
            .initialText = "0",
            .whole = true,
            .stepsPerUnit = 1};
}

ParameterSpec AlphaDialog(FilterOrigin origin)
{
    // With 1000 steps per unit the dialog position runs from 0 to 1000, the scale AlphaFromResult
    // undoes with its factor 0.001.
    return {.dialogCaption = origin == FilterOrigin::HistogramWindow ? "Alfa para filtrar el histograma (alfa+beta=1)"
                                                                     : "Alfa para filtrar el histograma",
            .label = "Alfa: (0.0 a 1.0)",
            .lower = 0.0,
            .upper = 1.0,
            .initial = 0.0,
            .initialText = "0.0",
            .whole = false,
            .stepsPerUnit = 1000};
}

std::optional<int> HalfWidthFromResult(int result)
{
    // The dialog's lower limit is 0, so position 0 arrives as -1 and a cancel as -2; testing for
    // below 0 would take a chosen 0 for a cancel.
    if (result < -1)
        return std::nullopt;
    return result == -1 ? 0 : result;
}

std::optional<float> AlphaFromResult(int result)
{
    if (result < -1)
        return std::nullopt;
    if (result == -1)
        return 0.0f;
    // The product is taken in double and then stored in the single-precision alpha.
    return static_cast<float>(result * 0.001);
}

namespace {

template <typename Filter>
HistogramResult FilterAndRestoreStatus(const Picture& picture, std::string_view status, OperationContext& ctx,
                                       Filter filter)
{
    const std::string saved = ctx.progress.Status();
    ctx.progress.SetStatus(std::string(status));
    HistogramResult result = ComputeHistogram(picture);
    // Replaces the bins alone: largestCount and lowestCount still describe the unfiltered picture.
    result.histogram = filter(result.histogram);
    ctx.progress.SetStatus(saved);
    return result;
}

}  // namespace

HistogramResult FilterPictureHistogram(const Picture& picture, int n, HistogramFilterMode mode, OperationContext& ctx)
{
    return FilterAndRestoreStatus(picture, FilterStatusText, ctx,
                                  [&](const GreyHistogram& h) { return FilterHistogram(h, n, mode); });
}

HistogramResult FilterPictureHistogramAlpha(const Picture& picture, float alpha, OperationContext& ctx)
{
    return FilterAndRestoreStatus(picture, FilterAlphaStatusText, ctx,
                                  [&](const GreyHistogram& h) { return FilterHistogramAlpha(h, alpha); });
}

}  // namespace valto

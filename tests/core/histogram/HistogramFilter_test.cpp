/*
 * Checks two ways of smoothing a grey histogram, a sliding window with mean or median and a blend
 * of each bin with the one before it, together with the dialogs that supply their parameters. The
 * pure filters run on hand-made histograms first. The picture variants are then checked to
 * recompute the histogram, filter it and put the old status text back. Most comparisons are exact,
 * so the order and precision of the sums are part of what is tested.
 */
#include "histogram/HistogramFilter.h"

#include "core/TestPictures.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace valto {
namespace {

// Bins not listed are expected to be zero from construction; nothing here clears them.
GreyHistogram Bins(const std::map<int, float>& values)
{
    GreyHistogram h;
    for (const auto& [g, v] : values)
        h[g] = v;
    return h;
}

// A histogram with different values in every bin, so that shifts and copies show.
GreyHistogram Ramp()
{
    // 37 and 101 share no factor, so values repeat only after 101 bins. Neighbours lie about 0.037
    // or 0.064 apart, enough to expose a shift by one bin.
    GreyHistogram h;
    for (int g = 0; g < 256; ++g)
        h[g] = static_cast<float>((g * 37) % 101) / 1000.0f;
    return h;
}

TEST(FilterHistogram, WindowExamples)
{
    struct Row {
        const char* name;
        GreyHistogram input;
        int n;
        HistogramFilterMode mode;
        std::map<int, float> expected;  // the bins to check
    };
    const GreyHistogram spikes = Bins({{0, 0.3f}, {1, 0.6f}, {100, 0.9f}, {255, 0.3f}});
    // A half width n gives a window of 2n + 1 bins, and the divisor stays 2n + 1 at the ends,
    // where missing neighbours count as 0. The expected sums are written in window order to round
    // as the filter does. For the median, bin 11 of the broad peak sorts 0.2, 0.5, 0.3 and takes
    // 0.3, while bin 0 of the spikes sorts 0, 0.3, 0.6 and takes 0.3.
    const Row rows[] = {
        {"mean at bin 0 counts the missing neighbour as 0",
         spikes,
         1,
         HistogramFilterMode::Mean,
         {{0, (0.0f + 0.3f + 0.6f) / 3.0f}, {1, (0.3f + 0.6f + 0.0f) / 3.0f}, {2, 0.6f / 3.0f}}},
        {"mean at bin 255",
         spikes,
         1,
         HistogramFilterMode::Mean,
         {{255, (0.0f + 0.3f + 0.0f) / 3.0f}, {254, (0.0f + 0.0f + 0.3f) / 3.0f}}},
        {"mean spreads a spike over the window",
         spikes,
         2,
         HistogramFilterMode::Mean,
         {{98, 0.9f / 5.0f}, {102, 0.9f / 5.0f}, {103, 0.0f}, {97, 0.0f}}},
        {"median removes a lone spike", spikes, 1, HistogramFilterMode::Median, {{99, 0.0f}, {100, 0.0f}, {101, 0.0f}}},
        {"median at bin 0 sorts in the missing 0",
         spikes,
         1,
         HistogramFilterMode::Median,
         {{0, 0.3f}, {1, 0.3f}, {255, 0.0f}}},
        {"median keeps a broad peak",
         Bins({{10, 0.2f}, {11, 0.5f}, {12, 0.3f}}),
         1,
         HistogramFilterMode::Median,
         {{10, 0.2f}, {11, 0.3f}, {12, 0.3f}, {13, 0.0f}, {9, 0.0f}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GreyHistogram out = FilterHistogram(row.input, row.n, row.mode);
        for (const auto& [g, v] : row.expected)
            EXPECT_EQ(out[g], v) << "bin " << g;
    }
}

TEST(FilterHistogram, ZeroHalfWidthCopies)
{
    const GreyHistogram h = Ramp();
    EXPECT_EQ(FilterHistogram(h, 0, HistogramFilterMode::Mean), h);
    EXPECT_EQ(FilterHistogram(h, 0, HistogramFilterMode::Median), h);
}

TEST(FilterHistogram, MeanSumsInWindowOrderInSinglePrecision)
{
    // 1 + 4e-8 + 4e-8 is 1 in single precision when summed from the left;
    // summing the small values first, or in double, would not be.
    const GreyHistogram h = Bins({{9, 1.0f}, {10, 4e-8f}, {11, 4e-8f}});
    // Single-precision steps above 1 are about 1.2e-7, so adding 4e-8 rounds back to 1 both times.
    // Added together first, 8e-8 is more than half a step and would round up.
    EXPECT_EQ(FilterHistogram(h, 1, HistogramFilterMode::Mean)[10], 1.0f / 3.0f);
}

TEST(FilterHistogram, HalfWidthIsLimitedToTheDialogRange)
{
    const GreyHistogram h = Ramp();
    // A half width of 127 makes a window of 255 bins. Negative values are limited to 0, which
    // copies the input.
    EXPECT_EQ(FilterHistogram(h, 500, HistogramFilterMode::Mean), FilterHistogram(h, 127, HistogramFilterMode::Mean));
    EXPECT_EQ(FilterHistogram(h, -3, HistogramFilterMode::Median), h);
}

TEST(FilterHistogramAlpha, Examples)
{
    const GreyHistogram h = Ramp();
    EXPECT_EQ(FilterHistogramAlpha(h, 0.0f), h);

    // Each output is alpha times the previous input bin plus (1 - alpha) times the bin itself.
    // With alpha 1 only the previous bin remains, and bin 0 takes the 0 that stands for its
    // missing neighbour.
    const GreyHistogram shifted = FilterHistogramAlpha(h, 1.0f);
    EXPECT_EQ(shifted[0], 0.0f);
    for (int g = 1; g < 256; ++g)
        EXPECT_EQ(shifted[g], h[g - 1]) << "bin " << g;

    // Not recursive: every output bin reads the input's previous bin.
    const GreyHistogram half = FilterHistogramAlpha(Bins({{0, 0.5f}, {1, 0.5f}}), 0.5f);
    // Bin 1 is 0.5 * 0.5 + 0.5 * 0.5 = 0.5. Reading the already filtered bin 0 instead would give
    // 0.375.
    EXPECT_EQ(half[0], 0.25f);
    EXPECT_EQ(half[1], 0.5f);
    EXPECT_EQ(half[2], 0.25f);
    EXPECT_EQ(half[3], 0.0f);
}

TEST(FilterDialogs, ResultsDecodeAsTheDialogsReturnThem)
{
    const ParameterSpec n = HalfWidthDialog(FilterOrigin::HistogramWindow);
    const ParameterSpec alpha = AlphaDialog(FilterOrigin::HistogramWindow);
    struct Row {
        const char* name;
        int result;
        std::optional<int> n;
        std::optional<float> alpha;
    };
    // Both decoders are run on the same integer, whichever dialog produced it. The half width is
    // taken as it stands, while alpha counts thousandths, so 7 reads as 7 or 0.007. The decoder
    // does not limit the half width to 127: the result 250 comes back as 250.
    const Row rows[] = {
        {"OK with 0 gives -1, the value 0", OkResult(n, "0", 0), 0, 0.0f},
        {"cancel", CancelResult(n), std::nullopt, std::nullopt},
        {"7", OkResult(n, "7", 0), 7, 0.007f},
        {"n beyond the limit", OkResult(n, "300", 0), 127, 0.127f},
        {"alpha 0.25", OkResult(alpha, "0.25", 0), 250, 0.25f},
        {"alpha beyond 1", OkResult(alpha, "2", 0), 1000, 1.0f},
        {"alpha text 0.0", OkResult(alpha, "0.0", 0), 0, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HalfWidthFromResult(row.result), row.n);
        EXPECT_EQ(AlphaFromResult(row.result), row.alpha);
    }
    EXPECT_EQ(CancelResult(alpha), -2);
    EXPECT_EQ(n.dialogCaption, "n de la ventana (n=(ancho_ventana-1)/2");
    EXPECT_EQ(HalfWidthDialog(FilterOrigin::MainWindow).dialogCaption, "n de la ventana (n=(ancho-1)/2");
    EXPECT_EQ(alpha.dialogCaption, "Alfa para filtrar el histograma (alfa+beta=1)");
    EXPECT_EQ(AlphaDialog(FilterOrigin::MainWindow).dialogCaption, "Alfa para filtrar el histograma");
}

// Records what the status bar shows, in order.
class StatusLog : public Progress {
public:
    void SetStatus(const std::string& text) override
    {
        status = text;
        shown.push_back(text);
    }
    std::string Status() const override { return status; }

    // The initial text is not entered in `shown`, so a "Listo" found there was set again by the
    // code under test.
    std::string status = "Listo";
    std::vector<std::string> shown;
};

TEST(FilterPictureHistogram, RefreshesTheCountsAndRestoresTheStatus)
{
    Picture picture = GreyRow({50, 50, 50, 52});
    StatusLog log;
    SilentSink sink;
    OperationContext ctx{log, sink, RandomState{0}};

    const HistogramResult mean = FilterPictureHistogram(picture, 1, HistogramFilterMode::Mean, ctx);
    // The counts describe the unfiltered picture, three pixels of 50 and one of 52, even though
    // the bins returned are smoothed.
    EXPECT_EQ(mean.largestCount, 3u);
    EXPECT_EQ(mean.lowestCount, 1u);
    EXPECT_EQ(mean.histogram, FilterHistogram(ComputeHistogram(picture).histogram, 1, HistogramFilterMode::Mean));
    EXPECT_EQ(log.shown, (std::vector<std::string>{"Filtrando el histograma", "Listo"}));

    // Emptied so that the second call's messages are compared alone.
    log.shown.clear();
    const HistogramResult alpha = FilterPictureHistogramAlpha(picture, 0.5f, ctx);
    // Bin 50 holds 3/4 and bin 51 is empty, so the blend is 0.5 * 0.75 = 0.375.
    EXPECT_EQ(alpha.histogram[51], 0.375f);
    EXPECT_EQ(log.shown, (std::vector<std::string>{"Filtrando el histograma, 2da implementacion", "Listo"}));
}

}  // namespace
}  // namespace valto

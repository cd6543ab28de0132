/*
 * Checks the numbers and texts behind a drawn histogram: the scale, the bar heights, the label of
 * the maximum and the readout under the pointer. Everything is relative to DisplayMaximum, which
 * makes the largest bin 200 pixels tall. No drawing takes place; the functions are called with
 * plain values.
 */
#include "histogram/HistogramPlot.h"

#include "core/TestPictures.h"
#include "imaging/Pixel.h"

#include <gtest/gtest.h>

namespace valto {
namespace {

TEST(DisplayMaximum, LargestBinOrOne)
{
    GreyHistogram empty;
    // An empty histogram yields 1 and not 0, so that scaling by the maximum never divides by zero.
    EXPECT_EQ(DisplayMaximum(empty), 1.0f);
    GreyHistogram h;
    h[3] = 0.25f;
    h[200] = 0.75f;
    EXPECT_EQ(DisplayMaximum(h), 0.75f);
}

TEST(BarHeight, LargestBinIsTwoHundredTall)
{
    struct Row {
        const char* name;
        float bin;
        float maximum;
        int expected;
    };
    // Heights are truncated, so a bin equal to the maximum must scale to exactly 200; a result
    // slightly below would be drawn as 199. 0.25 of 0.75 is 66.67 and gives 66.
    const Row rows[] = {
        {"one grey level", 1.0f, 1.0f, 200},
        {"a third", 1.0f / 3.0f, 1.0f / 3.0f, 200},
        {"a seventh", 1.0f / 7.0f, 1.0f / 7.0f, 200},
        {"truncated toward zero", 0.25f, 0.75f, 66},
        {"empty bin", 0.0f, 0.75f, 0},
        {"a sliver", 0.001f, 1.0f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BarHeight(row.bin, row.maximum), row.expected);
    }
}

TEST(GeneralThreeDigits, FixedUnlessTheExponentIsBelowMinusFourOrAtLeastThree)
{
    struct Row {
        double value;
        const char* expected;
    };
    // The value is rounded to three digits before the notation is chosen: 0.0000999951 becomes
    // 1.00E-4, whose exponent -4 still allows the fixed form. Trailing zeros are dropped, so
    // 0.1996 shows as 0.2.
    const Row rows[] = {
        {1.0, "1"},
        {0.0, "0"},
        {0.5, "0.5"},
        {0.00390625, "0.00391"},  // 1/256
        {0.0123456, "0.0123"},
        {0.001, "0.001"},
        {0.000123, "0.000123"},
        {0.0000123, "1.23E-5"},
        {0.00001, "1E-5"},
        {0.1996, "0.2"},
        {0.9996, "1"},
        {0.0000999951, "0.0001"},  // rounding carries into the next decade
        {12.345, "12.3"},
        {999.0, "999"},
        {1230.0, "1.23E3"},
        {-0.25, "-0.25"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(GeneralThreeDigits(row.value), row.expected);
    }
}

TEST(MaximumLabel, OneGreyLevelShowsOne)
{
    const GreyHistogram h = ComputeHistogram(FlatGrey(3, 3, 90)).histogram;
    EXPECT_EQ(MaximumLabel(h), "1");
    EXPECT_EQ(BarHeight(h[90], DisplayMaximum(h)), 200);

    GreyHistogram flat;
    flat.bins.fill(1.0f / 256.0f);
    EXPECT_EQ(MaximumLabel(flat), "0.00391");
}

TEST(HistogramReadout, InsideThePlotOnly)
{
    GreyHistogram h;
    h[10] = 0.6f;
    h[11] = 0.4f;
    struct Row {
        const char* name;
        int x, y;
        bool shown;
        const char* xText;
        const char* yText;
    };
    // The plot's origin is pixel (20, 220) and its edges belong to it, so x runs to 256, one past
    // the last bin. Y is the pointer's height, not the bin's: at pixel y 120 it is 100 / 200 * 0.6
    // = 0.3, although bin 10 holds 0.6.
    const Row rows[] = {
        {"origin", 20, 220, true, "X: 0", "Y: 0"},         {"top right", 276, 20, true, "X: 256", "Y: 0.6"},
        {"half height", 30, 120, true, "X: 10", "Y: 0.3"}, {"left of the axis", 19, 100, false, "", ""},
        {"right of the plot", 277, 100, false, "", ""},    {"above", 100, 19, false, "", ""},
        {"below the baseline", 100, 221, false, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto readout = HistogramReadout(h, row.x, row.y);
        ASSERT_EQ(readout.has_value(), row.shown);
        // Rows outside the plot pass the check above with no value to read.
        if (readout) {
            EXPECT_EQ(readout->x, row.xText);
            EXPECT_EQ(readout->y, row.yText);
        }
    }
}

}  // namespace
}  // namespace valto

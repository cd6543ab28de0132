/*
 * Checks the mapping between object labels and 24-bit colours in both directions. Fixed tables pin
 * the edges of the code, a slow search built on EncodeLabel cross-checks DecodeLabel near each
 * grey, and a last sweep takes the labels from 0 to MaxLabel through both functions. Labels take
 * the non-grey values in rising order, so a label is its colour value minus the number of greys
 * below it.
 */
#include "segmentation/LabelCode.h"

#include <gtest/gtest.h>

#include <climits>

namespace valto {
namespace {

TEST(EncodeLabel, ColoursOfLabels)
{
    struct Row {
        const char* name;
        std::int32_t label;
        LabelColour expected;
    };
    // Expected values are the packed colour, then its red, green and blue; failure is -1 with zero
    // channels. Label 65792 has greys 0 and 65793 below its colour, so its value is 65792 + 2 =
    // 65794, or (1, 1, 2).
    const Row rows[] = {
        {"first object", 0, {1, 0, 0, 1}},
        {"label 254 is the last dark blue", 254, {255, 0, 0, 255}},
        {"label 255 skips (0, 0, 0)", 255, {256, 0, 1, 0}},
        {"label 65791 is just below (1, 1, 1)", 65791, {65792, 1, 1, 0}},
        {"label 65792 skips (1, 1, 1)", 65792, {65794, 1, 1, 2}},
        {"the last label is the interior mark", MaxLabel, {16777213, 255, 255, 253}},
        {"-1 fails", -1, {-1, 0, 0, 0}},
        {"a larger negative fails", -70000, {-1, 0, 0, 0}},
        {"16776959 would be the background mark", 16776959, {-1, 0, 0, 0}},
        {"far beyond", INT_MAX, {-1, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LabelColour c = EncodeLabel(row.label);
        EXPECT_EQ(c.value, row.expected.value);
        EXPECT_EQ(c.red, row.expected.red);
        EXPECT_EQ(c.green, row.expected.green);
        EXPECT_EQ(c.blue, row.expected.blue);
    }
}

TEST(DecodeLabel, LabelsOfColours)
{
    struct Row {
        const char* name;
        std::int32_t red, green, blue;
        std::int32_t expected;
    };
    const Row rows[] = {
        {"(0, 1, 1)", 0, 1, 1, 256},
        {"grey (10, 10, 10)", 10, 10, 10, -1},
        {"background mark", 255, 255, 254, -1},
        {"outside the picture", -1, -1, -1, -1},
        {"interior mark", 255, 255, 253, MaxLabel},
        {"first label", 0, 0, 1, 0},
        {"(1, 1, 0)", 1, 1, 0, 65791},
        {"(1, 1, 2)", 1, 1, 2, 65792},
        {"black", 0, 0, 0, -1},
        {"white", 255, 255, 255, -1},
        {"(255, 255, 252)", 255, 255, 252, MaxLabel - 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DecodeLabel(row.red, row.green, row.blue), row.expected);
    }
}

// The decoding as a search: the label V - i for the smallest i in 0..255
// whose colour value is exactly V.
std::int32_t DecodeBySearch(std::int64_t v)
{
    for (std::int64_t i = 0; i <= 255; ++i) {
        const std::int64_t label = v - i;
        // The range test keeps the cast from changing the label. Failed encodings have value -1,
        // which cannot match because the caller passes only v from 0 up.
        if (label >= INT_MIN && label <= INT_MAX && EncodeLabel(static_cast<std::int32_t>(label)).value == v)
            return static_cast<std::int32_t>(label);
    }
    return -1;
}

TEST(DecodeLabel, AgreesWithTheSearchAroundEveryGrey)
{
    for (std::int64_t grey = 0; grey <= 255; ++grey) {
        // Greys lie 65793 (0x010101) apart, and the count of skipped values changes only there, so
        // 300 values on each side cover the steps.
        for (std::int64_t v = grey * 65793 - 300; v <= grey * 65793 + 300; ++v) {
            if (v < 0 || v > 0xFFFFFF)
                continue;
            const auto red = static_cast<std::int32_t>(v >> 16);
            const auto green = static_cast<std::int32_t>((v >> 8) & 255);
            const auto blue = static_cast<std::int32_t>(v & 255);
            const bool mark = red == 255 && green == 255 && blue == 254;
            // Greys and the background mark are set to -1 here, so that their expected result does
            // not depend on EncodeLabel.
            const std::int32_t expected = (red == green && green == blue) || mark ? -1 : DecodeBySearch(v);
            ASSERT_EQ(DecodeLabel(red, green, blue), expected) << red << ", " << green << ", " << blue;
        }
    }
}

TEST(LabelCode, EveryLabelHasItsOwnColourThatIsNeverGrey)
{
    std::int32_t previous = 0;
    for (std::int32_t label = 0; label <= MaxLabel; ++label) {
        const LabelColour c = EncodeLabel(label);
        // Strictly rising values prove the colours distinct without storing them; starting from 0
        // also rules out black for label 0.
        ASSERT_GT(c.value, previous) << label;
        previous = c.value;
        ASSERT_FALSE(c.red == c.green && c.green == c.blue) << label;
        ASSERT_EQ(DecodeLabel(c.red, c.green, c.blue), label);
    }
}

}  // namespace
}  // namespace valto

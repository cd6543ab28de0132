/*
 * Checks the path of a dialog parameter from typed text to stored value. OkResult turns text into
 * one integer that counts steps, with codes just below the lower limit for the value zero and for
 * cancel; StoreParameter turns that integer back into a field of effectsdata. SetupSteps supplies
 * the limits and start position in steps, which OkResult and RealArrow take as input. Two specs,
 * one whole and one real, run through the same calls because they treat unreadable text
 * differently.
 */
#include "frame/ParameterSpec.h"

#include <gtest/gtest.h>

namespace valto {
namespace {

// With one step per unit, the result is the value itself. The codes sit below the lower limit of
// -255: -256 stands for the value 0 and -257 for cancel, so neither can be mistaken for a
// brightness.
const ParameterSpec Brightness{.dialogCaption = "Brillo de la imagen",
                               .label = "Brillo: (-225 a 255)",
                               .lower = -255,
                               .upper = 255,
                               .initial = 0,
                               .initialText = "0",
                               .whole = true,
                               .stepsPerUnit = 1,
                               .field = Field::IntParam1};
// A hundred steps per unit carry two decimals through an integer: 1.5 becomes 150 and the upper
// limit 25500. The lower limit is 0 here, so the value 0 is coded as -1 and cancel as -2.
const ParameterSpec Contrast{.dialogCaption = "Contraste de la imagen",
                             .label = "Contraste: (0.0 a 255.0)",
                             .lower = 0.0,
                             .upper = 255.0,
                             .initial = 1.0,
                             .initialText = "1.0",
                             .whole = false,
                             .stepsPerUnit = 100,
                             .field = Field::RealParam1};

TEST(TDataDialogResult, OkAndCancelCodes)
{
    struct Row {
        const char* name;
        // Held by reference, so a row must name a spec that outlives the table, as the two
        // constants above do.
        const ParameterSpec& question;
        const char* text;
        int expected;
    };
    // Text that is no number has two outcomes. A whole parameter falls back to the position passed
    // in, here 0, hence -256; a real one reads as 0, hence -1 and not the 100 of its initial 1.0.
    // Numbers out of range are limited before they are coded, so contrast -3 becomes 0 and then
    // -1.
    const Row rows[] = {
        {"brightness 0 is the special code", Brightness, "0", -256},
        {"brightness 17", Brightness, "17", 17},
        {"brightness 300 is limited", Brightness, "300", 255},
        {"brightness -300 is limited", Brightness, "-300", -255},
        {"brightness text keeps the position", Brightness, "abc", -256},
        {"Issue16: brightness beyond an int is limited", Brightness, "99999999999", 255},
        {"Issue16: brightness far below an int is limited", Brightness, "-99999999999999999999999", -255},
        {"Issue16: two signs are text", Brightness, "+-5", -256},
        {"Issue16: an exponent is text", Brightness, "1e2", -256},
        {"Issue16: contrast with two signs reads as 0", Contrast, "+-5", -1},
        {"contrast 1.0", Contrast, "1.0", 100},
        {"contrast 0", Contrast, "0", -1},
        {"contrast 300 is the upper limit", Contrast, "300", 25500},
        {"contrast 1.5", Contrast, "1.5", 150},
        {"contrast text reads as 0", Contrast, "x", -1},
        {"contrast -3 is the lower limit", Contrast, "-3", -1},
        {"contrast beyond single precision is the upper limit", Contrast, "1e39", 25500},
        {"contrast with a fraction beyond single precision is the upper limit", Contrast, "0.5e50", 25500},
        {"contrast beyond double precision is the upper limit", Contrast, "2.5e400", 25500},
        {"contrast below single precision reads as 0", Contrast, "1.5e-50", -1},
        {"contrast below double precision reads as 0", Contrast, "1.5e-400", -1},
        {"contrast far below the lower limit is the lower limit", Contrast, "-0.5e50", -1},
        {"contrast nan is text, read as 0", Contrast, "nan", -1},
        {"contrast inf is text, read as 0", Contrast, "inf", -1},
        {"contrast .5", Contrast, ".5", 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OkResult(row.question, row.text, SetupSteps(row.question).position), row.expected);
    }
    EXPECT_EQ(CancelResult(Brightness), -257);
    EXPECT_EQ(CancelResult(Contrast), -2);
}

TEST(TDataDialogResult, DecodingAndStoring)
{
    effectsdata data;
    // Cancel must report false, which tells it apart from -256, a confirmed zero.
    EXPECT_FALSE(StoreParameter(Brightness, -257, data));
    EXPECT_TRUE(StoreParameter(Brightness, -256, data));
    EXPECT_EQ(data.IntParam1, 0);
    EXPECT_TRUE(StoreParameter(Brightness, 17, data));
    EXPECT_EQ(data.IntParam1, 17);
    EXPECT_TRUE(StoreParameter(Contrast, 150, data));
    // Exact comparison works because 150 / 100 = 1.5 has an exact binary form.
    EXPECT_EQ(data.RealParam1, 1.5f);
    // The float nearest to R / 100, which 5 * 0.01f is not.
    EXPECT_TRUE(StoreParameter(Contrast, 5, data));
    EXPECT_EQ(data.RealParam1, 0.05f);
    EXPECT_NE(data.RealParam1, 5 * 0.01f);
    EXPECT_TRUE(StoreParameter(Contrast, -1, data));
    EXPECT_EQ(data.RealParam1, 0.0f);
    EXPECT_FALSE(StoreParameter(Contrast, -2, data));
}

TEST(TDataDialogArrows, RealModeRule)
{
    const DialogSteps steps = SetupSteps(Contrast);
    EXPECT_EQ(steps.lower, 0);
    EXPECT_EQ(steps.upper, 25500);
    EXPECT_EQ(steps.position, 100);
    auto up = RealArrow("1.0", true, 100, steps.lower, steps.upper);
    EXPECT_EQ(up.text, "1.01");
    EXPECT_EQ(up.position, 101);
    // A step down from 0 stays at the limit, and the text is rewritten from "0.0" to "0".
    auto down = RealArrow("0.0", false, 100, steps.lower, steps.upper);
    EXPECT_EQ(down.text, "0");
    EXPECT_EQ(down.position, 0);
    // One step up would be 25501, past the limit of 25500, so the text stays at 255.
    auto top = RealArrow("255", true, 100, steps.lower, steps.upper);
    EXPECT_EQ(top.text, "255");
    // d x p within 1/(2d) above the lower limit snaps to it (0.00004 here).
    auto snap = RealArrow("0.01004", false, 100, steps.lower, steps.upper);
    EXPECT_EQ(snap.text, "0");
}

}  // namespace
}  // namespace valto

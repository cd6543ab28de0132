/*
 * Checks how typed laboratory values are judged against reference limits. BuildReferenceTable
 * supplies limits by band and column, and the table's Band field selects the row that
 * EvaluateLabValue and RangeLabel use, so it has to be set before either is called. The resulting
 * state is turned into a text and a colour, and StateOfLabel leads from the text back to the
 * state.
 */
#include "history/LabValues.h"

#include "frame/Error.h"

#include <gtest/gtest.h>

#include <string>

namespace valto {
namespace {

// Column numbers of the reference table; the last test ties two of them to the names of their edit
// fields.
constexpr int Hb = 0, Eritr = 2, Ferritina = 5, Proto = 6, Retic = 9;

TEST(LabValues, StatesAtBothLimits)
{
    struct Row {
        std::int32_t band;
        int column;
        const char* text;
        LabState expected;
    };
    // Both limits are themselves normal, and a tenth beyond them is not. Where the two limits
    // coincide, as for Ferritina at 12 and Proto at 70, a single value is normal. The band
    // matters: 10 in column Hb is low in band 12, with limits 12 to 16, and normal in band 5, with
    // 9 to 14.
    const Row rows[] = {
        {13, Hb, "13.5", LabState::Normal},     {13, Hb, "13.4", LabState::Low},
        {13, Hb, "17.5", LabState::Normal},     {13, Hb, "17.6", LabState::High},
        {13, Hb, "", LabState::NoData},         {12, Ferritina, "12", LabState::Normal},
        {12, Ferritina, "11.9", LabState::Low}, {12, Ferritina, "12.1", LabState::High},
        {12, Proto, "70", LabState::Normal},    {12, Proto, "69", LabState::Low},
        {12, Proto, "71", LabState::High},      {12, Hb, "10", LabState::Low},
        {5, Hb, "10", LabState::Normal},        {0, Retic, "6", LabState::Normal},
        {0, Retic, "3.2", LabState::Normal},    {0, Retic, "3.19", LabState::Low},
    };
    ReferenceTable table = BuildReferenceTable();
    for (const Row& row : rows) {
        SCOPED_TRACE("band " + std::to_string(row.band) + " column " + std::to_string(row.column) + " " + row.text);
        // One table serves each row; changing Band is enough to switch limits.
        table.Band = row.band;
        EXPECT_EQ(EvaluateLabValue(table, row.column, row.text, "."), row.expected);
    }
}

// In single precision some upper limits fall just below what their label
// shows; a value equal to the shown limit is normal.
TEST(LabValues, Issue12_AValueEqualToAShownLimitIsNormal)
{
    struct Row {
        std::int32_t band;
        const char* text;
        LabState expected;
    };
    // 5.9000001 must be high although it rounds to the same single-precision number as 5.9, so the
    // typed value can't be narrowed to float before the comparison.
    const Row rows[] = {
        {13, "5.9", LabState::Normal},  // computes to 5.8999996
        {13, "5.9000001", LabState::High}, {13, "4.5", LabState::Normal},
        {13, "4.4999", LabState::Low},     {0, "5.5", LabState::Normal},  // computes to 5.4999995
        {0, "5.51", LabState::High},
    };
    ReferenceTable table = BuildReferenceTable();
    for (const Row& row : rows) {
        SCOPED_TRACE("band " + std::to_string(row.band) + " erythrocytes " + row.text);
        table.Band = row.band;
        EXPECT_EQ(EvaluateLabValue(table, Eritr, row.text, "."), row.expected);
    }
    // What a comparison with the computed limits would call high.
    EXPECT_LT(table.High[13][Eritr], 5.9f);
    // If these no longer held, the rows above would pass without testing a limit that falls below
    // its label.
    EXPECT_LT(table.High[0][Eritr], 5.5f);
}

TEST(LabValues, TheSeparatorIsGivenAndAnythingElseFails)
{
    ReferenceTable table = BuildReferenceTable();
    table.Band = 13;
    EXPECT_EQ(EvaluateLabValue(table, Hb, "13,4", ","), LabState::Low);
    EXPECT_EQ(EvaluateLabValue(table, Hb, "17,5", ","), LabState::Normal);
    // With a comma as separator, a point is an error and isn't taken as a second way to write
    // decimals.
    for (const char* text : {"13.5", "abc", "-"}) {
        SCOPED_TRACE(text);
        try {
            // The result is of no interest: the call has to throw, and reaching the next line is
            // the failure.
            EvaluateLabValue(table, Hb, text, ",");
            ADD_FAILURE() << "no conversion error";
        } catch (const Error& e) {
            // The message must quote the typed text, so that the user can tell which entry was
            // refused.
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
        }
    }
}

TEST(LabValues, RangeLabels)
{
    struct Row {
        std::int32_t band;
        int column;
        const char* separator;
        const char* expected;
    };
    // Whole limits appear without decimals, as in 3.2 - 6. Band 13 shows 5.9 though the stored
    // limit is slightly less, so the label is rounded.
    const Row rows[] = {
        {13, Hb, ".", "13.5 - 17.5"},  {13, Proto, ".", "70 - 70"},  {0, Retic, ".", "3.2 - 6"},
        {13, Eritr, ".", "4.5 - 5.9"}, {0, Eritr, ",", "3,9 - 5,5"}, {12, Hb, ",", "12 - 16"},
        {5, Hb, ".", "9 - 14"},
    };
    ReferenceTable table = BuildReferenceTable();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        table.Band = row.band;
        EXPECT_EQ(RangeLabel(table, row.column, row.separator), row.expected);
    }
}

TEST(LabValues, StateTextsAndColours)
{
    struct Row {
        LabState state;
        const char* text;
        int red, green, blue;
    };
    // Low and high share one red, so the text alone tells them apart.
    const Row rows[] = {
        {LabState::NoData, "No hay dato", 128, 128, 128},
        {LabState::Low, "Bajo", 255, 0, 0},
        {LabState::High, "Alto", 255, 0, 0},
        {LabState::Normal, "Normal", 0, 128, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(LabStateText(row.state), row.text);
        const LabColour colour = LabStateColour(row.state);
        EXPECT_EQ(colour.red, row.red);
        EXPECT_EQ(colour.green, row.green);
        EXPECT_EQ(colour.blue, row.blue);
        // A label read back gives its state, measured or estimated.
        EXPECT_EQ(StateOfLabel(row.text), row.state);
        EXPECT_EQ(StateOfLabel(EstimatedStateText(row.state)), row.state);
    }
    EXPECT_EQ(EstimatedStateText(LabState::Low), "Bajo (estimado)");
    // Letter case counts, and an unknown label gives no state at all, which differs from the state
    // NoData.
    EXPECT_EQ(StateOfLabel("bajo"), std::nullopt);
}

TEST(LabValues, TheTableStartsAtBandZeroAndTheEditsFindTheirColumns)
{
    const ReferenceTable table = BuildReferenceTable();
    EXPECT_EQ(table.Band, 0);
    // The mean lies midway between the limits: (13.5 + 17.5) / 2 = 15.5.
    EXPECT_FLOAT_EQ(table.Mean[13][Hb], 15.5f);
    EXPECT_EQ(LabColumnOfEdit("EditRetic"), Retic);
    EXPECT_EQ(LabColumnOfEdit("EditEritrocitos"), Eritr);
    // A field without a laboratory column gives -1, which must be checked for before it is used as
    // an index.
    EXPECT_EQ(LabColumnOfEdit("GralIDEdit"), -1);
}

}  // namespace
}  // namespace valto

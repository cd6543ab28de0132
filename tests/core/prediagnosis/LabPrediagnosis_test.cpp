/*
 * Checks the laboratory step, which turns a sheet of ten values into three scores and a verdict
 * code. SetLabText stores a typed text and evaluates it against the table's current age band;
 * LabPrediagnosis then sets the band from the age, goes through the columns in order, fills the
 * empty ones with band means or computed indices, and scores the sheet. LabDecision picks the
 * verdict from the scores. The table's band and the sheet's texts, states and estimate marks
 * outlive a call, so the order of typing, changing the age and running matters, and several tests
 * depend on it.
 */
#include "prediagnosis/LabPrediagnosis.h"

#include "frame/Error.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace valto {
namespace {

// The column numbers of the sheet, in the order in which LabPrediagnosis works through them. The
// order counts: VCM, HGM and CHGM are computed from the columns 0 to 2, which must be filled
// before them.
enum : int { Hb, Hct, Eritr, VCM, SatTransf, FerSer, Proto, HGM, CHGM, Retic };

AgeEntry AdultMan()
{
    // The last field is true for a woman. At 18 years a man falls in band 13, the default band of
    // Typed, so states set while typing match the band of the run.
    return {"18", AgeUnit::Years, false};
}

// A sheet as the form holds it after the texts were typed, each evaluated
// in `band` when it was typed.
LabSheet Typed(const std::map<int, std::string>& texts, std::int32_t band = 13, std::string_view separator = ".")
{
    // The table is local: only the states it produced leave with the sheet, so a caller's own
    // table keeps its band until LabPrediagnosis sets it.
    ReferenceTable table = BuildReferenceTable();
    table.Band = band;
    LabSheet sheet;
    // The map hands out the columns in ascending order, whatever the order in the braces. Messages
    // about bad texts are dropped on purpose: the text is stored all the same, which the tests of
    // bad values need.
    for (const auto& [column, text] : texts)
        SetLabText(table, sheet, column, text, separator);
    return sheet;
}

std::string ErrorOf(ReferenceTable& table, const AgeEntry& age, LabSheet& sheet)
{
    // Table and sheet come in by reference, so after the exception the caller can still see which
    // band was set and which columns had been filled.
    try {
        LabPrediagnosis(table, age, sheet, ".");
    } catch (const Error& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(LabPrediagnosis, AllEmptyAdultManIsFilledAndScoresNormal)
{
    // The state labels as a new form shows them, and as a form shows them
    // after every edit was cleared: the fill-ins are evaluated either way.
    for (const LabState before : {LabState::Normal, LabState::NoData}) {
        SCOPED_TRACE(std::string(LabStateText(before)));
        ReferenceTable table = BuildReferenceTable();
        LabSheet sheet;
        sheet.states.fill(before);
        const LabOutcome outcome = LabPrediagnosis(table, AdultMan(), sheet, ".");
        EXPECT_EQ(table.Band, 13);
        // Seven of the values are the band's own; the other three are computed from them: VCM 47 /
        // 5.2 * 10 = 90.38462, HGM 15.5 / 5.2 * 10 = 29.80769 and CHGM 15.5 / 47 * 100 = 32.97872.
        const std::array<std::string, LabColumnCount> filled = {"15.5", "47", "5.2",      "90.38462", "14",
                                                                "12",   "70", "29.80769", "32.97872", "1.65"};
        EXPECT_EQ(sheet.texts, filled);
        for (int column = 0; column < LabColumnCount; ++column)
            EXPECT_EQ(sheet.states[column], LabState::Normal) << "column " << column;
        // The scores add up to 14 for ten columns because one value may count for more than one
        // verdict and another for none.
        EXPECT_EQ(outcome.scores.normal, 9);
        EXPECT_EQ(outcome.scores.megaloblastic, 4);
        EXPECT_EQ(outcome.scores.ironDeficiency, 1);
        EXPECT_EQ(outcome.verdict, 0);
        EXPECT_EQ(LabPrediagnosisMessage(outcome.verdict),
                  "Posible estado normal o presencia de otra enfermedad no conocida");
    }
}

TEST(LabPrediagnosis, ComputedValuesAreWrittenWithSevenDigitsAndTheSeparator)
{
    struct Row {
        const char* name;
        std::string_view separator;
        std::map<int, std::string> typed;
        std::map<int, std::string> expected;
    };
    // Seven significant digits with trailing zeros dropped: 42 / 4.5 * 10 gives 93.33333, while 40
    // / 4 * 10 gives plain 100. The separator is used both to read the typed texts and to write
    // the computed ones, and typed texts are not reformatted, so 13.50 keeps its zero.
    const Row rows[] = {
        {"VCM from haematocrit and erythrocytes", ".", {{Hct, "42"}, {Eritr, "4.5"}}, {{VCM, "93.33333"}}},
        {"with a comma", ",", {{Hct, "42"}, {Eritr, "4,5"}}, {{VCM, "93,33333"}, {Retic, "1,65"}}},
        {"HGM and CHGM from haemoglobin",
         ".",
         {{Hb, "12"}, {Hct, "40"}, {Eritr, "4"}},
         {{HGM, "30"}, {CHGM, "30"}, {VCM, "100"}}},
        {"a typed value is left as typed", ".", {{Hb, "13.50"}, {VCM, "85.0"}}, {{Hb, "13.50"}, {VCM, "85.0"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ReferenceTable table = BuildReferenceTable();
        LabSheet sheet = Typed(row.typed, 13, row.separator);
        LabPrediagnosis(table, AdultMan(), sheet, row.separator);
        for (const auto& [column, text] : row.expected)
            EXPECT_EQ(sheet.texts[column], text) << "column " << column;
    }
}

TEST(LabPrediagnosis, ProtoporphyrinHighWithVCMLowIsIronDeficiency)
{
    // Values leaning to the megaloblastic anaemia: with a normal
    // protoporphyrin they score M 7 against F 5.
    const std::map<int, std::string> megaloblastic = {{Hb, "8"},         {Hct, "30"},     {Eritr, "3"}, {VCM, "79"},
                                                      {SatTransf, "20"}, {FerSer, "100"}, {Retic, "3"}};
    std::map<int, std::string> normalProto = megaloblastic;
    // 70 is still normal and 71 is already high, so the two sheets differ by the smallest whole
    // step across the limit.
    normalProto[Proto] = "70";
    ReferenceTable table = BuildReferenceTable();
    LabSheet sheet = Typed(normalProto);
    LabOutcome outcome = LabPrediagnosis(table, AdultMan(), sheet, ".");
    EXPECT_EQ(outcome.scores.megaloblastic, 7);
    EXPECT_EQ(outcome.scores.ironDeficiency, 5);
    EXPECT_EQ(outcome.verdict, 2);

    std::map<int, std::string> highProto = megaloblastic;
    highProto[Proto] = "71";
    sheet = Typed(highProto);
    // The extra points depend on these two states together. Checking them first separates a
    // changed reference limit from a fault in the scoring.
    ASSERT_EQ(sheet.states[Proto], LabState::High);
    ASSERT_EQ(sheet.states[VCM], LabState::Low);
    outcome = LabPrediagnosis(table, AdultMan(), sheet, ".");
    // The 5 points from before, 1 for the high protoporphyrin and 100 for its combination with the
    // low VCM. The 100 outweighs whatever the single columns can add up to, so it settles the
    // verdict.
    EXPECT_EQ(outcome.scores.ironDeficiency, 106);
    EXPECT_EQ(outcome.verdict, 4);
    EXPECT_EQ(LabPrediagnosisMessage(outcome.verdict), "Posible Anemia Ferropenica");
}

TEST(LabPrediagnosis, ScoresOfTypicalSheets)
{
    struct Row {
        const char* name;
        std::map<int, std::string> typed;
        LabScores expected;
        int verdict;
    };
    const Row rows[] = {
        // Hb 8: F (below 14.95) and M (below 9); Hct 30: M (22 to 33) and F
        // (low); erythrocytes 3: M and F; VCM 100 normal: N; transferrin 14
        // normal: N; ferritin 100: M; protoporphyrin 70 normal: N and M;
        // HGM 26.66667 normal: nothing; CHGM 26.66667 low: F; reticulocytes
        // 3 high: M and N.
        {"megaloblastic",
         {{Hb, "8"}, {Hct, "30"}, {Eritr, "3"}, {VCM, "100"}, {FerSer, "100"}, {Retic, "3"}},
         {.normal = 4, .megaloblastic = 6, .ironDeficiency = 4},
         2},
        // Hb 10, Hct 35, erythrocytes 4.8, VCM 72.91667 low, transferrin 10
        // low, ferritin 5 low, protoporphyrin 90 high, HGM 20.83333 low,
        // CHGM 28.57143 low, reticulocytes 0.3 low, and the 100 of step 12.
        {"iron deficiency",
         {{Hb, "10"}, {Hct, "35"}, {Eritr, "4.8"}, {SatTransf, "10"}, {FerSer, "5"}, {Proto, "90"}, {Retic, "0.3"}},
         {.normal = 1, .megaloblastic = 1, .ironDeficiency = 110},
         4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ReferenceTable table = BuildReferenceTable();
        // Columns left out of a row still score, because the run fills them: the first row gets
        // transferrin 14 and protoporphyrin 70 from the band, and its HGM and CHGM from the typed
        // values.
        LabSheet sheet = Typed(row.typed);
        const LabOutcome outcome = LabPrediagnosis(table, AdultMan(), sheet, ".");
        EXPECT_EQ(outcome.scores.normal, row.expected.normal);
        EXPECT_EQ(outcome.scores.megaloblastic, row.expected.megaloblastic);
        EXPECT_EQ(outcome.scores.ironDeficiency, row.expected.ironDeficiency);
        EXPECT_EQ(outcome.verdict, row.verdict);
    }
}

TEST(LabDecision, TiesGoAgainstTheNormalStateAndToIronDeficiency)
{
    struct Row {
        LabScores scores;
        int expected;
    };
    // Normal wins only when it is above both others, as 6 is above 5 and 5. Otherwise
    // megaloblastic needs to be strictly above iron deficiency, as with 4 against 3; a tie such as
    // 5 and 5, and even three zeros, gives 4.
    const Row rows[] = {
        {{.normal = 4, .megaloblastic = 5, .ironDeficiency = 5}, 4},
        {{.normal = 5, .megaloblastic = 5, .ironDeficiency = 2}, 2},
        {{.normal = 5, .megaloblastic = 2, .ironDeficiency = 5}, 4},
        {{.normal = 5, .megaloblastic = 5, .ironDeficiency = 5}, 4},
        {{.normal = 6, .megaloblastic = 5, .ironDeficiency = 5}, 0},
        {{.normal = 0, .megaloblastic = 0, .ironDeficiency = 0}, 4},
        {{.normal = 3, .megaloblastic = 4, .ironDeficiency = 3}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("N " + std::to_string(row.scores.normal) + " M " + std::to_string(row.scores.megaloblastic) +
                     " F " + std::to_string(row.scores.ironDeficiency));
        EXPECT_EQ(LabDecision(row.scores), row.expected);
    }
    EXPECT_EQ(LabPrediagnosisMessage(2), "Posible Anemia Megaloblastica");
    EXPECT_EQ(LabMessageTitle, "Posible Anemia");
}

TEST(LabPrediagnosis, TheBandIsRecomputedFirstAndOldStatesAreReadAsTheyStand)
{
    // Haemoglobin 10 typed for an 18-year-old woman is "Bajo"; the age then
    // becomes 2 months without the value being typed again.
    ReferenceTable table = BuildReferenceTable();
    // Typing in band 12 fixes the state now; the run below uses another band but does not evaluate
    // a column that already holds a text.
    LabSheet sheet = Typed({{Hb, "10"}}, 12);
    ASSERT_EQ(sheet.states[Hb], LabState::Low);
    const LabOutcome outcome = LabPrediagnosis(table, {"2", AgeUnit::Months, true}, sheet, ".");
    EXPECT_EQ(table.Band, 5);
    EXPECT_EQ(sheet.states[Hb], LabState::Low);
    EXPECT_EQ(sheet.texts[Hct], "35");  // band 5's mean
    EXPECT_EQ(sheet.texts[Eritr], "3.8");

    // A second run finds nothing empty and scores the same.
    const LabSheet first = sheet;
    // The first run left a text in each column, so this one can neither fill nor evaluate
    // anything, and pressing the button twice must not change the result.
    const LabOutcome second = LabPrediagnosis(table, {"2", AgeUnit::Months, true}, sheet, ".");
    EXPECT_EQ(sheet.texts, first.texts);
    EXPECT_EQ(sheet.states, first.states);
    EXPECT_EQ(second.verdict, outcome.verdict);
    EXPECT_EQ(second.scores.normal, outcome.scores.normal);
    EXPECT_EQ(second.scores.ironDeficiency, outcome.scores.ironDeficiency);

    // An empty age keeps the band.
    LabSheet other;
    // The same table goes in again, still at band 5 from the runs above; a fresh table would not
    // show that the band was kept.
    LabPrediagnosis(table, {"", AgeUnit::Years, false}, other, ".");
    EXPECT_EQ(table.Band, 5);
}

TEST(LabPrediagnosis, BadValuesStopItNamingTheValueAndKeepWhatWasFilled)
{
    struct Row {
        const char* name;
        const char* age;
        std::map<int, std::string> typed;
        std::string message;
        int filledUpTo;  // the columns before this one are no longer empty
    };
    // A bad text stops the run at the column that needs it as a number, which need not be its own.
    // Erythrocytes "cinco" passes column 2 and fails at the VCM, column 3; with a typed VCM
    // nothing needs it until the HGM, column 7. Haematocrit 0 gives a VCM of 0 without trouble and
    // fails only as the divisor of the CHGM, column 8.
    const Row rows[] = {
        {"haemoglobin", "18", {{Hb, "abc"}}, "Hemoglobina: 'abc' no es un valor numérico válido", 0},
        {"haematocrit with a comma", "18", {{Hct, "42,5"}}, "Hematocrito: '42,5' no es un valor numérico válido", 1},
        {"VCM", "18", {{VCM, "-"}}, "VCM: '-' no es un valor numérico válido", 3},
        {"ferritin", "18", {{FerSer, "x"}}, "Ferritina: 'x' no es un valor numérico válido", 5},
        {"erythrocytes read for the VCM",
         "18",
         {{Eritr, "cinco"}},
         "Eritrocito: 'cinco' no es un valor numérico válido",
         3},
        {"erythrocytes read for the HGM",
         "18",
         {{Eritr, "cinco"}, {VCM, "90"}},
         "Eritrocito: 'cinco' no es un valor numérico válido",
         7},
        {"erythrocytes 0 for the VCM",
         "18",
         {{Eritr, "0"}},
         "VCM: no se puede calcular, Eritrocito es 0 (división entre cero)",
         3},
        {"haematocrit 0 for the CHGM",
         "18",
         {{Hct, "0"}},
         "CHGM: no se puede calcular, Hematocrito es 0 (división entre cero)",
         8},
        {"age", "dieciocho", {}, "Edad: 'dieciocho' no es un valor entero válido", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ReferenceTable table = BuildReferenceTable();
        // A start value different from 13, so that the check at the end can tell a band that was
        // set from one left alone.
        table.Band = 4;
        LabSheet sheet = Typed(row.typed);
        EXPECT_EQ(ErrorOf(table, {row.age, AgeUnit::Years, false}, sheet), row.message);
        for (int column = 0; column < LabColumnCount; ++column) {
            // A typed column must keep its text even when that text caused the error. The others
            // are filled strictly before the column that failed and empty from there on.
            const auto typed = row.typed.find(column);
            if (typed != row.typed.end())
                EXPECT_EQ(sheet.texts[column], typed->second) << "column " << column;
            else
                EXPECT_EQ(sheet.texts[column].empty(), column >= row.filledUpTo) << "column " << column;
        }
        // The age is read before any column: a bad age leaves the band at 4, while an error in a
        // value comes after the band has moved to 13.
        EXPECT_EQ(table.Band, row.message.starts_with("Edad") ? 4 : 13);
    }
}

TEST(LabPrediagnosis, ValuesReadOnlyByTheirStateMayHoldAnyText)
{
    ReferenceTable table = BuildReferenceTable();
    // These three columns are scored by state alone and no index is computed from them, so their
    // texts are not parsed during the run. Typing a bad text left the state of the new sheet,
    // Normal, and that is what gets scored.
    LabSheet sheet = Typed({{SatTransf, "n/d"}, {Proto, "?"}, {Retic, "alto"}});
    const LabOutcome outcome = LabPrediagnosis(table, AdultMan(), sheet, ".");
    EXPECT_EQ(sheet.texts[SatTransf], "n/d");
    EXPECT_EQ(sheet.states[SatTransf], LabState::Normal);  // the label as it stood
    EXPECT_EQ(outcome.verdict, 0);
}

TEST(SetLabText, EvaluatesAChangedTextAndKeepsTheStateOfABadOne)
{
    ReferenceTable table = BuildReferenceTable();
    table.Band = 13;
    LabSheet sheet;
    EXPECT_EQ(SetLabText(table, sheet, Hb, "13.4", "."), std::nullopt);
    EXPECT_EQ(sheet.states[Hb], LabState::Low);
    // The message names no field here; LabPrediagnosis puts the name in front, as in "Hemoglobina:
    // 'abc'...". The bad text is stored but the state remains that of 13.4.
    EXPECT_EQ(SetLabText(table, sheet, Hb, "13.4x", "."), "'13.4x' no es un valor numérico válido");
    EXPECT_EQ(sheet.texts[Hb], "13.4x");
    EXPECT_EQ(sheet.states[Hb], LabState::Low);
    // Clearing is not an error and does not keep the old state, unlike a bad text: the label goes
    // to NoData.
    EXPECT_EQ(SetLabText(table, sheet, Hb, "", "."), std::nullopt);
    EXPECT_EQ(sheet.states[Hb], LabState::NoData);
    // The same text again is no change: the state stays even in another band.
    EXPECT_EQ(SetLabText(table, sheet, Retic, "1", "."), std::nullopt);
    table.Band = 0;
    SetLabText(table, sheet, Retic, "1", ".");
    EXPECT_EQ(sheet.states[Retic], LabState::Normal);
}

// Only haemoglobin 9.5 typed: every other value is an estimate, named in
// column order, and a value typed over an estimate is measured again.
TEST(LabPrediagnosis, FilledValuesAreMarkedAsEstimates)
{
    ReferenceTable table = BuildReferenceTable();
    LabSheet sheet = Typed({{Hb, "9.5"}});
    LabPrediagnosis(table, AdultMan(), sheet, ".");
    // Computed indices count as estimates just like band means, so only the typed haemoglobin is
    // left unmarked.
    LabEstimates expected{};
    expected.fill(true);
    expected[Hb] = false;
    EXPECT_EQ(sheet.estimated, expected);
    EXPECT_EQ(EstimatedFields(sheet.estimated),
              "Hematocrito, Eritrocito, VCM, Transferrina, Ferritina, Protoporfirina, HGM, CHGM, Reticulocitos");
    EXPECT_EQ(EstimatedNote(sheet.estimated), "Valores estimados, no medidos: " + EstimatedFields(sheet.estimated));
    // The memo holds every name at once within its 240 characters.
    LabEstimates all{};
    all.fill(true);
    // The size counts bytes, and an accented letter takes two in UTF-8, so this bound is a little
    // stricter than 240 characters.
    EXPECT_LE(EstimatedMemo(all).size(), 240u);
    EXPECT_EQ(
        EstimatedMemo(all).rfind("Estimados por el prediagnóstico de laboratorio, no guardados: Hemoglobina, ", 0), 0u);

    // Typing over a filled value clears its mark and no other: the haematocrit, still as the run
    // left it, must stay marked after the next run although it is no longer empty.
    SetLabText(table, sheet, VCM, "70", ".");
    EXPECT_FALSE(sheet.estimated[VCM]);
    // A second run finds nothing empty and estimates nothing more.
    LabPrediagnosis(table, AdultMan(), sheet, ".");
    EXPECT_FALSE(sheet.estimated[VCM]);
    EXPECT_TRUE(sheet.estimated[Hct]);
    EXPECT_EQ(EstimatedMemo(LabEstimates{}), "");
    EXPECT_EQ(EstimatedNote(LabEstimates{}), "");
}

}  // namespace
}  // namespace valto

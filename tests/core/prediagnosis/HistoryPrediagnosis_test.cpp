/*
 * Checks the two separate ways in which ticked symptom boxes are judged. HistoryPrediagnosisText
 * applies ordered rules, one of them a weighted iron sum, and returns a text or nothing;
 * HistoryVerdict returns a number from 0 to 5 that follows two tables, general signs first and
 * specific signs once those point to anaemia. The table tests recompute every row from its inputs,
 * and the example tests tie the box names to the groups. The two ways weigh the same boxes
 * differently, so a change to one needs its own look at the other.
 */
#include "prediagnosis/HistoryPrediagnosis.h"

#include "core/prediagnosis/PrediagnosisTestSupport.h"
#include "history/PatientFields.h"

#include <gtest/gtest.h>

#include <bitset>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace valto {
namespace {

// The boxes of the examples, by their names on the form.
#define GENERAL_FOUR "PadePalidoChk", "PadePalpitaChk", "PadeFatigaChk", "PadePerdmemChk"
// Each of these adds 1 to the iron sum, but the first three are bleeding sites, which
// HistoryVerdict counts as a single sign. The macro expands to a bare comma-separated list, so it
// can be mixed with other names inside the braces of Ticked.
#define IRON_FIVE "PadeceHNarizChk", "PadeceHEnciasChk", "PadeceHDefecaChk", "PadeceQueiChk", "OtrospadeCabelloChk"

TEST(Symptoms, EveryBoxTheRulesReadIsACheckBoxOfTheForm)
{
    std::set<std::string_view> seen;
    for (const SymptomBox& box : SymptomBoxes) {
        SCOPED_TRACE(std::string(box.control));
        const FieldSpec* field = FieldOfControl(box.control);
        // Fatal rather than EXPECT, because the next check dereferences the pointer.
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(KindOf(*field), ControlKind::CheckBox);
        EXPECT_TRUE(seen.insert(box.control).second) << "listed twice";
    }
    // Boxes of the form the rules ignore.
    for (const char* ignored : {"OtrospadeDemeChk", "OtrospadeFiebreChk", "NopatoFumaChk", "OtrospadePerdsensiChk"})
        EXPECT_EQ(SymptomOfControl(ignored), nullptr) << ignored;
}

TEST(HistoryPrediagnosisText, SaveTimeTexts)
{
    struct Row {
        const char* name;
        SymptomChecks checks;
        std::optional<std::string_view> expected;  // nothing: PreMemo keeps its text
    };
    // With fewer than two of pallor, palpitations and fatigue the answer is NoAnaemia, whatever
    // else is ticked; memory loss does not count towards the two. Past that, the iron rule needs
    // memory loss, neither diarrhoea nor jaundice, and a sum of at least 6. B12 is tried before
    // folic acid, which decides the row that ticks the signs of both. When no rule fits the result
    // is std::nullopt, which is not the same as NoAnaemia.
    const Row rows[] = {
        {"nothing ticked", {}, history_text::NoAnaemia},
        {"only pallor", Ticked({"PadePalidoChk"}), history_text::NoAnaemia},
        {"one first sign with every other sign",
         Ticked({"PadeFatigaChk", "PadePerdmemChk", "PadeDiarreaChk", "PadeIctericiaChk", "OtrospadeGastriChk",
                 IRON_FIVE, "PadeceCoiloChk"}),
         history_text::NoAnaemia},
        {"pallor and fatigue: no rule applies", Ticked({"PadePalidoChk", "PadeFatigaChk"}), std::nullopt},
        {"iron sum 6", Ticked({"PadePalidoChk", "PadePalpitaChk", "PadePerdmemChk", IRON_FIVE, "PadeceCoiloChk"}),
         history_text::IronDeficiency},
        {"iron sum 6.5",
         Ticked({"PadePalidoChk", "PadePalpitaChk", "PadePerdmemChk", IRON_FIVE, "PadeceGastroinChk",
                 "OtrospadePielsecaChk"}),
         history_text::IronDeficiency},
        {"iron sum 5.8 goes on to the vitamin rules",
         Ticked({"PadePalidoChk", "PadePalpitaChk", "PadePerdmemChk", IRON_FIVE, "PadeceGastroinChk"}), std::nullopt},
        {"iron sum 6 without memory loss", Ticked({"PadePalidoChk", "PadePalpitaChk", IRON_FIVE, "PadeceCoiloChk"}),
         std::nullopt},
        {"iron sum 6 with memory loss and jaundice",
         Ticked({"PadePalidoChk", "PadePalpitaChk", "PadePerdmemChk", "PadeIctericiaChk", IRON_FIVE, "PadeceCoiloChk"}),
         std::nullopt},
        {"B12", Ticked({"PadePalidoChk", "PadeFatigaChk", "PadeDiarreaChk", "PadeIctericiaChk", "OtrospadeGastriChk"}),
         history_text::VitaminB12},
        {"B12 before folic acid",
         Ticked({"PadePalidoChk", "PadeFatigaChk", "PadeDiarreaChk", "PadeIctericiaChk", "OtrospadeGastriChk",
                 "NopatoTomaChk", "OtrospadeLengualisaChk"}),
         history_text::VitaminB12},
        {"folic acid",
         Ticked({"PadePalidoChk", "PadePalpitaChk", "PadeDiarreaChk", "NopatoTomaChk", "OtrospadeLengualisaChk"}),
         history_text::FolicAcid},
        {"diarrhoea skips the iron sum and reaches folic acid",
         Ticked({"PadePalidoChk", "PadePalpitaChk", "PadePerdmemChk", "PadeDiarreaChk", IRON_FIVE, "PadeceCoiloChk",
                 "NopatoTomaChk", "OtrospadeLengualisaChk"}),
         history_text::FolicAcid},
        {"a second patient without gastritis, alcohol or smooth tongue",
         Ticked({"PadePalidoChk", "PadeFatigaChk", "PadeDiarreaChk", "PadeIctericiaChk"}), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HistoryPrediagnosisText(row.checks), row.expected);
    }
}

TEST(HistoryPrediagnosisText, IronSums)
{
    struct Row {
        const char* name;
        SymptomChecks checks;
        double expected;
    };
    // The weights seen here are 1 for koilonychia, parasites and each bleeding site, 0.8 for
    // gastrointestinal disease and 0.7 for dry skin: 5 + 0.8 = 5.8 stays below the iron rule's 6,
    // and 0.7 more gives 6.5.
    const Row rows[] = {
        {"none", {}, 0},
        {"six points", Ticked({IRON_FIVE, "PadeceCoiloChk"}), 6},
        {"five points and gastrointestinal disease", Ticked({IRON_FIVE, "PadeceGastroinChk"}), 5.8},
        {"and dry skin", Ticked({IRON_FIVE, "PadeceGastroinChk", "OtrospadePielsecaChk"}), 6.5},
        {"every site counts on its own",
         Ticked({"PadeceHNarizChk", "PadeceHEnciasChk", "PadeceHHemoChk", "PadeceHVomisaChk", "PadeceHDigesChk",
                 "PadeceHDefecaChk", "PadeceParasiChk"}),
         7},
        {"general signs count nothing", Ticked({GENERAL_FOUR, "PadeDiarreaChk", "PadeIctericiaChk"}), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // 0.8 and 0.7 have no exact binary form, so the sums are compared within a few units in
        // the last place.
        EXPECT_DOUBLE_EQ(IronSum(row.checks), row.expected);
    }
}

TEST(GeneralSignsTable, EveryRowFlagsItsCount)
{
    // Flag by the number of ticked signs: 0 normal, 1 other disease, 2 anaemia.
    const int flagOfCount[7] = {0, 0, 1, 1, 2, 2, 2};
    const auto& table = GeneralSignsTable();
    std::set<std::vector<std::int32_t>> combinations;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const GeneralSignsRow& row = table[i];
        SCOPED_TRACE("row " + std::to_string(i));
        int count = 0;
        for (const std::int32_t input : row.inputs) {
            // Fatal because count indexes flagOfCount below, and other values could run past its
            // seven entries.
            ASSERT_TRUE(input == 0 || input == 1);
            count += input;
        }
        combinations.insert({row.inputs.begin(), row.inputs.end()});
        // Exactly one flag may be set: three ticked signs give flagOfCount[3] = 1, so otherDisease
        // is 1 and the other two are 0.
        const std::int32_t flags[3] = {row.normal, row.otherDisease, row.anaemia};
        for (int flag = 0; flag < 3; ++flag)
            EXPECT_EQ(flags[flag], flag == flagOfCount[count] ? 1 : 0) << "flag " << flag;
    }
    // Six inputs of 0 or 1 have 2^6 = 64 combinations, so 64 distinct ones leave no patient
    // without a row.
    EXPECT_EQ(combinations.size(), 64u);
}

TEST(SpecificSignsTable, EveryRowNamesTheOneGroupThatReachesTwo)
{
    const auto& table = SpecificSignsTable();
    std::set<std::vector<std::int32_t>> combinations;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const SpecificSignsRow& row = table[i];
        SCOPED_TRACE("row " + std::to_string(i));
        int counts[3] = {0, 0, 0};
        for (int sign = 0; sign < 12; ++sign) {
            ASSERT_TRUE(row.inputs[sign] == 0 || row.inputs[sign] == 1);
            // Integer division sorts the twelve columns into groups of four: 0 to 3 iron, 4 to 7
            // B12, 8 to 11 folic acid. Moving a column across such a boundary changes its group.
            counts[sign / 4] += row.inputs[sign];
        }
        combinations.insert({row.inputs.begin(), row.inputs.end()});
        EXPECT_EQ(row.ironCount, counts[0]);
        EXPECT_EQ(row.b12Count, counts[1]);
        EXPECT_EQ(row.folicCount, counts[2]);
        // A group names the kind when it alone has two signs or more.
        int reaching = 0, group = -1;
        for (int g = 0; g < 3; ++g)
            if (counts[g] >= 2) {
                ++reaching;
                // Holds the last group that reached two, so it counts only when reaching is 1.
                // Counts 2, 2, 0 end with reaching 2 and no flag allowed; counts 3, 1, 1 end with
                // group 0, iron.
                group = g;
            }
        const std::int32_t flags[3] = {row.iron, row.b12, row.folicAcid};
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(flags[g], reaching == 1 && g == group ? 1 : 0) << "group " << g;
    }
    // One row for each of the 2^12 combinations of twelve signs.
    EXPECT_EQ(combinations.size(), 4096u);
}

TEST(HistoryVerdict, Examples)
{
    struct Row {
        const char* name;
        SymptomChecks checks;
        int expected;
    };
    // Up to one general sign gives 0, two or three give 1, and from four on the specific groups
    // decide: 4 iron, 2 B12, 3 folic acid, or 5 when none or more than one reaches two signs.
    // Diarrhoea and jaundice count in both tables, so with pallor and palpitations they complete
    // the four general signs and also supply two B12 signs.
    const Row rows[] = {
        {"nothing", {}, 0},
        {"only pallor", Ticked({"PadePalidoChk"}), 0},
        {"one general sign with iron signs", Ticked({"PadePalidoChk", IRON_FIVE, "PadeceCoiloChk"}), 0},
        {"pallor and fatigue", Ticked({"PadePalidoChk", "PadeFatigaChk"}), 1},
        {"three general signs", Ticked({"PadePalidoChk", "PadeFatigaChk", "PadePerdmemChk"}), 1},
        {"four general signs, no specific sign", Ticked({GENERAL_FOUR}), 5},
        {"bleeding and koilonychia", Ticked({GENERAL_FOUR, "PadeceHNarizChk", "PadeceCoiloChk"}), 4},
        {"gastrointestinal disease and weight loss",
         Ticked({GENERAL_FOUR, "PadeceGastroinChk", "OtrospadePerdpesoChk"}), 2},
        {"alcohol and smooth tongue", Ticked({GENERAL_FOUR, "NopatoTomaChk", "OtrospadeLengualisaChk"}), 3},
        {"two iron and two B12 signs",
         Ticked({GENERAL_FOUR, "PadeceQueiChk", "PadeceCoiloChk", "PadeceGastroinChk", "OtrospadePerdpesoChk"}), 5},
        {"diarrhoea and jaundice are general and B12 signs",
         Ticked({"PadePalidoChk", "PadePalpitaChk", "PadeDiarreaChk", "PadeIctericiaChk"}), 2},
        {"two bleeding sites are one sign", Ticked({GENERAL_FOUR, "PadeceHNarizChk", "PadeceHEnciasChk"}), 5},
        {"appetite loss and tongue inflammation",
         Ticked({GENERAL_FOUR, "OtrospadePerdapetiChk", "OtrospadeInflalenChk"}), 3},
        {"dry skin and parasites are no specific sign",
         Ticked({GENERAL_FOUR, "OtrospadePielsecaChk", "PadeceParasiChk", "PadeceCoiloChk"}), 5},
        {"three iron signs and one of each vitamin group",
         Ticked({GENERAL_FOUR, "PadeceHDigesChk", "PadeceQueiChk", "OtrospadeCabelloChk", "OtrospadePerdpesoChk",
                 "NopatoTomaChk"}),
         4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HistoryVerdict(row.checks), row.expected);
    }
}

TEST(HistoryVerdict, AnyOfTheSixBleedingSitesIsTheBleedingSign)
{
    for (const char* site : {"PadeceHNarizChk", "PadeceHEnciasChk", "PadeceHHemoChk", "PadeceHVomisaChk",
                             "PadeceHDigesChk", "PadeceHDefecaChk"}) {
        SCOPED_TRACE(site);
        // Koilonychia supplies the second iron sign; with the site alone the group would stop at
        // one and the verdict would be 5.
        EXPECT_EQ(HistoryVerdict(Ticked({GENERAL_FOUR, site, "PadeceCoiloChk"})), 4);
    }
}

}  // namespace
}  // namespace valto

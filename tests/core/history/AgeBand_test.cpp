/*
 * Checks how an age leads to a band of the reference table. An age arrives as text with a unit and
 * becomes a number of days, and the days together with the sex choose the band. A birth date is
 * first turned into a unit and a number, which then take the same path. The sex can also be
 * applied later, to a band that is already set.
 */
#include "history/AgeBand.h"

#include "frame/Error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace valto {
namespace {

// A year counts 365 days, a month 30, and n weeks count 7n + 1, so 4 weeks give 29. Zero years,
// months or weeks give 364, 29 or 6 days. -2 years also gives 364, while negative days stay
// negative. 9999999 years would be 3649999635 days and stops at the largest 32-bit value.
TEST(AgeBand, AgeInDaysAndTheBandOfAnAge)
{
    struct Row {
        const char* age;
        AgeUnit unit;
        bool female;
        std::int32_t days;
        std::int32_t band;
    };
    const Row rows[] = {
        {"18", AgeUnit::Years, true, 6570, 12}, {"18", AgeUnit::Years, false, 6570, 13},
        {"12", AgeUnit::Years, true, 4380, 10}, {"12", AgeUnit::Years, false, 4380, 11},
        {"11", AgeUnit::Years, true, 4015, 9},  {"11", AgeUnit::Years, false, 4015, 9},
        {"0", AgeUnit::Years, false, 364, 7},   {"0", AgeUnit::Months, false, 29, 3},
        {"0", AgeUnit::Weeks, false, 6, 2},     {"0", AgeUnit::Days, false, 0, 0},
        {"1", AgeUnit::Weeks, false, 8, 3},     {"4", AgeUnit::Weeks, false, 29, 3},
        {"5", AgeUnit::Weeks, false, 36, 4},    {"-3", AgeUnit::Days, false, -3, 1},
        {"-2", AgeUnit::Years, false, 364, 7},  {"3", AgeUnit::Days, true, 3, 1},
        {"7", AgeUnit::Days, true, 7, 2},       {"2", AgeUnit::Months, true, 60, 5},
        {"179", AgeUnit::Days, true, 179, 6},   {"2", AgeUnit::Years, true, 730, 8},
        {"17", AgeUnit::Years, true, 6205, 10}, {"9999999", AgeUnit::Years, false, 2147483647, 13},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.age) + " " + std::string(AgeUnitText(row.unit)));
        EXPECT_EQ(AgeInDays(row.age, row.unit), row.days);
        ReferenceTable table = BuildReferenceTable();
        UpdateAgeBand(table, row.age, row.unit, row.female);
        EXPECT_EQ(table.Band, row.band);
    }
}

// An age is a whole number, so 1.5 fails like a word does. The error must quote the text, and the
// band must survive the failed update.
TEST(AgeBand, AnEmptyAgeKeepsTheBandAndALetterAgeFails)
{
    ReferenceTable table = BuildReferenceTable();
    table.Band = 5;
    EXPECT_EQ(AgeInDays("", AgeUnit::Years), 0);
    UpdateAgeBand(table, "", AgeUnit::Years, false);
    EXPECT_EQ(table.Band, 5);
    for (const char* text : {"1.5", "dos", "-"}) {
        SCOPED_TRACE(text);
        try {
            UpdateAgeBand(table, text, AgeUnit::Years, false);
            ADD_FAILURE() << "no conversion error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
        }
        EXPECT_EQ(table.Band, 5);
    }
}

// At 4380 days, 12 times 365, the bands part by sex: 10 for women and 11 for men, later 12 and 13.
// At 4015 days both share band 9.
TEST(AgeBand, TheSexMovesTheBandFromTwelveYearsOn)
{
    struct Row {
        const char* name;
        std::int32_t days;
        std::int32_t before;
        bool female;
        std::int32_t after;
    };
    const Row rows[] = {
        {"20 years, man to woman", 7300, 13, true, 12},
        {"20 years, woman to man", 7300, 12, false, 13},
        {"12 years, man to woman", 4380, 11, true, 10},
        {"11 years stays at 9", 4015, 9, true, 9},
        {"an empty age (0 days) leaves the band", 0, 13, true, 13},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ReferenceTable table = BuildReferenceTable();
        table.Band = row.before;
        ApplySexToBand(table, row.days, row.female);
        EXPECT_EQ(table.Band, row.after);
    }
}

TEST(AgeBand, TheBirthDateChoosesTheUnitFirst)
{
    using namespace std::chrono;
    // A fixed date keeps the results independent of the clock.
    const sys_days today = year{2026} / December / 24;
    struct Row {
        int daysAgo;
        AgeUnit unit;
        std::int32_t age;
        std::int32_t band;  // of the age as shown, read back
    };
    // Showing an age loses days: 7 days show as 0 weeks and read back as 6 days, band 2; 364 days
    // show as 12 months and read back as 360, band 7. The row with -3 is a birth date after today.
    const Row rows[] = {
        {400, AgeUnit::Years, 1, 7}, {100, AgeUnit::Months, 3, 6}, {5, AgeUnit::Days, 5, 2},
        {0, AgeUnit::Days, 0, 0},    {7, AgeUnit::Weeks, 0, 2},    {8, AgeUnit::Weeks, 1, 3},
        {29, AgeUnit::Weeks, 4, 3},  {30, AgeUnit::Months, 1, 4},  {364, AgeUnit::Months, 12, 7},
        {365, AgeUnit::Years, 1, 7}, {-3, AgeUnit::Days, -3, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.daysAgo);
        const ShownAge shown = AgeFromBirthDate(today - days{row.daysAgo}, today);
        EXPECT_EQ(shown.unit, row.unit);
        EXPECT_EQ(shown.age, row.age);
        ReferenceTable table = BuildReferenceTable();
        UpdateAgeBand(table, std::to_string(shown.age), shown.unit, false);
        EXPECT_EQ(table.Band, row.band);
    }
}

TEST(AgeBand, UnitTexts)
{
    for (const AgeUnit unit : {AgeUnit::Days, AgeUnit::Weeks, AgeUnit::Months, AgeUnit::Years})
        EXPECT_EQ(AgeUnitFromText(AgeUnitText(unit)), unit);
    EXPECT_EQ(AgeUnitText(AgeUnit::Years), "Años");
    EXPECT_FALSE(AgeUnitFromText("Anos"));
}

}  // namespace
}  // namespace valto

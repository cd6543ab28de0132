/*
 * Checks the path from a typed birth date to the age shown for it. ReadBirthDate turns text into a
 * date or a reason for refusing it, and AgeFromBirthDate turns two dates, passed through DaysOf,
 * into a number with a unit. Today is handed in as an argument throughout, so the results don't
 * depend on the day the tests run.
 */
#include "history/BirthDate.h"

#include "history/AgeBand.h"

#include <gtest/gtest.h>

#include <string>

namespace valto {
namespace {

// A refused date becomes the empty string, which is what the tables hold for refused input.
std::string Shown(const TypedBirthDate& read)
{
    return read.date ? BirthDateText(*read.date) : std::string();
}

TEST(BirthDate, TypedAsAClinicianTypesIt)
{
    // On the last day of the year, any day of 2026 is still a possible birth date and the first
    // day of 2027 is not, which puts the century choice and the future check right at their
    // border.
    const CivilDate today{2026, 12, 31};
    struct Row {
        const char* typed;
        const char* date;  // empty when refused
        BirthDateProblem problem;
    };
    // A four-digit first group is read as the year; otherwise the day comes first. Without
    // separators, six or eight digits are accepted and seven are not. The century is chosen before
    // the day is checked: 29/02/27 would be after today in 2027, so it becomes 1927, which has no
    // 29 February. Four digits are taken literally, so 0085 is the year 85 and too early. The O in
    // 15/O3/1985 is a letter.
    const Row rows[] = {
        {"15/03/1985", "15/03/1985", BirthDateProblem::None},
        {"15-03-1985", "15/03/1985", BirthDateProblem::None},
        {"1985-03-15", "15/03/1985", BirthDateProblem::None},
        {"1985/3/5", "05/03/1985", BirthDateProblem::None},
        {"5.3.1985", "05/03/1985", BirthDateProblem::None},
        {" 15 03 1985 ", "15/03/1985", BirthDateProblem::None},
        {"15031985", "15/03/1985", BirthDateProblem::None},
        {"150385", "15/03/1985", BirthDateProblem::None},
        // Two digits: the latest year that is not after today.
        {"15/03/85", "15/03/1985", BirthDateProblem::None},
        {"15/3/19", "15/03/2019", BirthDateProblem::None},
        {"31/12/26", "31/12/2026", BirthDateProblem::None},
        {"01/01/27", "01/01/1927", BirthDateProblem::None},
        {"15/03/00", "15/03/2000", BirthDateProblem::None},
        {"29/02/28", "29/02/1928", BirthDateProblem::None},
        {"29/02/27", "", BirthDateProblem::NoSuchDay},
        {"29/02/1988", "29/02/1988", BirthDateProblem::None},
        {"29/02/1900", "", BirthDateProblem::NoSuchDay},
        {"31/04/1985", "", BirthDateProblem::NoSuchDay},
        {"15/13/1985", "", BirthDateProblem::NoSuchDay},
        {"00/03/1985", "", BirthDateProblem::NoSuchDay},
        {"31/12/2026", "31/12/2026", BirthDateProblem::None},
        {"01/01/2027", "", BirthDateProblem::InTheFuture},
        {"15/03/2085", "", BirthDateProblem::InTheFuture},
        {"01/01/1900", "01/01/1900", BirthDateProblem::None},
        {"31/12/1899", "", BirthDateProblem::BeforeEarliest},
        {"15/03/0085", "", BirthDateProblem::BeforeEarliest},
        {"", "", BirthDateProblem::Unreadable},
        {"15/03", "", BirthDateProblem::Unreadable},
        {"15/03/198", "", BirthDateProblem::Unreadable},
        {"15/03/1985/1", "", BirthDateProblem::Unreadable},
        {"115/03/1985", "", BirthDateProblem::Unreadable},
        {"15/O3/1985", "", BirthDateProblem::Unreadable},
        {"1503198", "", BirthDateProblem::Unreadable},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        const TypedBirthDate read = ReadBirthDate(row.typed, today);
        // Problem and date are checked together, so a refusal that still carries a date fails.
        EXPECT_EQ(read.problem, row.problem);
        EXPECT_EQ(Shown(read), row.date);
    }
}

TEST(BirthDate, TwoDigitYearsFollowToday)
{
    // On 2000-01-01, 01/01/00 is that day and 02/01/00 a century before.
    EXPECT_EQ(Shown(ReadBirthDate("01/01/00", {2000, 1, 1})), "01/01/2000");
    // In 2000 this would be tomorrow, so the century steps back.
    EXPECT_EQ(Shown(ReadBirthDate("02/01/00", {2000, 1, 1})), "02/01/1900");
    // Today itself still counts as not after today, even on 29 February; the next day, below, goes
    // back to 1928.
    EXPECT_EQ(Shown(ReadBirthDate("29/02/28", {2028, 2, 29})), "29/02/2028");
    EXPECT_EQ(Shown(ReadBirthDate("01/03/28", {2028, 2, 29})), "01/03/1928");
}

// The age of a birth date on the last day of a month and of the year, the
// first of a month and of the year, and on 29 February: the birthday itself,
// the day before it, and a birthday on 29 February.
TEST(BirthDate, AgeOnEveryKindOfDay)
{
    struct Row {
        CivilDate today;
        CivilDate birth;
        AgeUnit unit;
        std::int32_t age;
    };
    // Years go by birthdays, not by a count of days: 365 days make 1 year from 2025-12-31 but 12
    // months from 2027-03-01, whose birthday is a day away. Someone born on 29 February turns a
    // year older on 1 March in a common year. Below a year the unit follows the days: 29 days show
    // as 4 weeks and 30 days as 1 month. Months aren't calendar months, as 1 January to 31
    // December already gives 12.
    const Row rows[] = {
        {{2026, 12, 31}, {1985, 3, 15}, AgeUnit::Years, 41},
        {{2026, 12, 31}, {1985, 12, 31}, AgeUnit::Years, 41},
        {{2026, 12, 31}, {1986, 1, 1}, AgeUnit::Years, 40},
        {{2026, 12, 31}, {1900, 1, 1}, AgeUnit::Years, 126},
        {{2026, 12, 31}, {2025, 12, 31}, AgeUnit::Years, 1},
        {{2026, 12, 31}, {2026, 1, 1}, AgeUnit::Months, 12},
        {{2027, 1, 1}, {2009, 1, 1}, AgeUnit::Years, 18},
        {{2027, 1, 1}, {2009, 1, 2}, AgeUnit::Years, 17},
        {{2027, 1, 1}, {2026, 12, 31}, AgeUnit::Days, 1},
        {{2027, 1, 31}, {2027, 1, 2}, AgeUnit::Weeks, 4},
        {{2027, 1, 31}, {2027, 1, 1}, AgeUnit::Months, 1},
        {{2027, 1, 31}, {2026, 12, 1}, AgeUnit::Months, 2},
        {{2027, 1, 31}, {1985, 1, 31}, AgeUnit::Years, 42},
        {{2027, 2, 28}, {1988, 2, 29}, AgeUnit::Years, 38},
        {{2027, 3, 1}, {1988, 2, 29}, AgeUnit::Years, 39},
        {{2028, 2, 29}, {1988, 2, 29}, AgeUnit::Years, 40},
        {{2028, 2, 29}, {2010, 3, 1}, AgeUnit::Years, 17},
        {{2028, 2, 29}, {2010, 2, 28}, AgeUnit::Years, 18},
        // 365 days, but a year with 29 February not yet completed.
        {{2028, 2, 29}, {2027, 3, 1}, AgeUnit::Months, 12},
        {{2028, 2, 29}, {2028, 2, 29}, AgeUnit::Days, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(BirthDateText(row.birth) + " on " + BirthDateText(row.today));
        // Both dates go through the same conversion, and the birthday rule has to hold on the
        // converted values.
        const ShownAge shown = AgeFromBirthDate(DaysOf(row.birth), DaysOf(row.today));
        EXPECT_EQ(shown.unit, row.unit);
        EXPECT_EQ(shown.age, row.age);
    }
}

}  // namespace
}  // namespace valto

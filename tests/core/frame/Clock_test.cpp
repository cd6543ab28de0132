/*
 * Checks calendar dates and ISO 8601 text against a clock held at a chosen local time. A scoped
 * clock pins the time until its block ends, after which real time must be back. The zone test also
 * changes TZ, which the whole process shares, so a scoped guard restores it after each row.
 */
#include "frame/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace valto {
namespace {

TEST(Clock, AFixedClockGivesItsDayAndPutsTheSystemClockBack)
{
    const CivilDate days[] = {{2026, 12, 31}, {2027, 1, 1}, {2028, 2, 29}, {2027, 1, 31}, {1999, 12, 31}};
    for (const CivilDate& day : days) {
        SCOPED_TRACE(testing::Message() << day.year << '-' << day.month << '-' << day.day);
        {
            const ScopedClock clock(day);
            EXPECT_EQ(Today(), day);
            // Nested over the first clock and destroyed before it; the last second of a day must
            // still give that day.
            const ScopedClock late(day, 23, 59, 59);
            EXPECT_EQ(Today(), day);
        }
        // The two readings are taken one after the other, so they may differ slightly.
        const auto gap = Now() - std::chrono::system_clock::now();
        EXPECT_LT(std::chrono::abs(gap), std::chrono::seconds(5));
    }
}

TEST(Clock, LocalInstantNormalisesLikeTheCalendar)
{
    // January has 31 days, so day 32 carries over to 1 February.
    EXPECT_EQ(LocalDateOf(LocalInstant({2027, 1, 32})), (CivilDate{2027, 2, 1}));
    EXPECT_EQ(LocalDateOf(LocalInstant({2027, 2, 29})), (CivilDate{2027, 3, 1}));
    EXPECT_EQ(LocalDateOf(LocalInstant({2028, 2, 29})), (CivilDate{2028, 2, 29}));
}

// Sets the time zone for as long as it lives, then puts back the one before.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        // Copied into a string because setenv may invalidate the pointer; left empty if TZ was
        // unset, so that the destructor unsets it again.
        if (const char* old = std::getenv("TZ"))
            previous_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous_;
};

TEST(Clock, IsoLocalDateTimeCarriesTheOffsetOfItsDay)
{
    struct Row {
        const char* name;
        const char* zone;  // POSIX rules, so that no time-zone database is needed
        CivilDate date;
        int hour;
        const char* expected;
    };
    // POSIX offsets count west as positive: CET-1 is +01:00 and <-03>3 is -03:00. July falls
    // between the March and October changes, hence +02:00.
    const Row rows[] = {
        {"winter in Madrid", "CET-1CEST,M3.5.0,M10.5.0/3", {2026, 12, 31}, 12, "2026-12-31T12:00:00+01:00"},
        {"summer in Madrid", "CET-1CEST,M3.5.0,M10.5.0/3", {2027, 7, 1}, 9, "2027-07-01T09:00:00+02:00"},
        {"UTC", "UTC0", {2027, 1, 1}, 0, "2027-01-01T00:00:00+00:00"},
        {"west of Greenwich", "<-03>3", {2026, 12, 31}, 23, "2026-12-31T23:00:00-03:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before the clock, so that the row's date and hour are taken as local time in this
        // zone.
        const ScopedTimeZone zone(row.zone);
        const ScopedClock clock(row.date, row.hour);
        EXPECT_EQ(IsoLocalDateTime(Now()), row.expected);
    }
}

}  // namespace
}  // namespace valto

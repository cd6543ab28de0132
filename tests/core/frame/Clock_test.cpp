#include "frame/Clock.h"

#include <gtest/gtest.h>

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
            const ScopedClock late(day, 23, 59, 59);
            EXPECT_EQ(Today(), day);
        }
        const auto gap = Now() - std::chrono::system_clock::now();
        EXPECT_LT(std::chrono::abs(gap), std::chrono::seconds(5));
    }
}

TEST(Clock, LocalInstantNormalisesLikeTheCalendar)
{
    EXPECT_EQ(LocalDateOf(LocalInstant({2027, 1, 32})), (CivilDate{2027, 2, 1}));
    EXPECT_EQ(LocalDateOf(LocalInstant({2027, 2, 29})), (CivilDate{2027, 3, 1}));
    EXPECT_EQ(LocalDateOf(LocalInstant({2028, 2, 29})), (CivilDate{2028, 2, 29}));
}

}  // namespace
}  // namespace valto

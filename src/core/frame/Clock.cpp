/*
 * Tells the time from one replaceable source kept behind a mutex, and converts between instants
 * and local calendar dates. Now() asks that source, or the system clock while it is empty, and
 * Today() passes the answer through LocalDateOf. SetClockSource and ScopedClock swap the source
 * under the same lock.
 */
#include "frame/Clock.h"

#include <ctime>
#include <mutex>
#include <string_view>
#include <utility>

namespace valto {

namespace {

std::mutex& ClockMutex()
{
    static std::mutex mutex;
    return mutex;
}

ClockSource& Source()
{
    static ClockSource source;
    return source;
}

}  // namespace

std::chrono::system_clock::time_point Now()
{
    // The source is copied under the lock but called after its release, so a source that itself
    // calls Now() or SetClockSource does not deadlock.
    ClockSource source;
    {
        const std::lock_guard lock(ClockMutex());
        source = Source();
    }
    return source ? source() : std::chrono::system_clock::now();
}

CivilDate LocalDateOf(std::chrono::system_clock::time_point instant)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    std::tm local{};
    localtime_r(&seconds, &local);
    // A tm counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

CivilDate Today()
{
    return LocalDateOf(Now());
}

std::chrono::system_clock::time_point LocalInstant(const CivilDate& date, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = date.year - 1900;
    local.tm_mon = date.month - 1;
    local.tm_mday = date.day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;  // let the time zone say whether summer time applies
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

std::string IsoLocalDateTime(std::chrono::system_clock::time_point instant)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    // strftime writes the offset as +0100; ISO-8601's extended form is +01:00.
    const std::string_view written(text, length);
    // Keeps length - 2 from wrapping around when strftime wrote nothing. With an offset, the 24
    // characters of 2026-12-31T12:00:00+0100 are split after 22.
    if (length < 5)
        return std::string(written);
    std::string iso(written.substr(0, length - 2));
    iso += ':';
    iso += written.substr(length - 2);
    return iso;
}

void SetClockSource(ClockSource source)
{
    const std::lock_guard lock(ClockMutex());
    Source() = std::move(source);
}

ScopedClock::ScopedClock(const CivilDate& date, int hour, int minute, int second)
{
    const auto fixed = LocalInstant(date, hour, minute, second);
    const std::lock_guard lock(ClockMutex());
    previous_ = std::exchange(Source(), [fixed] { return fixed; });
}

// Nested clocks must end in reverse order of creation; otherwise the last to end brings back a
// clock whose owner is already gone.
ScopedClock::~ScopedClock()
{
    const std::lock_guard lock(ClockMutex());
    Source() = std::move(previous_);
}

}  // namespace valto

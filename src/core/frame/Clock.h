#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace valto {

// The program's one clock. Everything that needs "now" or "today" (ages,
// default dates, report and analysis dates) asks here, so that a test can
// fix the day it runs on.

// A day of the civil calendar, in the local time zone.
struct CivilDate {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;  // 1 to 31
    bool operator==(const CivilDate&) const = default;
};

using ClockSource = std::function<std::chrono::system_clock::time_point()>;

// The current instant: the system clock, or the source a test has set.
std::chrono::system_clock::time_point Now();

// The local calendar day of Now().
// With the clock set to 2026-12-31 12:00 local time, Today() is {2026, 12, 31}.
CivilDate Today();

// The local calendar day of an instant.
CivilDate LocalDateOf(std::chrono::system_clock::time_point instant);

// The instant of a local civil date and time (mktime's normalisation, so
// 2027-01-32 is 2027-02-01).
std::chrono::system_clock::time_point LocalInstant(const CivilDate& date, int hour = 12, int minute = 0,
                                                   int second = 0);

// An instant as ISO-8601 local time with its offset from UTC, to the second:
// 2026-12-31 12:00 in Madrid is "2026-12-31T12:00:00+01:00".
std::string IsoLocalDateTime(std::chrono::system_clock::time_point instant);

// Replaces the clock; an empty source puts the system clock back.
void SetClockSource(ClockSource source);

// Fixes the clock at a local date and time for as long as it lives, then puts
// back the clock that was there before.
class ScopedClock {
public:
    explicit ScopedClock(const CivilDate& date, int hour = 12, int minute = 0, int second = 0);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    ClockSource previous_;
};

}  // namespace valto

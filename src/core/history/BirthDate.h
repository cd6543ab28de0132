#pragma once

#include "frame/Clock.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace valto {

// The earliest birth date the form takes.
inline constexpr CivilDate EarliestBirthDate{1900, 1, 1};

// Why a typed birth date was not taken.
enum class BirthDateProblem { None, Unreadable, NoSuchDay, InTheFuture, BeforeEarliest };

struct TypedBirthDate {
    std::optional<CivilDate> date;  // set when problem is None
    BirthDateProblem problem = BirthDateProblem::Unreadable;
};

// A birth date as a clinician types it: day, month and year separated by
// "/", "-", "." or a space (15/03/1985, 15-03-1985, 15.3.1985), the year
// first when it has four digits (1985-03-15), or the digits alone
// (15031985, 150385). A year of one or two digits is the latest year ending
// in them that puts the date on or before today: with today 2026-12-31,
// 15/03/85 is 1985 and 15/03/19 is 2019, since a birth date is never in the
// future. A date after today or before 1900 is refused, and so is a day the
// calendar lacks (29/02/2027).
TypedBirthDate ReadBirthDate(std::string_view text, const CivilDate& today);

// The birth date as the form shows and stores it: day, month and the whole
// year, 15/03/1985, ten characters, the same in every locale.
std::string BirthDateText(const CivilDate& date);

std::chrono::sys_days DaysOf(const CivilDate& date);
bool IsCalendarDate(const CivilDate& date);

}  // namespace valto

#pragma once

#include "history/ReferenceTable.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace valto {

// The items of the age unit group SelEdad, in their order.
enum class AgeUnit { Days, Weeks, Months, Years };

// "Días", "Semanas", "Meses", "Años".
std::string_view AgeUnitText(AgeUnit unit);
std::optional<AgeUnit> AgeUnitFromText(std::string_view text);

// AgeInDays: the age text in the unit, in days. Empty is 0 days; n weeks are
// 7n + 1 days, n months 30n and n years 365n, and an age of 0 or less in those
// units counts as 6, 29 and 364 days. 18 years are 6570 days. An age that is
// not a whole number throws valto::Error with the conversion message.
std::int32_t AgeInDays(std::string_view ageText, AgeUnit unit);

// The band of an age in days: 0 at birth, 1 below 4 days (negative ages
// included) ... 9 below 4380 days, then 10 or 11 below 6570 days and 12 or
// 13 above, the first of each pair for a woman. 6570 days is 12 for a woman,
// 13 for a man. Any sex but female (no sex chosen included) counts as male.
std::int32_t AgeBandForDays(std::int32_t days, bool female);

// UpdateAgeBand: sets the table's Band from the age text, its unit and the
// sex; an empty age text leaves the band as it is. Throws as AgeInDays does,
// leaving the band unchanged.
void UpdateAgeBand(ReferenceTable& table, std::string_view ageText, AgeUnit unit, bool female);

// The sex rule: from twelve years (4380 days) on, a change of sex sets the
// band as UpdateAgeBand would; below that the band stays.
void ApplySexToBand(ReferenceTable& table, std::int32_t ageInDays, bool female);

// The unit and the age the form shows for a birth date.
struct ShownAge {
    AgeUnit unit;
    std::int32_t age;
};

// The age shown for `days`, the whole days from the birth date to today
// (negative for a date in the future): below 7 in days, up to 29 in weeks,
// up to 364 in months (days div 30), then in years (days div 365). 400 days
// are 1 year, 100 days 3 months, 5 days 5 days.
ShownAge AgeShownForDays(std::int64_t days);
// The age shown for a birth date: as AgeShownForDays, but the years are the
// birthdays passed (15/03/1985 is 41 "Años" on 2026-12-31, 40 on
// 2026-03-14), and a first year not yet completed stays in months.
ShownAge AgeFromBirthDate(std::chrono::sys_days birth, std::chrono::sys_days today);

}  // namespace valto

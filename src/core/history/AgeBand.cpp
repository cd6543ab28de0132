#include "history/AgeBand.h"

#include "frame/Error.h"
#include "history/NumberText.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace valto {

std::string_view AgeUnitText(AgeUnit unit)
{
    switch (unit) {
    case AgeUnit::Days: return "Días";
    case AgeUnit::Weeks: return "Semanas";
    case AgeUnit::Months: return "Meses";
    case AgeUnit::Years: return "Años";
    }
    return {};
}

std::optional<AgeUnit> AgeUnitFromText(std::string_view text)
{
    // Compares against the texts of AgeUnitText, so the two directions cannot drift apart; the
    // match is exact, accents and case included.
    for (const AgeUnit unit : {AgeUnit::Days, AgeUnit::Weeks, AgeUnit::Months, AgeUnit::Years})
        if (AgeUnitText(unit) == text)
            return unit;
    return std::nullopt;
}

std::int32_t AgeInDays(std::string_view ageText, AgeUnit unit)
{
    if (ageText.empty())
        return 0;
    const auto parsed = ParseWholeNumber(ageText);
    if (!parsed)
        throw Error(NotWholeNumberMessage(ageText));
    const std::int64_t n = *parsed;
    // Worked in 64 bits: 365 times a large 32-bit age would overflow before the clamp below could
    // act.
    std::int64_t days = n;
    switch (unit) {
    case AgeUnit::Days: days = n; break;
    case AgeUnit::Weeks: days = n > 0 ? 7 * n + 1 : 6; break;
    case AgeUnit::Months: days = n > 0 ? 30 * n : 29; break;
    case AgeUnit::Years: days = n > 0 ? 365 * n : 364; break;
    }
    // A huge age saturates instead of wrapping round to a child's band.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(days, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int32_t AgeBandForDays(std::int32_t days, bool female)
{
    // Zero has to be tested before the limits, or a newborn would fall into band 1.
    if (days == 0)
        return 0;
    if (days < 4)
        return 1;
    if (days < 8)
        return 2;
    if (days < 30)
        return 3;
    if (days < 60)
        return 4;
    if (days < 90)
        return 5;
    if (days < 180)
        return 6;
    if (days < 730)
        return 7;
    if (days < 2190)
        return 8;
    if (days < 4380)
        return 9;
    if (days < 6570)
        return female ? 10 : 11;
    return female ? 12 : 13;
}

void UpdateAgeBand(ReferenceTable& table, std::string_view ageText, AgeUnit unit, bool female)
{
    // AgeInDays reads an empty text as 0 days, which would move the table to band 0.
    if (ageText.empty())
        return;
    table.Band = AgeBandForDays(AgeInDays(ageText, unit), female);
}

void ApplySexToBand(ReferenceTable& table, std::int32_t ageInDays, bool female)
{
    // 4380 days is the first age whose band depends on sex.
    if (ageInDays >= 4380)
        table.Band = AgeBandForDays(ageInDays, female);
}

ShownAge AgeShownForDays(std::int64_t days)
{
    const auto whole = [](std::int64_t n) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    };
    if (days < 7)
        return {AgeUnit::Days, whole(days)};
    // n weeks read back as 7n + 1 days (0 weeks as 6), so (days - 1) div 7
    // weeks read back within the same band as the days themselves: 7 days
    // show 0 weeks (band 2), 8 to 29 days 1 to 4 weeks (band 3).
    if (days < 30)
        return {AgeUnit::Weeks, whole((days - 1) / 7)};
    // The band limits from 30 to 180 days are multiples of 30, so rounding down stays in the band:
    // 100 days show 3 months, read back as 90, band 6 both times.
    if (days < 365)
        return {AgeUnit::Months, whole(days / 30)};
    return {AgeUnit::Years, whole(days / 365)};
}

ShownAge AgeFromBirthDate(std::chrono::sys_days birth, std::chrono::sys_days today)
{
    using namespace std::chrono;
    const std::int64_t days = (today - birth).count();
    // Years are the birthdays passed, as a clinician counts them: 365 days
    // a year would make a man of 40 "41 Años" for the last ten days before
    // his birthday, and 6570 days an adult five days before his eighteenth.
    // Someone born on 29 February has a birthday in a common year on
    // 1 March.
    const year_month_day born{birth};
    const year_month_day now{today};
    int years = static_cast<int>(now.year()) - static_cast<int>(born.year());
    if (std::pair(now.month(), now.day()) < std::pair(born.month(), born.day()))
        --years;
    if (years >= 1)
        return {AgeUnit::Years, years};
    // Under a year but 365 days old (a year holding 29 February not yet
    // completed): still months.
    if (days >= 365)
        return {AgeUnit::Months, static_cast<std::int32_t>(days / 30)};
    return AgeShownForDays(days);
}

}  // namespace valto

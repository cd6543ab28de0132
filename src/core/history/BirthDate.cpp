/*
 * Turns a typed birth date into a calendar date, or into the reason it is refused, and writes a
 * date back as text. ReadBirthDate splits the text into groups of digits, settles which group is
 * the year, completes a short year from the caller's today, and then applies the calendar and
 * range checks. No state is kept between calls.
 */
#include "history/BirthDate.h"

#include <tuple>
#include <vector>

namespace valto {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSeparator(char c)
{
    return c == '/' || c == '-' || c == '.' || c == ' ';
}

// Has no overflow check: ReadBirthDate limits the groups to four digits before calling it.
int Number(std::string_view digits)
{
    int n = 0;
    for (const char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

// Year first, so that comparing tuples compares dates. It also orders days the calendar lacks,
// which matters because the century is chosen before the calendar check.
auto Order(const CivilDate& date)
{
    return std::tuple(date.year, date.month, date.day);
}

// The three groups of digits of a typed date, in the order typed; empty
// when the text holds anything else.
std::vector<std::string_view> Groups(std::string_view text)
{
    std::vector<std::string_view> groups;
    std::size_t at = 0;
    while (at < text.size()) {
        // Runs of separators count as one, so "15 / 03 / 1985" still gives three groups.
        if (IsSeparator(text[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
        if (at == start)
            return {};  // neither a digit nor a separator
        groups.push_back(text.substr(start, at - start));
    }
    if (groups.size() == 1) {
        // The digits alone: ddMMyyyy or ddMMyy.
        const std::string_view digits = groups.front();
        if (digits.size() != 8 && digits.size() != 6)
            return {};
        return {digits.substr(0, 2), digits.substr(2, 2), digits.substr(4)};
    }
    return groups;
}

}  // namespace

std::chrono::sys_days DaysOf(const CivilDate& date)
{
    using namespace std::chrono;
    // Does not validate: 31 April would come out as 1 May, so check with IsCalendarDate first.
    return sys_days{year{date.year} / month{static_cast<unsigned>(date.month)} / day{static_cast<unsigned>(date.day)}};
}

bool IsCalendarDate(const CivilDate& date)
{
    using namespace std::chrono;
    // Tested on the ints, before the casts to unsigned could turn a negative number into a large
    // one.
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
        return false;
    return (year{date.year} / month{static_cast<unsigned>(date.month)} / day{static_cast<unsigned>(date.day)}).ok();
}

TypedBirthDate ReadBirthDate(std::string_view text, const CivilDate& today)
{
    const std::vector<std::string_view> groups = Groups(text);
    if (groups.size() != 3)
        return {};
    std::string_view dayText = groups[0];
    std::string_view monthText = groups[1];
    std::string_view yearText = groups[2];
    if (groups[0].size() == 4) {
        yearText = groups[0];
        dayText = groups[2];
    }
    if (dayText.size() > 2 || monthText.size() > 2 || (yearText.size() != 4 && yearText.size() > 2))
        return {};
    CivilDate date{Number(yearText), Number(monthText), Number(dayText)};
    // With today 2026-12-31, 85 first becomes 2085, which lies ahead, and so 1985.
    if (yearText.size() <= 2) {
        date.year += today.year - today.year % 100;
        if (Order(date) > Order(today))
            date.year -= 100;
    }
    // Needs the completed year, since 29 February depends on it.
    if (!IsCalendarDate(date))
        return {std::nullopt, BirthDateProblem::NoSuchDay};
    if (Order(date) > Order(today))
        return {std::nullopt, BirthDateProblem::InTheFuture};
    if (Order(date) < Order(EarliestBirthDate))
        return {std::nullopt, BirthDateProblem::BeforeEarliest};
    return {date, BirthDateProblem::None};
}

std::string BirthDateText(const CivilDate& date)
{
    // A number wider than the width is kept whole; the test keeps the unsigned subtraction from
    // wrapping.
    const auto padded = [](int n, std::size_t width) {
        std::string digits = std::to_string(n);
        return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
    };
    return padded(date.day, 2) + '/' + padded(date.month, 2) + '/' + padded(date.year, 4);
}

}  // namespace valto

#include "frame/ParameterSpec.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace valto {
namespace {

std::int16_t ToSteps(double value, int steps)
{
    // The up/down control holds signed 16-bit numbers; truncation toward zero.
    return static_cast<std::int16_t>(static_cast<int>(std::trunc(value * steps)));
}

std::string_view TrimLeft(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

}  // namespace

DialogSteps SetupSteps(const ParameterSpec& question)
{
    return {ToSteps(question.lower, question.stepsPerUnit), ToSteps(question.upper, question.stepsPerUnit),
            ToSteps(question.initial, question.stepsPerUnit)};
}

float ReadRealText(std::string_view text)
{
    text = TrimLeft(text);
    // One sign at most, then only digits start a number: "+-5", "inf" and
    // "nan" are text, read as 0.
    if (!text.empty() && text.front() == '+' && !(text.size() > 1 && text[1] == '-'))
        text.remove_prefix(1);
    const std::size_t first = (!text.empty() && text.front() == '-') ? 1 : 0;
    const bool digit =
        first < text.size() &&
        (std::isdigit(static_cast<unsigned char>(text[first])) ||
         (text[first] == '.' && first + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[first + 1]))));
    if (!digit)
        return 0.0f;
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too large for single precision reads as infinite, so that "OK"
        // brings it to the limit; too small reads as 0. Read again in double
        // (never through the C library's locale); beyond double too, the
        // exponent's sign tells which.
        const std::string_view number = text.substr(0, static_cast<std::size_t>(end - text.data()));
        double wide = 0.0;
        const auto [wideEnd, wideEc] = std::from_chars(number.data(), number.data() + number.size(), wide);
        bool large = std::abs(wide) >= 1.0;
        if (wideEc != std::errc()) {
            const std::size_t e = number.find_first_of("eE");
            large = e == std::string_view::npos || e + 1 >= number.size() || number[e + 1] != '-';
        }
        const bool negative = number.front() == '-';
        return large ? (negative ? -HUGE_VALF : HUGE_VALF) : 0.0f;
    }
    if (ec != std::errc())
        return 0.0f;
    return value;
}

std::optional<int> ReadWholeText(std::string_view text)
{
    text = TrimLeft(text);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (negative || text.front() == '+'))
        text.remove_prefix(1);
    // The box may show thousands separators, as "2 000" does.
    std::string digits;
    for (char c : text)
        if (c != ' ')
            digits.push_back(c);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
        return std::nullopt;
    unsigned long long magnitude = 0;
    const auto ec = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude).ec;
    // However many digits, a whole number is one: beyond an int it is held
    // at the int's end, which every limit brings back.
    constexpr unsigned long long Largest = 2147483647;
    if (ec == std::errc::result_out_of_range || magnitude > Largest)
        magnitude = Largest;
    const int value = static_cast<int>(magnitude);
    return negative ? -value : value;
}

int OkResult(const ParameterSpec& question, std::string_view text, int position)
{
    const DialogSteps steps = SetupSteps(question);
    if (!question.whole) {
        float x = ReadRealText(text);
        x = static_cast<float>(question.stepsPerUnit) * x;
        if (x > steps.upper)
            position = steps.upper;
        else if (x < steps.lower)
            position = steps.lower;
        else
            position = static_cast<int>(x);
    } else if (const auto typed = ReadWholeText(text)) {
        const long long inSteps = static_cast<long long>(*typed);
        position =
            static_cast<int>(inSteps > steps.upper ? steps.upper : (inSteps < steps.lower ? steps.lower : inSteps));
    }
    return position != 0 ? position : steps.lower - 1;
}

int CancelResult(const ParameterSpec& question)
{
    const int lower = SetupSteps(question).lower;
    return lower < 0 ? lower - 2 : -lower - 2;
}

std::optional<float> DecodeResult(const ParameterSpec& question, int result)
{
    const int lower = SetupSteps(question).lower;
    if (result < lower - 1)
        return std::nullopt;
    if (result == lower - 1)
        return 0.0f;
    if (question.whole)
        return static_cast<float>(result);
    // R x 0.01 (or 0.001, 0.1) computed in double and stored in single
    // precision: the nearest float to R / steps.
    return static_cast<float>(result * (1.0 / question.stepsPerUnit));
}

bool StoreParameter(const ParameterSpec& question, int result, effectsdata& data)
{
    const auto value = DecodeResult(question, result);
    if (!value)
        return false;
    const int lower = SetupSteps(question).lower;
    const int whole = result == lower - 1 ? 0 : result;
    switch (question.field) {
    case Field::IntParam1: data.IntParam1 = whole; break;
    case Field::IntParam2: data.IntParam2 = whole; break;
    case Field::IntParam3: data.IntParam3 = whole; break;
    case Field::RealParam1: data.RealParam1 = *value; break;
    case Field::RealParam2: data.RealParam2 = *value; break;
    case Field::None: break;
    }
    return true;
}

ArrowOutcome RealArrow(std::string_view text, bool up, int stepsPerUnit, int lower, int upper)
{
    const auto d = static_cast<float>(stepsPerUnit);
    float p = ReadRealText(text);
    p = up ? p + 1.0f / d : p - 1.0f / d;
    if (d * p > static_cast<float>(upper))
        p = static_cast<float>(upper) / d;
    else if (d * p < static_cast<float>(lower))
        p = static_cast<float>(lower) / d;
    if (d * p < static_cast<float>(lower) + 1.0f / (2.0f * d))
        p = static_cast<float>(lower) / d;
    ArrowOutcome outcome;
    outcome.position = static_cast<int>(d * p);
    const double r = std::max(std::abs(upper), std::abs(lower));
    int n = static_cast<int>(std::log10(r) + std::log10(static_cast<double>(stepsPerUnit)) + 2);
    if (n < 1)
        n = 1;
    // General notation as "%.*G" writes it, but always with a point: the
    // desktop puts in the system's separator, the CLI keeps the point.
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(p), std::chars_format::general, n);
    outcome.text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    for (char& c : outcome.text)
        if (c == 'e')
            c = 'E';
    return outcome;
}

int DefaultResult(const ParameterSpec& question)
{
    return OkResult(question, question.initialText, SetupSteps(question).position);
}

}  // namespace valto

/*
 * Reads and writes numbers as text without the system's locale, on top of std::from_chars and
 * std::to_chars. Both parsers trim spaces and tabs, then require the whole remaining text to be a
 * number, returning nothing otherwise. The message functions word the error a caller raises in
 * that case.
 */
#include "history/NumberText.h"

#include <charconv>
#include <system_error>

namespace valto {
namespace {

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<std::int32_t> ParseWholeNumber(std::string_view text)
{
    text = Trim(text);
    // std::from_chars takes a minus but no plus, so the plus is removed here; without the check
    // that follows, "+-5" would read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Catches overflow and empty text through the error, and leftovers through the end pointer:
    // "3.5" stops at the point.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> ParseDecimal(std::string_view text, std::string_view separator)
{
    text = Trim(text);
    // The text is checked against the given separator first and then handed to
    // the locale-free reader with a point in its place.
    std::string plain;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            plain += '-';
        ++i;
    }
    // Counts digits on both sides of the separator, so "5," and ",5" are numbers with "," but a
    // lone "," is not.
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        plain += text[i++];
        ++digits;
    }
    if (!separator.empty() && text.substr(i, separator.size()) == separator) {
        plain += '.';
        i += separator.size();
        while (i < text.size() && IsDigit(text[i])) {
            plain += text[i++];
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        std::size_t exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            plain += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    // A foreign separator ends up here: "13.5" read with "," stops at the point and is refused.
    if (i != text.size())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // A well-formed text can still fail by range, as "1e999" does.
    if (error != std::errc() || end != plain.data() + plain.size())
        return std::nullopt;
    return value;
}

std::string FormatGeneral(double value, std::string_view separator)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    std::string text;
    // std::to_chars writes no terminating null, so the loop must stop at result.ptr.
    for (const char* p = buffer; p != result.ptr; ++p) {
        if (*p == '.')
            text += separator;
        else
            text += *p;
    }
    return text;
}

std::string NotWholeNumberMessage(std::string_view text)
{
    std::string message(1, '\'');
    message += text;
    message += "' no es un valor entero válido";
    return message;
}

std::string NotDecimalMessage(std::string_view text)
{
    std::string message(1, '\'');
    message += text;
    message += "' no es un valor numérico válido";
    return message;
}

}  // namespace valto

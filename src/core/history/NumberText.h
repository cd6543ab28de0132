#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace valto {

// The numbers the clinical history reads from and writes to its edits. None
// of these depends on the system's locale: the decimal separator is given
// (the desktop passes the system's, valto-cli ".").

// A text read as a decimal integer of 32 bits: an optional sign and digits,
// blanks around allowed. " 38" is 38; "", "3.5", "tres" and "99999999999"
// are not integers.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text);

// A text read as a decimal number with `separator` between the whole and the
// fractional digits, and an optional exponent: "13,5" with "," is 13.5.
// A lone "-", letters, or any other separator are not numbers.
std::optional<double> ParseDecimal(std::string_view text, std::string_view separator);

// A number in the general format with at most 7 significant digits, no
// trailing zeros and `separator`: 13.5 is "13.5", 70.0 is "70",
// 42 x 10 / 4.5 is "93.33333", and 5.8999996 (a single-precision limit) is "5.9".
std::string FormatGeneral(double value, std::string_view separator);

// The conversion errors the form reports in a message box, naming the text:
// "'1.5' no es un valor entero válido".
std::string NotWholeNumberMessage(std::string_view text);
std::string NotDecimalMessage(std::string_view text);

}  // namespace valto

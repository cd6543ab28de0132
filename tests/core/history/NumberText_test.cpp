/*
 * Checks the conversions between numbers and the text of the forms. Parsing gives an empty
 * optional for text it can't read completely, where {} stands in the tables, and formatting writes
 * a short decimal with the chosen separator.
 */
#include "history/NumberText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace valto {
namespace {

// Spaces and one sign around the number are accepted, but not a space inside it. 2147483648 is one
// above the 32-bit maximum and gives no value instead of wrapping round.
TEST(NumberText, WholeNumbers)
{
    struct Row {
        const char* text;
        std::optional<std::int32_t> expected;
    };
    const Row rows[] = {
        {"38", 38},  {" 38 ", 38}, {"-3", -3},   {"+7", 7},    {"2147483647", 2147483647},
        {"", {}},    {"-", {}},    {"3.5", {}},  {"tres", {}}, {"2147483648", {}},
        {"+-3", {}}, {"3 4", {}},  {"0x10", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseWholeNumber(row.text), row.expected);
    }
}

TEST(NumberText, DecimalsWithTheGivenSeparator)
{
    struct Row {
        const char* text;
        const char* separator;
        std::optional<double> expected;
    };
    const Row rows[] = {
        {"13.5", ".", 13.5}, {"13,5", ",", 13.5}, {"-0,5", ",", -0.5}, {"17", ",", 17.0},  {",5", ",", 0.5},
        {"5,", ",", 5.0},    {"1E2", ".", 100.0}, {"13.5", ",", {}},   {"13,5", ".", {}},  {"-", ".", {}},
        {"abc", ".", {}},    {"", ".", {}},       {"1e", ".", {}},     {"1.2.3", ".", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " with " + row.separator);
        EXPECT_EQ(ParseDecimal(row.text, row.separator), row.expected);
    }
}

TEST(NumberText, GeneralFormatWithSevenDigits)
{
    struct Row {
        double value;
        const char* separator;
        const char* expected;
    };
    // Seven significant digits hide the error of single precision: 2.0f * 5.2f - 4.5f is about
    // 5.8999996, rounds to 5.900000 and loses its trailing zeros.
    const Row rows[] = {
        {13.5f, ".", "13.5"},
        {70.0f, ".", "70"},
        {42.0 * 10 / 4.5, ".", "93.33333"},
        {2.0f * 5.2f - 4.5f, ".", "5.9"},
        {13.5f, ",", "13,5"},
        {0.2f, ".", "0.2"},
        {-1.25f, ",", "-1,25"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(FormatGeneral(row.value, row.separator), row.expected);
    }
}

}  // namespace
}  // namespace valto

#include "frame/Error.h"

#include <gtest/gtest.h>

#include <string>

namespace valto {
namespace {

// Every byte that is not part of well-formed UTF-8 becomes \xNN; valid text
// is kept byte for byte, so JSON and CSV answers stay UTF-8 whatever a file
// name holds.
TEST(ValidUtf8, BytesThatAreNotUtf8AreEscaped)
{
    struct Row {
        const char* name;
        std::string text;
        std::string valid;
    };
    const Row rows[] = {
        {"plain", "smear.png", "smear.png"},
        {"two, three and four bytes", "Ñ€😀", "Ñ€😀"},
        {"Latin-1 bytes", "\xff\xfe.png", "\\xff\\xfe.png"},
        {"a lone continuation byte", "a\x80z", "a\\x80z"},
        {"a sequence cut by the end", "a\xe2\x82", "a\\xe2\\x82"},
        {"a sequence cut by a letter", "\xe2\x82z", "\\xe2\\x82z"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"an overlong three-byte form", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
        {"an encoded surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"the last character, U+10FFFF", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"just beyond it", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ValidUtf8(row.text), row.valid);
    }
    EXPECT_EQ(PrintableName("a\n\xff.bmp"), "a\\n\\xff.bmp");
}

}  // namespace
}  // namespace valto

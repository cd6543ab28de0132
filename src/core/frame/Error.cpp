/*
 * Holds the message of an error and, in one pass over the bytes, makes a name fit to stand in it.
 */
#include "frame/Error.h"

namespace valto {

Error::Error(const std::string& text) : std::runtime_error(text) {}

std::string PrintableName(std::string_view name)
{
    static const char digits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(name.size());
    for (const char c : name) {
        // Where char is signed, UTF-8 bytes would be negative and pass the < 0x20 test.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            // High half first: 0x1B gives 1 and 11, so "\x1b".
            shown += digits[byte >> 4];
            shown += digits[byte & 15];
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace valto

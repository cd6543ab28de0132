/*
 * Turns arbitrary bytes into text fit for a one-line message. PrintableName first has ValidUtf8
 * escape the bytes that Utf8SequenceLength finds in no well-formed sequence, then escapes the
 * control characters. A backslash already in the input is not doubled, so the original bytes
 * cannot always be recovered from the result.
 */
#include "frame/Error.h"

namespace valto {

Error::Error(const std::string& text) : std::runtime_error(text) {}

namespace {

const char HexDigits[] = "0123456789abcdef";

void AppendByteEscape(std::string& out, unsigned char byte)
{
    out += "\\x";
    out += HexDigits[byte >> 4];
    out += HexDigits[byte & 15];
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t Utf8SequenceLength(std::string_view text)
{
    const auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The text must not be empty here; the loop in ValidUtf8 sees to that.
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    // C0 and C1 are left out because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // The size is tested first, so at(1) stays inside the text: E2 82 at the end needs three
    // bytes, has two and gives 0.
    if (text.size() < length || at(1) < low || at(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF)
            return 0;
    return length;
}

}  // namespace

std::string ValidUtf8(std::string_view text)
{
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            AppendByteEscape(valid, static_cast<unsigned char>(text.front()));
            // Only one byte is dropped, so the next gets its own chance: FF 41 becomes \xff
            // followed by A.
            text.remove_prefix(1);
        } else {
            valid.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return valid;
}

std::string PrintableName(std::string_view name)
{
    const std::string valid = ValidUtf8(name);
    std::string shown;
    shown.reserve(valid.size());
    for (const char c : valid) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test below 0x20,
        // escaping valid UTF-8 letters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendByteEscape(shown, byte);
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace valto

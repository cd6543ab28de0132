#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace valto {

// A failure the user must be told of in one line, naming the file or the
// input and the reason, for example "cell.bmp: truncated bitmap, 41 of 120 rows".
// The desktop program shows it in a message box; the CLI prints it and exits 2.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text);
};

// A file name as error texts show it, on one line: control characters are
// written as escapes ("a\nb.bmp" for a name with a newline; \t, \r, and \xNN
// for the others), and so are bytes that are not part of UTF-8 (\xNN, as
// ValidUtf8); everything else, UTF-8 included, stays as it is.
std::string PrintableName(std::string_view name);

// The text as valid UTF-8: each byte that does not belong to a well-formed
// UTF-8 sequence (a Latin-1 name, a cut sequence, an encoded surrogate, an
// overlong form) becomes the four characters \xNN, NN its value in two
// lower-case hexadecimal digits; "\xff\xfe.png" for the bytes FF FE of a
// name. Valid text comes back unchanged.
std::string ValidUtf8(std::string_view text);

}  // namespace valto

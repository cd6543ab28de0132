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
// for the others); everything else, UTF-8 included, stays as it is.
std::string PrintableName(std::string_view name);

}  // namespace valto

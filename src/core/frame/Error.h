#pragma once

#include <stdexcept>
#include <string>

namespace valto {

// A failure the user must be told of in one line, naming the file or the
// input and the reason, for example "cell.bmp: truncated bitmap, 41 of 120 rows".
// The desktop program shows it in a message box; the CLI prints it and exits 2.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text);
};

}  // namespace valto

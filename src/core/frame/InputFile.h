#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace valto {

// A regular file opened for reading. A path that names anything else (a
// folder, a named pipe, a device) is refused before it is opened for
// reading, so that a pipe nobody writes to never hangs a reader and
// /dev/zero is never read whole; `kind` says what the file should have been:
// with "a bitmap file", "x.bmp: is a named pipe, not a bitmap file". Every
// failure throws valto::Error naming the file (control characters escaped)
// and the reason, for example "x.bmp: no such file" or
// "x.bmp: cannot be read: Input/output error".
class InputFile {
public:
    InputFile(const std::string& path, const std::string& kind);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The file's name as error texts show it.
    const std::string& Name() const { return name_; }
    // The size the file system gave when the file was opened.
    std::uint64_t Size() const { return size_; }
    // Copies up to `n` bytes from `at` into `out`; returns how many there
    // were, fewer where the file ends.
    std::size_t Read(std::uint64_t at, std::uint8_t* out, std::size_t n) const;
    // Every byte of the file.
    std::vector<std::uint8_t> ReadAll() const;

private:
    std::string name_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// What a path of this mode is when it is not a regular file, for error
// texts: "a folder", "a named pipe", "a device", "a socket" or "a special file".
std::string KindOfSpecialFile(mode_t mode);

}  // namespace valto

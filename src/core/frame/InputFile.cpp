#include "frame/InputFile.h"

#include "frame/Error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valto {

InputFile::InputFile(const std::string& path, const std::string& kind) : name_(PrintableName(path))
{
    const auto refuse = [this](int error) {
        if (error == ENOENT || error == ENOTDIR)
            throw Error(name_ + ": no such file");
        throw Error(name_ + ": cannot be read: " + std::strerror(error));
    };
    // The kind of file is asked before it is opened, since opening a device
    // can do something; a named pipe opened without waiting for a writer
    // never hangs. What was opened is asked again, in case it changed.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0)
        refuse(errno);
    if (!S_ISREG(before.st_mode))
        throw Error(name_ + ": is " + KindOfSpecialFile(before.st_mode) + ", not " + kind);
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        refuse(errno);
    // A constructor that throws has no destructor to close the file.
    struct stat opened {};
    if (::fstat(fd_, &opened) != 0) {
        const int error = errno;
        ::close(fd_);
        refuse(error);
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd_);
        throw Error(name_ + ": is " + KindOfSpecialFile(opened.st_mode) + ", not " + kind);
    }
    size_ = static_cast<std::uint64_t>(opened.st_size);
}

InputFile::~InputFile()
{
    ::close(fd_);
}

std::size_t InputFile::Read(std::uint64_t at, std::uint8_t* out, std::size_t n) const
{
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(at + done));
        const int error = errno;
        if (got < 0 && error == EINTR)
            continue;
        if (got < 0)
            throw Error(name_ + ": cannot be read: " + std::strerror(error));
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::vector<std::uint8_t> InputFile::ReadAll() const
{
    // The size is where reading starts; a file that grew is read to its end.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size_) + 1);
    std::size_t have = 0;
    while (true) {
        have += Read(have, bytes.data() + have, bytes.size() - have);
        if (have < bytes.size())
            break;
        bytes.resize(bytes.size() * 2);
    }
    bytes.resize(have);
    return bytes;
}

std::string KindOfSpecialFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a special file";
}

}  // namespace valto

// The floor of the whole-process bench: what any program doing the job must
// at least do with the same files, the input mapped and its bytes written as
// the output file (under a temporary name, then renamed), or without an
// output only read (summed), as a histogram reads them. No library beyond
// the C++ one, so its start-up is the least a process costs.
//
//   valto_whole_floor IN.bmp [OUT.bmp]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Die(const std::string& text)
{
    std::fprintf(stderr, "valto_whole_floor: %s\n", text.c_str());
    std::exit(1);
}

void Floor(const char* in, const char* out)
{
    const int fd = ::open(in, O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        Die(std::string("cannot read ") + in);
    const auto size = static_cast<std::size_t>(st.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED)
        Die(std::string("cannot map ") + in);
    if (out == nullptr) {
        const auto* bytes = static_cast<const unsigned char*>(mapped);
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < size; ++i)
            sum += bytes[i];
        std::printf("{\"sum\": %llu}\n", static_cast<unsigned long long>(sum));
        return;
    }
    const std::string temporary = std::string(out) + ".peer.tmp";
    const int to = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (to < 0 || ::write(to, mapped, size) != static_cast<ssize_t>(size) || ::close(to) != 0 ||
        std::rename(temporary.c_str(), out) != 0)
        Die(std::string("cannot write ") + out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fputs("usage: valto_whole_floor IN.bmp [OUT.bmp]\n", stderr);
        return 2;
    }
    Floor(argv[1], argc == 3 ? argv[2] : nullptr);
    return 0;
}

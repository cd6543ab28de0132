// Replays a fuzz target's seed corpus as an ordinary test: every file of the
// folders given on the command line goes once through LLVMFuzzerTestOneInput.
// A seed that makes the target trap or a sanitizer report fails the test.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], ec)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++replayed;
        }
        if (ec) {
            std::cerr << argv[i] << ": " << ec.message() << '\n';
            return 1;
        }
    }
    std::cout << "replayed " << replayed << " seeds\n";
    // An empty corpus would pass without testing anything.
    return replayed > 0 ? 0 : 1;
}

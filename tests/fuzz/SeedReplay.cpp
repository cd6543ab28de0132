// Replays a fuzz target's seed corpus as an ordinary test: every file of the
// folders given on the command line goes once through LLVMFuzzerTestOneInput,
// in name order, each named before it runs so that a failure shows which.
// A seed that makes the target trap or a sanitizer report fails the test.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> seeds;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], ec))
            if (entry.is_regular_file())
                seeds.push_back(entry.path());
        if (ec) {
            std::cerr << argv[i] << ": " << ec.message() << '\n';
            return 1;
        }
    }
    std::sort(seeds.begin(), seeds.end());
    for (const auto& seed : seeds) {
        std::cout << seed.filename().string() << std::endl;
        std::vector<std::uint8_t> bytes(std::filesystem::file_size(seed));
        std::ifstream in(seed, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
            std::cerr << seed.string() << ": cannot be read\n";
            return 1;
        }
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::cout << "replayed " << seeds.size() << " seeds\n";
    // An empty corpus would pass without testing anything.
    return seeds.empty() ? 1 : 0;
}

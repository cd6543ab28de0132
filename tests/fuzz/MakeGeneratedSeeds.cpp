// Writes the seeds of the bitmap fuzz corpus that are too large to keep in
// the repository (the run-length files of millions of records on one row)
// into the folder given: valto_bitmap_seed_maker FOLDER.
#include "RunLengthSeeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: valto_bitmap_seed_maker FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    struct Seed {
        const char* name;
        bool four;
        bool deltas;
    };
    const Seed seeds[] = {
        {"rle8-runs-overflow-8x2.bmp", false, false},
        {"rle4-deltas-overflow-8x2.bmp", true, true},
    };
    for (const Seed& seed : seeds) {
        const auto bytes = valto::seeds::RunsBeyondTheRow(seed.four, seed.deltas, valto::seeds::OverflowRecords);
        std::ofstream out(folder / seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "%s: cannot be written\n", (folder / seed.name).c_str());
            return 1;
        }
    }
    return 0;
}

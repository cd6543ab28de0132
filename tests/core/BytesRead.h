#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace valto {

// Bytes this process has read from files so far (Linux's /proc/self/io);
// reading that file counts too, a few hundred bytes.
inline std::uint64_t BytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

}  // namespace valto

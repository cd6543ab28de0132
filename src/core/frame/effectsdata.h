#pragma once

#include <cstdint>

namespace valto {

struct GreyHistogram;

// The parameters of the operation in progress. Each operation writes the
// fields it uses before reading them; values stay from one operation to the
// next, but no operation reads a value left by another.
struct effectsdata {
    std::int32_t IntParam1 = 0;
    std::int32_t IntParam2 = 0;
    std::int32_t IntParam3 = 0;
    std::uint32_t LowestCount = 0;
    std::uint32_t LargestCount = 0;
    float RealParam1 = 0.0f;
    float RealParam2 = 0.0f;
    const GreyHistogram* HistogramRef = nullptr;  // not owned
};

}  // namespace valto

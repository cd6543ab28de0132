#include "frame/NextRandom.h"

#include <atomic>
#include <chrono>

namespace valto {

int NextRandom(RandomState& random)
{
    random.state = random.state * 22695477u + 1u;
    return static_cast<int>((random.state >> 16) & 32767u);
}

std::uint32_t ClockSeed()
{
    // The low bits of the high-resolution clock, mixed with a counter so that
    // two operations started within one clock tick still differ.
    static std::atomic<std::uint32_t> counter = 0;
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    const auto wide = static_cast<std::uint64_t>(ticks);
    return static_cast<std::uint32_t>(wide ^ (wide >> 32)) + 2654435761u * (counter.fetch_add(1) + 1);
}

}  // namespace valto

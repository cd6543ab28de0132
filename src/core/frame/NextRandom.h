#pragma once

#include <cstdint>

namespace valto {

// The state of the program's linear congruential generator.
struct RandomState {
    std::uint32_t state = 0;
};

// One draw: state = state * 22695477 + 1 (mod 2^32), then bits 16 to 30 of
// the new state, a whole number from 0 to 32767.
// From state 0 the first draw is 0 (state 1), the second 346 (state 22695478).
int NextRandom(RandomState& random);

// A seed that differs between operations, taken from the clock.
std::uint32_t ClockSeed();

}  // namespace valto

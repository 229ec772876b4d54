#pragma once
#include <cstdint>

namespace tarvex {

// The game's one random source: a whole number from a to b, both ends
// included; when b is below a the result is always b. The game seeds it from
// the clock; tests and the simulator seed it explicitly.
int32_t random(int32_t a, int32_t b);
void seedRandom(uint64_t seed);

}  // namespace tarvex

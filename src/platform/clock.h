#pragma once
#include <cstdint>

namespace tarvex::platform {

// The millisecond clock every timed rule of the game reads. It counts from an
// arbitrary start and wraps like a 32-bit counter; game code compares stamps by
// subtraction. The headless platform runs it on a virtual clock.
int32_t clockMs();

}  // namespace tarvex::platform

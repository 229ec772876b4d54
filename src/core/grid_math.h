#pragma once
#include <cstdint>

namespace tarvex {

// Element numbers come from track files and may be anything a 32-bit field
// holds. Sums and distances are worked out wide; a result stored back into a
// 32-bit field wraps as the field would.
inline int32_t wrap32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Distance between two squares (or heights), without overflow.
inline int64_t gap(int32_t a, int32_t b) {
    const int64_t difference = static_cast<int64_t>(a) - b;
    return difference < 0 ? -difference : difference;
}

// Milliseconds from a clock stamp to now; the clock wraps like a 32-bit counter.
inline int32_t msSince(int32_t clockNow, int32_t stamp) { return wrap32(static_cast<int64_t>(clockNow) - stamp); }

}  // namespace tarvex

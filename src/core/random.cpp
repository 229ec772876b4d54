#include "core/random.h"

#include <random>

namespace tarvex {
namespace {

std::mt19937_64& engine() {
    static std::mt19937_64 generator(1);
    return generator;
}

}  // namespace

void seedRandom(uint64_t seed) { engine().seed(seed); }

int32_t random(int32_t a, int32_t b) {
    if (b <= a) return b;
    // Drawn by hand rather than through std::uniform_int_distribution, whose
    // sequence may differ between standard libraries; a seed must replay the
    // same game everywhere.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1;
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t draw;
    do {
        draw = engine()();
    } while (draw >= limit);
    return static_cast<int32_t>(a + static_cast<int64_t>(draw % span));
}

}  // namespace tarvex

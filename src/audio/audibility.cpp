/*
 * Finds a sound's best margin over a background across both ears, counting only bands centred at
 * or below highestBandHz and sound levels above hearingFloorDb. The band count is worked out once,
 * on first call, and cached.
 */
#include "audio/audibility.h"

#include <algorithm>

#include "audio/loudness.h"

namespace tarvex::audio {

size_t heardBandCount() {
    static const size_t count = [] {
        const std::vector<double>& centres = thirdOctaveCentres();
        return size_t(std::count_if(centres.begin(), centres.end(), [](double c) { return c <= highestBandHz; }));
    }();
    return count;
}

double margin(const Ears& sound, const Ears& background) {
    double best = -200.0;
    // Only the first heardBandCount entries are read, so all four vectors need at least that many.
    for (size_t b = 0; b < heardBandCount(); ++b) {
        if (sound.left[b] > hearingFloorDb) best = std::max(best, sound.left[b] - background.left[b]);
        if (sound.right[b] > hearingFloorDb) best = std::max(best, sound.right[b] - background.right[b]);
    }
    return best;
}

}  // namespace tarvex::audio

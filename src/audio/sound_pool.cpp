// Placeholder until the sound pool lands: every play fails, nothing sounds.
#include "audio/sound_pool.h"

namespace tarvex {

int32_t createPool(int32_t pool, int32_t, float, float, float, int32_t) { return pool < 0 ? 0 : pool; }
int32_t playSound(int32_t, const std::string&, int32_t, int32_t, double, float, float, int32_t) { return -1; }
int32_t playPositioned(int32_t, const std::string&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                       int32_t, int32_t, double, float, float, float, double, int32_t, int32_t, int32_t,
                       int32_t, int32_t, int32_t) {
    return -1;
}
int32_t playPositionedFlat(int32_t, const std::string&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                           double, float, float, float, double, int32_t, int32_t, int32_t, int32_t) {
    return -1;
}
void updateListener(int32_t, int32_t, int32_t, int32_t, double) {}
int32_t setSoundParams(int32_t, int32_t, float, float, float) { return 0; }
int32_t setSoundBox(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t stopSound(int32_t, int32_t) { return 0; }
int32_t pauseSound(int32_t, int32_t) { return 0; }
int32_t resumeSound(int32_t, int32_t) { return 0; }
void pauseAll(int32_t) {}
void resumeAll(int32_t) {}
void rewindSound(int32_t, int32_t) {}
int32_t isSoundActive(int32_t, int32_t) { return 0; }
int32_t isSoundPlaying(int32_t, int32_t) { return 0; }
void clearPool(int32_t, int32_t) {}
SoundSourceInfo soundSourceInfo(int32_t, int32_t) { return {}; }

}  // namespace tarvex

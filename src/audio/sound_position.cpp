/*
 * Works out how the pool's listener hears a positioned source. distanceOf measures the grid steps
 * from the listener to the nearest point of the source's box, and beyondCutOff compares that
 * distance with the slot's cut-off. applyPosition finds the same nearest point and, when the
 * listener angle is above 0, turns it about the listener. It then derives pan, volume and pitch
 * from the offsets and hands them to applyLevels, which scales them for the sound device. Nothing
 * is stored here: each call reads the pool's listener and the slot's own fields.
 */
#include "audio/sound_position.h"

#include <cmath>
#include <cstdlib>

#include "core/numbers.h"

namespace tarvex {

namespace {

// Whole-number clamp of the box: the nearest coordinate to v in lo … hi.
int64_t nearestOnAxis(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// A box's ends on one axis. A track file may give any extents, so the sums
// are taken wide: a box reaching past the 32-bit grid is still one box.
int64_t lowEnd(int32_t at, int32_t below) { return static_cast<int64_t>(at) - below; }
int64_t highEnd(int32_t at, int32_t above) { return static_cast<int64_t>(at) + above; }

}  // namespace

int64_t distanceOf(const SoundSource& slot, int32_t lx, int32_t ly, int32_t lz) {
    if (slot.unpositioned == 1) return 0;
    // Each axis clamps the listener onto the box. For example, x=10 with left 2 and right 3 spans
    // 8…13, so a listener at x=5 meets it at 8 and adds 3 steps.
    const int64_t px = nearestOnAxis(lx, lowEnd(slot.x, slot.left), highEnd(slot.x, slot.right));
    const int64_t py = nearestOnAxis(ly, lowEnd(slot.y, slot.back), highEnd(slot.y, slot.front));
    const int64_t pz = nearestOnAxis(lz, lowEnd(slot.z, slot.down), highEnd(slot.z, slot.up));
    return std::llabs(px - lx) + std::llabs(py - ly) + std::llabs(pz - lz);
}

bool beyondCutOff(const SoundPool& pool, const SoundSource& slot) {
    // A cut-off of 0 or below turns the test off, and a source exactly at the cut-off distance
    // still counts as within it.
    return slot.cutOff >= 1 && distanceOf(slot, pool.listenerX, pool.listenerY, pool.listenerZ) > slot.cutOff;
}

void applyLevels(const SoundSource& slot, float pan, float volume, float pitch) {
    // Every value is multiplied by 100 before rounding, so pan 100 is sent as 10000, and a 44100
    // Hz file at pitch 50 is sent as 22050 Hz.
    platform::setSoundPan(slot.sound, roundEven(static_cast<double>(pan) * 100.0));
    platform::setSoundAttenuation(slot.sound, roundEven(static_cast<double>(volume) * 100.0));
    platform::setSoundFrequency(slot.sound, roundEven(slot.baseFrequency * static_cast<double>(pitch) / 100.0));
}

void applyPosition(const SoundPool& pool, const SoundSource& slot) {
    const double lx = pool.listenerX;
    const double ly = pool.listenerY;
    const double lz = pool.listenerZ;
    double sx = static_cast<double>(nearestOnAxis(pool.listenerX, lowEnd(slot.x, slot.left), highEnd(slot.x, slot.right)));
    double sy = static_cast<double>(nearestOnAxis(pool.listenerY, lowEnd(slot.y, slot.back), highEnd(slot.y, slot.front)));
    const double sz = static_cast<double>(nearestOnAxis(pool.listenerZ, lowEnd(slot.z, slot.down), highEnd(slot.z, slot.up)));
    const double a = pool.listenerAngle;
    // Only x and y are turned, about the listener's square; z and negative angles are left alone.
    if (a > 0) {
        const double dx = sx - lx;
        const double dy = sy - ly;
        sx = std::cos(a) * dx - std::sin(a) * dy + lx;
        sy = std::sin(a) * dx + std::cos(a) * dy + ly;
    }
    // The steps come from the slot's own copies, not the pool's. For example, with panStep 2 and
    // volumeStep 1.5, a source 4 squares to the right gets pan +8 and volume -6.
    float pan = slot.basePan;
    float volume = slot.baseVolume;
    float pitch = slot.pitch;
    if (sx < lx) {
        pan -= static_cast<float>(lx - sx) * slot.panStep;
        volume -= static_cast<float>(lx - sx) * slot.volumeStep;
    } else if (sx > lx) {
        pan += static_cast<float>(sx - lx) * slot.panStep;
        volume -= static_cast<float>(sx - lx) * slot.volumeStep;
    }
    if (sy < ly) {
        // The drop does not depend on distance: with pitchDrop 10, a source below on both y and z
        // goes from 100 to 80.
        pitch -= std::fabs(slot.pitchDrop);
        volume -= static_cast<float>(ly - sy) * slot.volumeStep;
    } else if (sy > ly) {
        volume -= static_cast<float>(sy - ly) * slot.volumeStep;
    }
    if (sz < lz) {
        pitch -= std::fabs(slot.pitchDrop);
        volume -= static_cast<float>(lz - sz) * slot.volumeStep;
    } else if (sz > lz) {
        volume -= static_cast<float>(sz - lz) * slot.volumeStep;
    }
    // Pan is held within -100…100 and volume is floored at -100 but has no ceiling. Pitch is held
    // at 1 or more, so the frequency sent stays positive.
    pan = pan < -100.0f ? -100.0f : pan > 100.0f ? 100.0f : pan;
    if (volume < -100.0f) volume = -100.0f;
    if (pitch < 1.0f) pitch = 1.0f;
    applyLevels(slot, pan, volume, pitch);
}

}  // namespace tarvex

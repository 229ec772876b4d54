#pragma once
#include <cstdint>

#include "audio/sound_pool.h"

// Where the pool's listener hears a positioned source from: the box's
// distance and the positional law. Used by the pool alone.
namespace tarvex {

// Grid steps from the listener to the nearest point of the box; 0 inside it,
// and for an unpositioned source.
int64_t distanceOf(const SoundSource& slot, int32_t lx, int32_t ly, int32_t lz);

bool beyondCutOff(const SoundPool& pool, const SoundSource& slot);

// Pan, volume and pitch (the pool's units) sent to the slot's sound object.
void applyLevels(const SoundSource& slot, float pan, float volume, float pitch);

// The positional law against the pool's listener: the box is heard at its
// nearest point; x offsets pan and quieten, y and z offsets quieten, and a
// source below the listener (on y, and again on z) sounds lower.
void applyPosition(const SoundPool& pool, const SoundSource& slot);

}  // namespace tarvex

#pragma once
#include <cstdint>
#include <string>

#include "audio/sound_pool.h"
#include "tracks/elements.h"

namespace tarvex {

// Where element sounds started during a race are heard from: the race bike's
// square, or the wreck while the bike lies crashed.
struct ListenerSquare {
    int32_t x = 0;
    int32_t y = 0;
};
ListenerSquare raceListener();

// A one-shot or looping sound of a track element at a single square, pool 0,
// volume 0.
int32_t playAtSquare(const std::string& name, ListenerSquare listener, int32_t x, int32_t y, int32_t loop,
                     int32_t pitch);

// A sound spread over the box from..to, heard from the listener's square.
struct BoxPlay {
    SoundGroup group = SoundGroup::Track;  // an element's sound, or a track's ambience
    GridSquare listener;
    GridSquare from;
    GridSquare to;
    int32_t pitch = 100;
    int32_t volume = 0;
    int32_t loop = 0;
    int32_t startOffset = -1;  // ms into the sound; -1 becomes a random 0..105 ms
};

// Plays a looping or one-shot sound on the race pool over the box. Returns
// the sound id.
int32_t placeBoxSound(const std::string& name, const BoxPlay& play);

// True when the element loop behind the handle must be started again. A loop
// that is live but silent (paused) is released first, so a restart never
// leaves two copies of one element's sound in the pool.
bool loopNeedsRestart(int32_t sound);

// The looping hums of boxes and barriers; started when the element is added
// and again when the track is restarted.
int32_t startBoxHum(const Box& box);
int32_t startBarrierHum(const Barrier& barrier, int32_t pitch);

}  // namespace tarvex

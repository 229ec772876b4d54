#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "audio/sound_device.h"

// The software mixer behind the sound device: the table of sound objects
// (voices) and the procedures that render them. The platform outputs call
// mixOutput (the audio thread, or a test asking for frames) and
// advanceVoices (the headless clock).
namespace tarvex::audio {

// One sound object. Positions are in frames of the audio's own rate, as 32.32
// fixed point so that stepping by a frequency ratio never drifts.
struct Voice {
    platform::SharedAudio audio;  // null: a free entry
    uint32_t generation = 1;
    platform::SoundState state = platform::SoundState::Stopped;
    bool loop = false;
    uint64_t position = 0;
    int32_t frequency = 0;
    int32_t pan = 0;          // hundredths of a dB
    int32_t attenuation = 0;     // hundredths of a dB as mixed: the object's own plus its trim
    int32_t ownAttenuation = 0;  // hundredths of a dB, as the pool set it (-10000 … 0)
    int32_t trim = 0;            // hundredths of a dB, the player's volume for its kind
    float gainLeft = 1.0f;    // pan and attenuation as linear gains
    float gainRight = 1.0f;
    std::string name;  // the sound's file name, for a listener's transcript
};

struct VoiceTable {
    std::mutex lock;
    std::vector<Voice> voices;
    std::vector<uint32_t> freeIndices;
};
VoiceTable& voiceTable();

// The linear gain of an attenuation in hundredths of a dB; -10000 and below
// are silence.
float gainOfHundredthsDb(int32_t hundredthsDb);
void updateGains(Voice& voice);

// Adds frames of one voice into out (interleaved stereo) and advances it; a
// one-shot that runs out stops and rewinds.
void mixVoice(Voice& voice, float* out, int frames);
// Advances a voice by a number of output frames without rendering it.
void advanceVoice(Voice& voice, int64_t frames);

// Renders frames of every playing voice into out (interleaved stereo,
// overwritten), through the output stage: a peak limiter that keeps every
// sample at or below outputCeiling (-1 dBFS), so a loud moment is turned down
// for a while instead of clipping. Takes the table's lock.
void mixOutput(float* out, int frames);
constexpr float outputCeiling = 0.8912509f;
// The same mix without the output stage (unbounded), for measurements of what
// the limiter has to catch.
void mixVoicesUnlimited(float* out, int frames);

// Runs every playing voice on by a number of output frames without rendering.
void advanceVoices(int64_t frames);

// Releases every sound object and resets the output stage (tests start from a
// silent device).
void releaseAllSounds();
int playingVoiceCount();

}  // namespace tarvex::audio

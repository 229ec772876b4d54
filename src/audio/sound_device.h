#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The sound device: sound objects made from audio file images in memory, mixed
// in software and sent to the output of the platform (the audio device of the
// real game, on-demand rendering for tests). The shape follows what the sound
// pool expects of a hardware sound buffer: play once or looped, stop, pause,
// resume, state, position, frequency, pan and attenuation.
//
// The output may mix on a thread of its own; every call below is serialised
// with it (and with the others), so any thread may make them.
namespace tarvex::platform {

// Decoded audio: 16-bit samples, one or two channels interleaved, at the
// file's own rate. Immutable once made, so any number of sound objects share
// one decoding.
struct DecodedAudio {
    int channels = 1;
    int sampleRate = 0;
    size_t frames = 0;
    std::vector<int16_t> samples;  // frames × channels
};
using SharedAudio = std::shared_ptr<const DecodedAudio>;

// Decodes a file image (FLAC, Ogg Vorbis or RIFF WAVE, recognised from its
// bytes). Null when the bytes are not a playable audio file. No device state
// is touched, so decoding never holds up the mixer.
SharedAudio decodeAudio(const uint8_t* bytes, size_t size);
// Wraps samples that are already decoded (synthesised speech, tones).
SharedAudio audioFromSamples(std::vector<int16_t> samples, int channels, int sampleRate);

// A sound object handle; 0 is no object. A released object's handle stays
// invalid for good, so a stale handle is safe to pass to any call.
using SoundHandle = uint64_t;

enum class SoundState { Stopped, Playing, Paused };

// A new object: stopped at position 0, centred, full volume, at the audio's
// own rate. 0 when audio is null.
SoundHandle createSound(const SharedAudio& audio);
SoundHandle createSoundFromImage(const uint8_t* bytes, size_t size);
void releaseSound(SoundHandle sound);
// The name a transcript of what is heard gives the object (its file name).
void nameSoundObject(SoundHandle sound, const std::string& name);
bool soundValid(SoundHandle sound);

// Starts (or goes on) from the current position; a one-shot that reaches its
// end stops and rewinds to 0, a looped object wraps without a gap.
bool playSoundObject(SoundHandle sound, bool loop);
// Halts and rewinds to 0.
bool stopSoundObject(SoundHandle sound);
// Halts a playing object keeping its position; resume goes on from there.
bool pauseSoundObject(SoundHandle sound);
bool resumeSoundObject(SoundHandle sound);
SoundState soundState(SoundHandle sound);  // Stopped for an invalid handle

// Position in milliseconds of the file's own rate; a position at or past the
// end is rejected.
bool setSoundPositionMs(SoundHandle sound, double ms);
double soundPositionMs(SoundHandle sound);

// Frequency in Hz, 100 … 200000; anything else is rejected and changes
// nothing. The frequency of an invalid handle is 0.
int32_t soundFrequency(SoundHandle sound);
bool setSoundFrequency(SoundHandle sound, int32_t hz);

// Pan in hundredths of a dB, -10000 (left) … 10000 (right): the opposite
// channel is attenuated by that amount. Attenuation in hundredths of a dB,
// -10000 … 0. Values outside those ranges are rejected and change nothing;
// -10000 is silence.
bool setSoundPan(SoundHandle sound, int32_t hundredthsDb);
bool setSoundAttenuation(SoundHandle sound, int32_t hundredthsDb);
int32_t soundPan(SoundHandle sound);
int32_t soundAttenuation(SoundHandle sound);
// A trim in hundredths of a dB added to the attenuation, -10000 … 600: the
// player's volume for the kind of sound (a sum of -10000 or less is silence).
// Other values are rejected and change nothing; a new object's trim is 0.
bool setSoundTrim(SoundHandle sound, int32_t hundredthsDb);

// The mixer's output format.
constexpr int mixRate = 48000;
constexpr int mixChannels = 2;

// Opens the platform's audio output (start-up) and says on standard error
// through what and at what period size (platform/output_period.h). Without
// an audio device the game runs silently and says so once there.
void openAudioOutput();
void closeAudioOutput();

}  // namespace tarvex::platform

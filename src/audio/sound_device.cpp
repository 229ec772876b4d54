// The sound device's object calls over the mixer's voice table. Each call
// holds the table's lock only for the few field changes it makes; decoding
// and freeing of audio happen outside it.
#include <cmath>

#include "audio/mixer.h"
#include "audio/sound_device.h"

namespace tarvex::platform {

namespace {

using audio::Voice;
using audio::voiceTable;

// The frequency range that setSoundFrequency accepts. It is checked before the lock is taken, so
// an out-of-range value never touches the voice table.
constexpr int32_t minFrequency = 100;
constexpr int32_t maxFrequency = 200000;

// The generation goes in the high 32 bits and the table index in the low 32. For example, index 3
// at generation 2 gives 0x0000000200000003.
SoundHandle handleOf(uint32_t index, uint32_t generation) {
    return (static_cast<SoundHandle>(generation) << 32) | index;
}

// The voice behind a handle, or null; the caller holds the table's lock.
Voice* voiceOf(SoundHandle sound) {
    auto& voices = voiceTable().voices;
    // Only the low half picks the slot. The generation comparison below rejects handles issued
    // before the slot was last released.
    const uint64_t index = sound & 0xffffffffu;
    if (sound == 0 || index >= voices.size()) return nullptr;
    Voice& voice = voices[index];
    // A released slot has null audio, so a handle to a freed slot fails here even before its index
    // is reused.
    if (!voice.audio || voice.generation != static_cast<uint32_t>(sound >> 32)) return nullptr;
    return &voice;
}

// Runs change on the voice behind the handle under the lock; false when the
// handle is not valid or the change refuses.
template <typename Change>
bool withVoice(SoundHandle sound, Change change) {
    // The lock spans both the lookup and the change, so the mixer never sees a voice between them.
    // The && skips change entirely for an invalid handle.
    std::lock_guard guard(voiceTable().lock);
    Voice* voice = voiceOf(sound);
    return voice != nullptr && change(*voice);
}

// This is the read-only counterpart of withVoice: it returns read's result, or the fallback for an
// invalid handle. The fallback also fixes the return type.
template <typename Read, typename Value>
Value readVoice(SoundHandle sound, Read read, Value fallback) {
    std::lock_guard guard(voiceTable().lock);
    const Voice* voice = voiceOf(sound);
    return voice != nullptr ? read(*voice) : fallback;
}

// Pan and attenuation: a level in hundredths of a dB within its range.
bool setLevel(SoundHandle sound, int32_t hundredthsDb, int32_t lowest, int32_t highest, int32_t Voice::*level) {
    // The range is checked before locking, so a rejected value leaves the voice as it was. level
    // selects which field is set, and updateGains recomputes the voice's gains from its levels
    // while still under the lock.
    if (hundredthsDb < lowest || hundredthsDb > highest) return false;
    return withVoice(sound, [&](Voice& voice) {
        voice.*level = hundredthsDb;
        audio::updateGains(voice);
        return true;
    });
}

}  // namespace

SoundHandle createSound(const SharedAudio& audio) {
    // Null audio or audio with no frames makes no object, and the caller gets 0.
    if (!audio || audio->frames == 0) return 0;
    audio::VoiceTable& table = voiceTable();
    std::lock_guard guard(table.lock);
    uint32_t index;
    // Freed indices are reused last-in first-out. The table grows only when none is free.
    if (!table.freeIndices.empty()) {
        index = table.freeIndices.back();
        table.freeIndices.pop_back();
    } else {
        index = static_cast<uint32_t>(table.voices.size());
        table.voices.emplace_back();
    }
    Voice& voice = table.voices[index];
    // The slot's generation survives the reset, and releaseSound has already raised it. The new
    // handle therefore differs from every handle an earlier occupant had.
    const uint32_t generation = voice.generation;
    // The voice starts at the file's own rate. Every other field takes Voice's defaults.
    voice = Voice{.audio = audio, .generation = generation, .frequency = audio->sampleRate};
    audio::updateGains(voice);
    return handleOf(index, generation);
}

SoundHandle createSoundFromImage(const uint8_t* bytes, size_t size) { return createSound(decodeAudio(bytes, size)); }

void releaseSound(SoundHandle sound) {
    // released is declared before the guard, so it is destroyed after the unlock. Any freeing of
    // the decoded buffer therefore happens outside the lock.
    SharedAudio released;  // the last reference may free a large buffer: outside the lock
    audio::VoiceTable& table = voiceTable();
    std::lock_guard guard(table.lock);
    Voice* voice = voiceOf(sound);
    if (voice == nullptr) return;
    released = std::move(voice->audio);
    *voice = Voice{.generation = voice->generation + 1};
    // The slot's index goes to the free list for createSound to reuse.
    table.freeIndices.push_back(static_cast<uint32_t>(sound & 0xffffffffu));
}

void nameSoundObject(SoundHandle sound, const std::string& name) {
    withVoice(sound, [&name](Voice& voice) {
        voice.name = name;
        return true;
    });
}

bool soundValid(SoundHandle sound) {
    // The reader ignores the voice: the result is true exactly when voiceOf resolves the handle.
    return readVoice(sound, [](const Voice&) { return true; }, false);
}

bool playSoundObject(SoundHandle sound, bool loop) {
    // Playback continues from the current position. The loop flag is replaced on every call.
    return withVoice(sound, [loop](Voice& voice) {
        voice.loop = loop;
        voice.state = SoundState::Playing;
        return true;
    });
}

bool stopSoundObject(SoundHandle sound) {
    return withVoice(sound, [](Voice& voice) {
        voice.state = SoundState::Stopped;
        voice.position = 0;
        return true;
    });
}

bool pauseSoundObject(SoundHandle sound) {
    return withVoice(sound, [](Voice& voice) {
        // This refuses a stopped or already paused object, returning false.
        if (voice.state != SoundState::Playing) return false;
        voice.state = SoundState::Paused;
        return true;
    });
}

bool resumeSoundObject(SoundHandle sound) {
    return withVoice(sound, [](Voice& voice) {
        // Only a paused object resumes. A stopped one returns false, and the pool then falls back
        // to a play.
        if (voice.state != SoundState::Paused) return false;
        voice.state = SoundState::Playing;
        return true;
    });
}

SoundState soundState(SoundHandle sound) {
    return readVoice(sound, [](const Voice& voice) { return voice.state; }, SoundState::Stopped);
}

bool setSoundPositionMs(SoundHandle sound, double ms) {
    return withVoice(sound, [ms](Voice& voice) {
        // Positions are 32.32 fixed-point frames at the file's rate. For example, 1500 ms at 44100
        // Hz gives frame 66150, stored as 66150 << 32. The !(frame >= 0) test also rejects NaN.
        const double frame = std::floor(ms * voice.audio->sampleRate / 1000.0);
        if (!(frame >= 0.0) || frame >= static_cast<double>(voice.audio->frames)) return false;
        voice.position = static_cast<uint64_t>(frame) << 32;
        return true;
    });
}

double soundPositionMs(SoundHandle sound) {
    return readVoice(
        sound,
        [](const Voice& voice) {
            // This inverts the stored position: 66150 << 32 divided by 2^32 is 66150 frames, which
            // at 44100 Hz is 1500 ms. The file's rate is used, not the voice's frequency.
            return static_cast<double>(voice.position) / 4294967296.0 * 1000.0 / voice.audio->sampleRate;
        },
        0.0);
}

int32_t soundFrequency(SoundHandle sound) {
    return readVoice(sound, [](const Voice& voice) { return voice.frequency; }, 0);
}

bool setSoundFrequency(SoundHandle sound, int32_t hz) {
    if (hz < minFrequency || hz > maxFrequency) return false;
    return withVoice(sound, [hz](Voice& voice) {
        voice.frequency = hz;
        return true;
    });
}

// Pan may run from -10000 to 10000, attenuation from -10000 to 0, and trim from -10000 to 600.
bool setSoundPan(SoundHandle sound, int32_t hundredthsDb) {
    return setLevel(sound, hundredthsDb, -10000, 10000, &Voice::pan);
}

bool setSoundAttenuation(SoundHandle sound, int32_t hundredthsDb) {
    return setLevel(sound, hundredthsDb, -10000, 0, &Voice::ownAttenuation);
}

bool setSoundTrim(SoundHandle sound, int32_t hundredthsDb) {
    return setLevel(sound, hundredthsDb, -10000, 600, &Voice::trim);
}

// An invalid handle reads as 0, the same value as a centred or unattenuated object.
int32_t soundPan(SoundHandle sound) {
    return readVoice(sound, [](const Voice& voice) { return voice.pan; }, 0);
}

int32_t soundAttenuation(SoundHandle sound) {
    return readVoice(sound, [](const Voice& voice) { return voice.ownAttenuation; }, 0);
}

}  // namespace tarvex::platform

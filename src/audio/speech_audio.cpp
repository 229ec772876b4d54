// Synthesised speech plays as one sound object of the sound device; a new
// utterance or a silence request releases the one before at once.
#include "audio/speech_audio.h"

#include <mutex>

#include "audio/sound_device.h"

namespace tarvex::platform {

namespace {
std::mutex speechLock;
SoundHandle speechSound = 0;
}  // namespace

void playSpeechSamples(const std::vector<int16_t>& monoSamples, int sampleRate) {
    const SoundHandle sound = createSound(audioFromSamples(monoSamples, 1, sampleRate));
    std::lock_guard guard(speechLock);
    releaseSound(speechSound);
    speechSound = sound;
    playSoundObject(speechSound, false);
}

bool speechSamplesPlaying() {
    std::lock_guard guard(speechLock);
    return soundState(speechSound) == SoundState::Playing;
}

void stopSpeechSamples() {
    std::lock_guard guard(speechLock);
    releaseSound(speechSound);
    speechSound = 0;
}

}  // namespace tarvex::platform

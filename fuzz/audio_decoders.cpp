// Fuzz target: any bytes as a sound file image (FLAC, Ogg Vorbis or RIFF
// WAVE, told apart by their bytes) made into a sound object of the sound
// device, then played looped and mixed at a rate, pan and position the first
// bytes choose, as the sound pool would.
#include <cstddef>
#include <cstdint>

#include "platform/headless/headless_audio.h"
#include "audio/sound_device.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    headless::resetAudio();
    const platform::SoundHandle sound = platform::createSoundFromImage(data, size);
    if (sound == 0) return 0;
    const uint8_t a = size > 4 ? data[4] : 0;
    const uint8_t b = size > 5 ? data[5] : 0;
    platform::setSoundFrequency(sound, 100 + a * 780);
    platform::setSoundPan(sound, (b - 128) * 78);
    platform::setSoundAttenuation(sound, -(a * 39));
    platform::playSoundObject(sound, true);
    headless::renderAudio(2048);
    platform::setSoundPositionMs(sound, platform::soundPositionMs(sound) + b * 3.0);
    headless::renderAudio(512);
    platform::pauseSoundObject(sound);
    platform::resumeSoundObject(sound);
    platform::stopSoundObject(sound);
    platform::playSoundObject(sound, false);
    headless::renderAudio(4096);
    platform::releaseSound(sound);
    return 0;
}

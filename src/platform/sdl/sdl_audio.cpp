// The real output: SDL's audio thread pulls the mix at 48000 Hz stereo in
// small buffers, so a key press is heard within about ten milliseconds.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

#include "audio/mixer.h"
#include "audio/sound_device.h"
#include "platform/dialogs.h"

namespace tarvex::platform {

namespace {

constexpr int bufferFrames = 512;

SDL_AudioDeviceID outputDevice = 0;
bool outputTried = false;

void SDLCALL feedOutput(void*, Uint8* stream, int length) {
    audio::mixOutput(reinterpret_cast<float*>(stream),
                     length / static_cast<int>(sizeof(float) * mixChannels));
}

// Beeps are sound objects like any other; each is released by the next beep
// once it has finished, so a run of beeps leaves at most one behind.
std::mutex beepLock;
std::vector<SoundHandle> beeps;

}  // namespace

void openAudioOutput() {
    if (outputTried) return;
    outputTried = true;
    SDL_AudioSpec wanted{};
    wanted.freq = mixRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = mixChannels;
    wanted.samples = bufferFrames;
    wanted.callback = feedOutput;
    SDL_AudioSpec obtained{};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        // No changes allowed: SDL converts to whatever the hardware takes.
        outputDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    }
    if (outputDevice == 0) {
        std::fprintf(stderr, "tarvex: no audio device (%s); the game runs silently.\n", SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(outputDevice, 0);
}

void closeAudioOutput() {
    if (outputDevice != 0) {
        SDL_CloseAudioDevice(outputDevice);
        outputDevice = 0;
    }
}

void beep(int hz, int ms) {
    if (hz < 20 || hz > 20000 || ms <= 0) return;
    const int frames = static_cast<int>(static_cast<int64_t>(ms) * mixRate / 1000);
    const int fade = std::min(frames / 2, mixRate / 200);  // 5 ms ramps keep the edges from clicking
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const double edge = std::min({1.0, (i + 1.0) / (fade + 1.0), (frames - i) / (fade + 1.0)});
        samples[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround(12000.0 * edge * std::sin(2.0 * M_PI * hz * i / mixRate)));
    }
    const SoundHandle tone = createSound(audioFromSamples(std::move(samples), 1, mixRate));
    std::lock_guard guard(beepLock);
    std::erase_if(beeps, [](SoundHandle old) {
        if (soundState(old) == SoundState::Playing) return false;
        releaseSound(old);
        return true;
    });
    if (tone != 0 && playSoundObject(tone, false)) beeps.push_back(tone);
}

}  // namespace tarvex::platform

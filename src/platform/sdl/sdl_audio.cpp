// The real output: SDL's audio thread pulls the mix at 48000 Hz stereo in
// periods of 256 frames (5.3 ms) where the machine keeps up, so a key press is
// heard within a few milliseconds; see output_period.h for the steps up.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "platform/dialogs.h"
#include "platform/output_period.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sound_device.h"

namespace tarvex::platform {

namespace {

SDL_AudioDeviceID outputDevice = 0;
bool outputTried = false;
std::string backendInUse;
PeriodOpening periodInUse;
PeriodStart firstStart = PeriodStart::Smallest;
bool keptPeriodSaid = false;
// The disk and dummy drivers are no devices: they keep no time to run dry against.
bool watchingUnderruns = false;

// Touched only by the audio thread while the device runs.
UnderrunWatch underrunWatch;
std::atomic<bool> underrunsRepeated{false};

int64_t steadyMicros() {
    static const double microsPerCount = 1e6 / static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<int64_t>(static_cast<double>(SDL_GetPerformanceCounter()) * microsPerCount);
}

void SDLCALL feedOutput(void*, Uint8* stream, int length) {
    const int frames = length / static_cast<int>(sizeof(float) * mixChannels);
    if (watchingUnderruns && noteCallback(underrunWatch, steadyMicros(), frames)) underrunsRepeated = true;
    audio::mixOutput(reinterpret_cast<float*>(stream), frames);
}

// Beeps are sound objects like any other; each is released by the next beep
// once it has finished, so a run of beeps leaves at most one behind.
std::mutex beepLock;
std::vector<SoundHandle> beeps;

// The frames the device granted for a period size, 0 when it refused.
int openDevice(int frames) {
    SDL_AudioSpec wanted{};
    wanted.freq = mixRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = mixChannels;
    wanted.samples = static_cast<Uint16>(frames);
    wanted.callback = feedOutput;
    SDL_AudioSpec obtained{};
    // The mixer renders any length, so the device may pick a period that
    // suits it; rate, format and channels SDL converts when it must.
    outputDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    return outputDevice == 0 ? 0 : obtained.samples;
}

void startOutput(PeriodStart start, int previousFrames) {
    underrunWatch = UnderrunWatch{};
    underrunsRepeated = false;
    std::fprintf(stderr, "%s\n", periodLine(backendInUse, periodInUse, start, previousFrames).c_str());
    SDL_PauseAudioDevice(outputDevice, 0);
}

}  // namespace

void openAudioOutput() {
    if (outputTried) return;
    outputTried = true;
    const PeriodPlan plan = planPeriod(std::getenv(periodVariable));
    if (!plan.complaint.empty()) std::fprintf(stderr, "%s\n", plan.complaint.c_str());
    firstStart = plan.start;
    std::vector<std::string> known;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) known.emplace_back(SDL_GetAudioDriver(i));
    for (const std::string& backend : backendOrder(known, SDL_getenv("SDL_AUDIODRIVER"))) {
        // Overriding, or an empty SDL_AUDIODRIVER in the environment would
        // win; without a name, the environment's choice or SDL's own order.
        if (!backend.empty()) {
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, backend.c_str(), SDL_HINT_OVERRIDE);
        } else {
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) continue;
        periodInUse = openAtPeriod(plan.frames, openDevice);
        if (periodInUse.granted > 0) {
            backendInUse = SDL_GetCurrentAudioDriver();
            watchingUnderruns = backendInUse != "disk" && backendInUse != "dummy";
            startOutput(plan.start, 0);
            return;
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::fprintf(stderr, "tarvex: no audio device (%s); the game runs silently.\n", SDL_GetError());
}

void closeAudioOutput() {
    if (outputDevice != 0) {
        SDL_CloseAudioDevice(outputDevice);
        outputDevice = 0;
    }
}

namespace sdl {

void keepSoundFlowing() {
    if (outputDevice == 0 || !underrunsRepeated.exchange(false)) return;
    const int previous = std::max(periodInUse.asked, periodInUse.granted);
    const int larger = periodAfterUnderruns(periodInUse, firstStart);
    if (larger == 0) {
        if (firstStart == PeriodStart::Requested && !keptPeriodSaid) {
            std::fprintf(stderr, "%s\n", keptPeriodLine(previous).c_str());
        }
        keptPeriodSaid = true;
        return;  // the game plays on as it can
    }
    // Closing waits for the audio thread to finish its callback.
    SDL_CloseAudioDevice(outputDevice);
    periodInUse = openAtPeriod(larger, openDevice);
    if (periodInUse.granted == 0) {
        std::fprintf(stderr, "tarvex: the audio device could not be opened again (%s); the game runs silently.\n",
                     SDL_GetError());
        return;
    }
    startOutput(PeriodStart::Underruns, previous);
}

}  // namespace sdl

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

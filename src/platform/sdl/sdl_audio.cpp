// The real output: the mix at 48000 Hz stereo in periods of 128 frames
// (2.7 ms) where the machine keeps up, so a key press is heard within a few
// milliseconds; see output_period.h for the steps up and back down. It goes
// through the game's own PipeWire stream where a PipeWire server plays, else
// through one of SDL's backends.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "audio/output_period.h"
#include "audio/sound_device.h"
#include "platform/dialogs.h"
#include "platform/sdl/audio_output.h"
#include "platform/sdl/sdl_internal.h"

namespace tarvex::platform {

namespace {

bool outputTried = false;
SDL_AudioDeviceID outputDevice = 0;  // through SDL
bool ownPipeWireInUse = false;       // through the game's own stream
PeriodSteering steering;
// The disk and dummy drivers are no devices: they keep no time to run dry against.
bool watchingUnderruns = false;

// Touched only by the audio thread while the output runs.
UnderrunWatch underrunWatch;
// The worst underrun since the main thread last looked.
std::atomic<int> underrunsSeen{static_cast<int>(Underrun::None)};

int64_t steadyMicros() {
    static const double microsPerCount = 1e6 / static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<int64_t>(static_cast<double>(SDL_GetPerformanceCounter()) * microsPerCount);
}

void SDLCALL feedOutput(void*, Uint8* stream, int length) {
    sdl::feedMix(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float) * mixChannels));
}

// Beeps are sound objects like any other; each is released by the next beep
// once it has finished, so a run of beeps leaves at most one behind.
std::mutex beepLock;
std::vector<SoundHandle> beeps;

// The frames the device granted for a period size, 0 when it refused.
int openDevice(int frames, SDL_AudioDeviceID& device) {
    SDL_AudioSpec wanted{};
    wanted.freq = mixRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = mixChannels;
    wanted.samples = static_cast<Uint16>(frames);
    wanted.callback = feedOutput;
    SDL_AudioSpec obtained{};
    // The mixer renders any length, so the device may pick a period that
    // suits it; rate, format and channels SDL converts when it must.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    return device == 0 ? 0 : obtained.samples;
}

// Set once a backend did not open in time: its open still waits inside SDL,
// whose audio can then be neither used nor shut down for the rest of the run.
bool sdlAudioStuck = false;

// One backend's opening, shared by the main thread and the worker that opens.
struct BackendOpening {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;  // the main thread stopped waiting
    PeriodOpening period;
    SDL_AudioDeviceID device = 0;
    std::string driver;
    std::string error;  // SDL's error text is kept per thread
};

// What the worker that opens a backend is given; it owns it.
struct BackendWork {
    std::shared_ptr<BackendOpening> opening;
    std::string backend;
    int frames;
};

// The worker: SDL's audio through the backend ("" for SDL's own choice) at
// the first size from frames up that it takes. An SDL thread, as SDL keeps
// per-thread state (its error text) that it frees only for threads it made.
int SDLCALL openBackendOnWorker(void* data) {
    const std::unique_ptr<BackendWork> work(static_cast<BackendWork*>(data));
    // Overriding, or an empty SDL_AUDIODRIVER in the environment would
    // win; without a name, the environment's choice or SDL's own order.
    if (!work->backend.empty()) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, work->backend.c_str(), SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    PeriodOpening period;
    SDL_AudioDeviceID device = 0;
    std::string driver;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        period = openAtPeriod(work->frames, [&device](int size) { return openDevice(size, device); });
        if (period.granted > 0) {
            driver = SDL_GetCurrentAudioDriver();
        } else {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    BackendOpening& opening = *work->opening;
    std::lock_guard guard(opening.lock);
    // Too late: the game went on without sound and no longer touches SDL's
    // audio; a device opened now stays paused.
    if (opening.abandoned) return 0;
    opening.period = period;
    opening.device = device;
    opening.driver = driver;
    opening.error = SDL_GetError();
    opening.done = true;
    opening.finished.notify_one();
    return 0;
}

// Opens SDL's audio through backend on a worker, answering the driver's name
// ("" when none opened); the main thread stops waiting after outputOpenLimit.
std::string openBackendWithin(const std::string& backend, int frames, PeriodOpening& period) {
    auto opening = std::make_shared<BackendOpening>();
    auto* work = new BackendWork{opening, backend, frames};
    SDL_Thread* thread = SDL_CreateThread(openBackendOnWorker, "tarvex-open-sound", work);
    if (thread == nullptr) {
        delete work;
        return "";
    }
    SDL_DetachThread(thread);
    std::unique_lock guard(opening->lock);
    if (!opening->finished.wait_for(guard, sdl::outputOpenLimit, [&opening] { return opening->done; })) {
        opening->abandoned = true;
        sdlAudioStuck = true;
        const char* named = SDL_getenv("SDL_AUDIODRIVER");
        const std::string name = !backend.empty()                      ? backend
                                 : named != nullptr && *named != '\0' ? named
                                                                       : "SDL's default";
        std::fprintf(stderr, "tarvex: the sound output through %s did not open within %lld ms; giving it up.\n",
                     name.c_str(), static_cast<long long>(sdl::outputOpenLimit.count()));
        return "";
    }
    period = opening->period;
    outputDevice = opening->device;
    if (opening->driver.empty()) SDL_SetError("%s", opening->error.c_str());
    return opening->driver;
}

// The output in use, opened again at another size, closed and started.
int reopenOutput(int frames) {
    if (ownPipeWireInUse) return sdl::openPipeWire(frames);
    return openDevice(frames, outputDevice);
}

void closeOutput() {
    if (ownPipeWireInUse) {
        sdl::closePipeWire();
    } else if (outputDevice != 0) {
        // Closing waits for the audio thread to finish its callback.
        SDL_CloseAudioDevice(outputDevice);
        outputDevice = 0;
    }
}

void startOutput(const std::string& line) {
    underrunWatch = UnderrunWatch{};
    underrunsSeen = static_cast<int>(Underrun::None);
    std::fprintf(stderr, "%s\n", line.c_str());
    if (ownPipeWireInUse) {
        sdl::startPipeWire();
    } else {
        SDL_PauseAudioDevice(outputDevice, 0);
    }
}

// Opens one backend of the order; false when it did not open.
bool openBackend(const std::string& backend, const PeriodPlan& plan) {
    PeriodOpening period;
    std::string driver;
    if (backend == ownPipeWire) {
        period = openAtPeriod(plan.frames, sdl::openPipeWire);
        ownPipeWireInUse = period.granted > 0;
        driver = backend;
    } else if (backend == "pipewire" && sdl::pipeWireServerUnusable()) {
        return false;  // the server that just failed the game's own stream would hold SDL's for ever
    } else {
        driver = openBackendWithin(backend, plan.frames, period);
    }
    if (period.granted == 0) return false;
    watchingUnderruns = driver != "disk" && driver != "dummy";
    startOutput(noteFirstOpening(steering, driver, plan.start, period, steadyMicros()));
    return true;
}

}  // namespace

void openAudioOutput() {
    if (outputTried) return;
    outputTried = true;
    const PeriodPlan plan = planPeriod(std::getenv(periodVariable));
    if (!plan.complaint.empty()) std::fprintf(stderr, "%s\n", plan.complaint.c_str());
    std::vector<std::string> known;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) known.emplace_back(SDL_GetAudioDriver(i));
    for (const std::string& backend : backendOrder(known, SDL_getenv("SDL_AUDIODRIVER"))) {
        if (openBackend(backend, plan)) return;
        // A backend stuck in its open leaves SDL unable to try another.
        if (sdlAudioStuck) break;
    }
    std::fprintf(stderr, "tarvex: no audio device (%s); the game runs silently.\n",
                 sdlAudioStuck ? "none opened in time" : SDL_GetError());
}

void closeAudioOutput() { closeOutput(); }

namespace sdl {

void feedMix(float* out, int frames) {
    if (watchingUnderruns) {
        const Underrun underrun = noteCallback(underrunWatch, steadyMicros(), frames);
        // Keep the worst until the main thread looks.
        int seen = underrunsSeen.load();
        while (static_cast<int>(underrun) > seen &&
               !underrunsSeen.compare_exchange_weak(seen, static_cast<int>(underrun))) {
        }
    }
    audio::mixOutput(out, frames);
}

bool releaseAudio() {
    if (sdlAudioStuck) return false;
    closeOutput();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
}

void keepSoundFlowing() {
    if (steering.inUse.granted == 0) return;
    const auto underrun = static_cast<Underrun>(underrunsSeen.exchange(static_cast<int>(Underrun::None)));
    std::string said;
    const PeriodMove move = nextPeriodMove(steering, underrun, steadyMicros(), said);
    if (!said.empty()) std::fprintf(stderr, "%s\n", said.c_str());
    if (move.frames == 0) return;  // the game plays on as it can
    closeOutput();
    const std::string line = noteReopening(steering, move, openAtPeriod(move.frames, reopenOutput), steadyMicros());
    if (line.empty()) {
        std::fprintf(stderr, "tarvex: the audio device could not be opened again (%s); the game runs silently.\n",
                     ownPipeWireInUse ? "PipeWire" : SDL_GetError());
        return;
    }
    startOutput(line);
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

// Speech on Linux: speech-dispatcher when its server answers (screen readers
// speak through it), otherwise the espeak-ng synthesiser rendering into
// memory for the game's own sound device, otherwise silence. Both libraries
// are loaded at run time, so the game starts without either.
//
// Each backend runs on a worker thread of its own: a speech server that hangs
// or a long text being synthesised never holds up the game. The main thread
// only posts the newest request; older ones that were not yet carried out are
// dropped, as every output interrupts the previous one anyway.
#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/speech_audio.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/speech.h"

namespace tarvex::platform {
namespace {

// The few declarations of libspeechd and libespeak-ng the game uses, so the
// build does not need their development headers.
struct SpdConnection;
using SpdOpen2 = SpdConnection* (*)(const char*, const char*, const char*, int mode, void* address, int autospawn,
                                    char** error);
using SpdSay = int (*)(SpdConnection*, int priority, const char* text);
using SpdCancel = int (*)(SpdConnection*);
using SpdClose = void (*)(SpdConnection*);
constexpr int spdModeSingle = 0;
constexpr int spdPriorityText = 3;

using EspeakCallback = int (*)(short* samples, int count, void* events);
using EspeakInitialize = int (*)(int output, int bufferMs, const char* path, int options);
using EspeakSetSynthCallback = void (*)(EspeakCallback);
using EspeakSynth = int (*)(const void* text, size_t size, unsigned position, int positionType, unsigned endPosition,
                            unsigned flags, unsigned* uniqueId, void* userData);
using EspeakSetParameter = int (*)(int parameter, int value, int relative);
constexpr int espeakOutputSynchronous = 2;
constexpr int espeakPositionCharacter = 1;
constexpr int espeakCharsUtf8 = 1;
constexpr int espeakParameterRate = 1;
constexpr int speakingRateWordsPerMinute = 220;

// How long start-up waits for the speech server before speaking through the
// synthesiser instead; speech-dispatcher may first have to start its server.
constexpr auto serverAnswerLimit = std::chrono::milliseconds(3000);

enum class Backend { None, Dispatcher, Synthesizer };

// The state the main thread and a worker share, under one lock.
struct Channel {
    std::mutex lock;
    std::condition_variable wake;
    uint64_t generation = 0;  // bumped by every silence and output
    bool cancelPending = false;
    bool textPending = false;
    std::string text;
    bool failed = false;      // the backend stopped working
    bool stop = false;
    // Dispatcher start-up.
    bool connectDone = false;
    bool abandoned = false;   // start-up gave up waiting; the worker closes up
    // Synthesiser results, for the main thread to play.
    bool samplesReady = false;
    uint64_t samplesGeneration = 0;
    std::vector<int16_t> samples;
};

struct Speech {
    bool loaded = false;
    bool allowSynthesizer = false;
    Backend backend = Backend::None;
    bool reportedNoServer = false;
    bool reportedNoSynthesizer = false;
    int sampleRate = 0;
    Channel* channel = nullptr;  // never freed: a stuck worker may still hold it
};

Speech speech;

struct DispatcherApi {
    SpdOpen2 open2 = nullptr;
    SpdSay say = nullptr;
    SpdCancel cancel = nullptr;
    SpdClose close = nullptr;
};

struct SynthesizerApi {
    EspeakInitialize initialize = nullptr;
    EspeakSetSynthCallback setCallback = nullptr;
    EspeakSynth synth = nullptr;
    EspeakSetParameter setParameter = nullptr;
};

void reportNoServer(const char* why) {
    if (speech.reportedNoServer) return;
    speech.reportedNoServer = true;
    std::fprintf(stderr, "tarvex: no speech server (speech-dispatcher): %s\n", why);
}

void reportNoSynthesizer(const char* why) {
    if (speech.reportedNoSynthesizer) return;
    speech.reportedNoSynthesizer = true;
    std::fprintf(stderr, "tarvex: no speech synthesiser (espeak-ng): %s; the game is silent\n", why);
}

template <typename Function>
bool findSymbol(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Waits for the next request; false when the worker is to stop.
bool nextRequest(Channel& channel, bool& cancel, bool& hasText, std::string& text, uint64_t& generation) {
    std::unique_lock guard(channel.lock);
    channel.wake.wait(guard, [&] { return channel.stop || channel.cancelPending || channel.textPending; });
    if (channel.stop) return false;
    cancel = channel.cancelPending;
    hasText = channel.textPending;
    text = std::move(channel.text);
    generation = channel.generation;
    channel.cancelPending = channel.textPending = false;
    channel.text.clear();
    return true;
}

void dispatcherWorker(Channel* channel, DispatcherApi api) {
    char* error = nullptr;
    SpdConnection* connection = api.open2("tarvex", "main", nullptr, spdModeSingle, nullptr, 1, &error);
    {
        std::lock_guard guard(channel->lock);
        channel->connectDone = true;
        channel->failed = connection == nullptr;
        if (channel->abandoned && connection != nullptr) {
            api.close(connection);
            return;
        }
    }
    channel->wake.notify_all();
    if (connection == nullptr) return;
    bool cancel = false, hasText = false;
    std::string text;
    uint64_t generation = 0;
    while (nextRequest(*channel, cancel, hasText, text, generation)) {
        bool ok = true;
        if (cancel) ok = api.cancel(connection) == 0;
        if (ok && hasText && !text.empty()) ok = api.say(connection, spdPriorityText, text.c_str()) >= 0;
        if (!ok) {
            std::lock_guard guard(channel->lock);
            channel->failed = true;
            return;
        }
    }
    api.close(connection);
}

bool startDispatcher() {
    void* library = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        reportNoServer("libspeechd.so.2 could not be loaded");
        return false;
    }
    DispatcherApi api;
    if (!findSymbol(library, "spd_open2", api.open2) || !findSymbol(library, "spd_say", api.say) ||
        !findSymbol(library, "spd_cancel", api.cancel) || !findSymbol(library, "spd_close", api.close)) {
        reportNoServer("libspeechd.so.2 lacks the functions the game uses");
        return false;
    }
    auto* channel = new Channel;
    std::thread(dispatcherWorker, channel, api).detach();
    std::unique_lock guard(channel->lock);
    if (!channel->wake.wait_for(guard, serverAnswerLimit, [&] { return channel->connectDone; })) {
        channel->abandoned = true;
        reportNoServer("the server did not answer in time");
        return false;  // the channel stays with the worker, which closes up
    }
    if (channel->failed) {
        reportNoServer("the server could not be reached");
        return false;
    }
    speech.channel = channel;
    return true;
}

// The synthesiser worker collects samples through espeak-ng's callback, which
// only ever runs on that worker during a synth call.
thread_local std::vector<int16_t>* collected = nullptr;
thread_local Channel* synthChannel = nullptr;
thread_local uint64_t synthGeneration = 0;

int collectSamples(short* samples, int count, void*) {
    if (samples != nullptr && count > 0 && collected != nullptr) collected->insert(collected->end(), samples, samples + count);
    // A newer request abandons this text at once.
    std::lock_guard guard(synthChannel->lock);
    return synthChannel->generation != synthGeneration ? 1 : 0;
}

void synthesizerWorker(Channel* channel, SynthesizerApi api) {
    synthChannel = channel;
    bool cancel = false, hasText = false;
    std::string text;
    while (nextRequest(*channel, cancel, hasText, text, synthGeneration)) {
        if (!hasText || text.empty()) continue;
        std::vector<int16_t> samples;
        collected = &samples;
        api.synth(text.c_str(), text.size() + 1, 0, espeakPositionCharacter, 0, espeakCharsUtf8, nullptr, nullptr);
        collected = nullptr;
        std::lock_guard guard(channel->lock);
        if (channel->generation == synthGeneration && !samples.empty()) {
            channel->samples = std::move(samples);
            channel->samplesGeneration = synthGeneration;
            channel->samplesReady = true;
        }
    }
}

bool startSynthesizer() {
    void* library = dlopen("libespeak-ng.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        reportNoSynthesizer("libespeak-ng.so.1 could not be loaded");
        return false;
    }
    SynthesizerApi api;
    if (!findSymbol(library, "espeak_Initialize", api.initialize) ||
        !findSymbol(library, "espeak_SetSynthCallback", api.setCallback) ||
        !findSymbol(library, "espeak_Synth", api.synth) ||
        !findSymbol(library, "espeak_SetParameter", api.setParameter)) {
        reportNoSynthesizer("libespeak-ng.so.1 lacks the functions the game uses");
        return false;
    }
    // Synchronous output renders into memory: espeak-ng's own playback
    // needs a sound card and would bypass the game's sound device.
    const int rate = api.initialize(espeakOutputSynchronous, 0, nullptr, 0);
    if (rate <= 0) {
        reportNoSynthesizer("its voice data could not be loaded");
        return false;
    }
    api.setCallback(collectSamples);
    api.setParameter(espeakParameterRate, speakingRateWordsPerMinute, 0);
    speech.sampleRate = rate;
    speech.channel = new Channel;
    std::thread(synthesizerWorker, speech.channel, api).detach();
    return true;
}

void useSynthesizer() {
    speech.backend = Backend::None;
    speech.channel = nullptr;
    if (speech.allowSynthesizer && startSynthesizer()) speech.backend = Backend::Synthesizer;
}

// A dispatcher that stopped answering hands over to the synthesiser.
void checkBackend() {
    if (speech.backend != Backend::Dispatcher) return;
    bool failed;
    {
        std::lock_guard guard(speech.channel->lock);
        failed = speech.channel->failed;
    }
    if (!failed) return;
    speech.reportedNoServer = false;
    reportNoServer("the connection was lost");
    useSynthesizer();
}

}  // namespace

void speechLoad() {
    if (speech.loaded) return;
    speech.loaded = true;
    // A speech server that goes away must not end the game through a write
    // on its closed socket.
    std::signal(SIGPIPE, SIG_IGN);
    if (startDispatcher()) speech.backend = Backend::Dispatcher;
}

void speechAllowSynthesizer(bool allow) {
    speech.allowSynthesizer = allow;
    if (allow && speech.loaded && speech.backend == Backend::None && !speech.reportedNoSynthesizer) useSynthesizer();
}

void speechSilence() {
    checkBackend();
    if (speech.backend == Backend::Synthesizer) stopSpeechSamples();
    if (speech.channel == nullptr) return;
    {
        std::lock_guard guard(speech.channel->lock);
        ++speech.channel->generation;
        speech.channel->cancelPending = true;
        speech.channel->textPending = false;
        speech.channel->text.clear();
        speech.channel->samplesReady = false;
    }
    speech.channel->wake.notify_all();
}

void speechOutput(const std::string& text, bool interrupt) {
    checkBackend();
    if (interrupt && speech.backend == Backend::Synthesizer) stopSpeechSamples();
    if (speech.channel == nullptr) return;
    {
        std::lock_guard guard(speech.channel->lock);
        ++speech.channel->generation;
        speech.channel->cancelPending = speech.channel->cancelPending || interrupt;
        speech.channel->text = speech.channel->textPending && !interrupt ? speech.channel->text + " " + text : text;
        speech.channel->textPending = true;
        speech.channel->samplesReady = false;
    }
    speech.channel->wake.notify_all();
}

namespace sdl {

void deliverSynthesizedSpeech() {
    if (speech.backend != Backend::Synthesizer || speech.channel == nullptr) return;
    std::vector<int16_t> samples;
    {
        std::lock_guard guard(speech.channel->lock);
        if (!speech.channel->samplesReady || speech.channel->samplesGeneration != speech.channel->generation) return;
        speech.channel->samplesReady = false;
        samples = std::move(speech.channel->samples);
    }
    playSpeechSamples(samples, speech.sampleRate);
}

void sayNow(const std::string& text) {
    // A dialog may come before the game's first word: load as speak does.
    if (!speech.loaded) {
        speechLoad();
        speechAllowSynthesizer(true);
    }
    speechOutput(text, true);
}

void shutDownSpeech() {
    if (speech.backend == Backend::Synthesizer) stopSpeechSamples();
    if (speech.channel == nullptr) return;
    {
        std::lock_guard guard(speech.channel->lock);
        speech.channel->stop = true;
    }
    speech.channel->wake.notify_all();
    speech.channel = nullptr;
    speech.backend = Backend::None;
}

}  // namespace sdl
}  // namespace tarvex::platform

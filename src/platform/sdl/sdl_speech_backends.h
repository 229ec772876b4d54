// The two speech backends of the SDL platform, speech-dispatcher and the
// espeak-ng synthesiser. Each runs on a worker thread of its own: a speech
// server that hangs or a long text being synthesised never holds up the game.
// The main thread only posts the newest request into the channel; older ones
// that were not yet carried out are dropped, as every output interrupts the
// previous one anyway.
#pragma once
#include <dlfcn.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tarvex::platform::sdl {

// The player's choice of voice and rates (see speechSetRates).
struct VoiceChoice {
    int gameRateWpm = 0;
    int serverRateSteps = 0;
    std::string voice;
};

// The state the main thread and a worker share, under one lock.
struct Channel {
    std::mutex lock;
    std::condition_variable wake;
    uint64_t generation = 0;  // bumped by every silence and output
    bool cancelPending = false;
    bool textPending = false;
    std::string text;
    bool failed = false;  // the backend stopped working
    bool stop = false;
    // Dispatcher start-up.
    bool connectDone = false;
    bool abandoned = false;  // start-up gave up waiting; the worker closes up
    // Dispatcher: the newest message handed to the server, the newest it
    // reported said to its end or cancelled (message ids only grow), and
    // whether it sends such reports at all.
    int64_t lastSaidId = 0;
    int64_t lastEndedId = 0;
    bool endsReported = false;
    // A worker took a text and has not yet handed it on (to the server, or
    // rendered into samples).
    bool working = false;
    // Synthesiser results, for the main thread to play.
    bool samplesReady = false;
    uint64_t samplesGeneration = 0;
    std::vector<int16_t> samples;
    // The player's choice, applied by the worker before its next text.
    VoiceChoice choice;
    bool choiceChanged = false;
};

// Waits for the next request; false when the worker is to stop. A text taken
// marks the channel working until the worker clears it.
bool nextRequest(Channel& channel, bool& cancel, bool& hasText, std::string& text, uint64_t& generation);

// The player's choice, when it changed since the worker last took it.
bool takeVoiceChoice(Channel& channel, VoiceChoice& choice);

template <typename Function>
bool findSymbol(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Each says once on standard error why speech cannot go that way.
void reportNoServer(const char* why);
void reportNoSynthesizer(const char* why);

// A channel to a speech-dispatcher that answered, or nullptr after a report.
Channel* startDispatcher();
// The last text handed to the dispatcher is still being said: until the
// server reports its end or cancel, or, from a server that sends no such
// reports, while `estimateRunning` (its length at the rate in use).
bool dispatcherSpeaking(Channel& channel, bool estimateRunning);

// A channel to the synthesiser, its sample rate set, or nullptr after a report.
Channel* startSynthesizer(int& sampleRate);
// The synthesiser's voices, by name, once it has started.
const std::vector<std::string>& synthesizerVoices();
// The last text handed over is still being rendered, waits to be played or
// is playing.
bool synthesizerSpeaking(Channel& channel);

}  // namespace tarvex::platform::sdl

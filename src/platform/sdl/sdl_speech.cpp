// Speech on Linux: speech-dispatcher when its server answers (screen readers
// speak through it), otherwise the espeak-ng synthesiser rendering into
// memory for the game's own sound device, otherwise silence. Both libraries
// are loaded at run time, so the game starts without either.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/speech_audio.h"
#include "platform/clock.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_speech_backends.h"
#include "platform/speech.h"
#include "platform/speech_time.h"

namespace tarvex::platform {
namespace sdl {

namespace {

// speech-dispatcher's default rate is its module's: espeak-ng's own 175
// words per minute. Its texts are timed at that rate only when the server
// does not report their ends.
constexpr int dispatcherRateWpm = 175;

enum class Backend { None, Dispatcher, Synthesizer };

struct Speech {
    bool loaded = false;
    bool allowSynthesizer = false;
    Backend backend = Backend::None;
    bool reportedNoServer = false;
    bool reportedNoSynthesizer = false;
    int sampleRate = 0;
    Channel* channel = nullptr;  // never freed: a stuck worker may still hold it
    // The last text handed over: when, and how long it takes to say.
    int32_t outputStartMs = 0;
    int32_t outputLengthMs = 0;
    VoiceChoice choice;
};

Speech speech;

// Hands the player's choice to the backend's worker.
void postVoiceChoice() {
    if (speech.channel == nullptr) return;
    std::lock_guard guard(speech.channel->lock);
    speech.channel->choice = speech.choice;
    speech.channel->choiceChanged = true;
}

void useSynthesizer() {
    speech.backend = Backend::None;
    speech.channel = nullptr;
    if (!speech.allowSynthesizer) return;
    speech.channel = startSynthesizer(speech.sampleRate);
    if (speech.channel != nullptr) speech.backend = Backend::Synthesizer;
    postVoiceChoice();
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

bool nextRequest(Channel& channel, bool& cancel, bool& hasText, std::string& text, uint64_t& generation) {
    std::unique_lock guard(channel.lock);
    channel.wake.wait(guard, [&] { return channel.stop || channel.cancelPending || channel.textPending; });
    if (channel.stop) return false;
    cancel = channel.cancelPending;
    hasText = channel.textPending;
    text = std::move(channel.text);
    generation = channel.generation;
    channel.cancelPending = channel.textPending = false;
    channel.working = hasText && !text.empty();
    channel.text.clear();
    return true;
}

bool takeVoiceChoice(Channel& channel, VoiceChoice& choice) {
    std::lock_guard guard(channel.lock);
    if (!channel.choiceChanged) return false;
    channel.choiceChanged = false;
    choice = channel.choice;
    return true;
}

}  // namespace sdl

using namespace sdl;

void speechLoad() {
    if (speech.loaded) return;
    speech.loaded = true;
    // A speech server that goes away must not end the game through a write
    // on its closed socket.
    std::signal(SIGPIPE, SIG_IGN);
    speech.channel = startDispatcher();
    if (speech.channel != nullptr) speech.backend = Backend::Dispatcher;
    postVoiceChoice();
}

void speechAllowSynthesizer(bool allow) {
    speech.allowSynthesizer = allow;
    if (allow && speech.loaded && speech.backend == Backend::None && !speech.reportedNoSynthesizer) useSynthesizer();
}

void speechSilence() {
    speech.outputLengthMs = 0;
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
    speech.outputStartMs = clockMs();
    const int gameRate = speech.choice.gameRateWpm > 0 ? speech.choice.gameRateWpm : gameSpeechRateWpm;
    speech.outputLengthMs =
        speechDurationMs(text, speech.backend == Backend::Dispatcher ? dispatcherRateWpm : gameRate);
}

void speechSetRates(int gameWordsPerMinute, int serverRateSteps) {
    speech.choice.gameRateWpm = gameWordsPerMinute;
    speech.choice.serverRateSteps = serverRateSteps;
    postVoiceChoice();
}

std::vector<std::string> speechVoices() {
    if (speech.backend != Backend::Synthesizer) return {};
    return synthesizerVoices();
}

void speechSetVoice(const std::string& name) {
    speech.choice.voice = name;
    postVoiceChoice();
}

bool speechSpeaking() {
    if (speech.channel == nullptr || speech.outputLengthMs <= 0) return false;
    const int32_t elapsed = clockMs() - speech.outputStartMs;
    // An end that is never reported (a report lost, a sound device that does
    // not play) holds back no more than twice the estimate and two seconds.
    if (elapsed >= 2 * speech.outputLengthMs + 2000) return false;
    if (speech.backend == Backend::Dispatcher) {
        return dispatcherSpeaking(*speech.channel, elapsed < speech.outputLengthMs);
    }
    return synthesizerSpeaking(*speech.channel);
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

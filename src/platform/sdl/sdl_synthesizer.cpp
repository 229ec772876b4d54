// Speech through the espeak-ng synthesiser, rendered into memory for the
// game's own sound device: one audio path, and the game knows a text has been
// said when its samples have played out.
#include <thread>

#include "audio/speech_audio.h"
#include "platform/sdl/sdl_speech_backends.h"
#include "platform/speech_time.h"

namespace tarvex::platform::sdl {
namespace {

// The few declarations of libespeak-ng the game uses, so the build does not
// need its development headers.
using EspeakCallback = int (*)(short* samples, int count, void* events);
using EspeakInitialize = int (*)(int output, int bufferMs, const char* path, int options);
using EspeakSetSynthCallback = void (*)(EspeakCallback);
using EspeakSynth = int (*)(const void* text, size_t size, unsigned position, int positionType, unsigned endPosition,
                            unsigned flags, unsigned* uniqueId, void* userData);
using EspeakSetParameter = int (*)(int parameter, int value, int relative);
using EspeakSetVoiceByName = int (*)(const char* name);
// The start of espeak-ng's voice record: its name comes first.
struct EspeakVoice {
    const char* name;
};
using EspeakListVoices = const EspeakVoice** (*)(void* spec);
constexpr int espeakOutputSynchronous = 2;
constexpr int espeakPositionCharacter = 1;
constexpr int espeakCharsUtf8 = 1;
constexpr int espeakParameterRate = 1;

struct SynthesizerApi {
    EspeakInitialize initialize = nullptr;
    EspeakSetSynthCallback setCallback = nullptr;
    EspeakSynth synth = nullptr;
    EspeakSetParameter setParameter = nullptr;
    EspeakSetVoiceByName setVoiceByName = nullptr;
};

// espeak-ng starts with this voice.
constexpr const char* defaultVoice = "en";

std::vector<std::string> voices;

// The player's choice of voice and rate; the voice first, as a new voice
// brings its own rate.
void followVoiceChoice(Channel& channel, const SynthesizerApi& api) {
    VoiceChoice choice;
    if (!takeVoiceChoice(channel, choice)) return;
    if (api.setVoiceByName != nullptr) api.setVoiceByName(choice.voice.empty() ? defaultVoice : choice.voice.c_str());
    api.setParameter(espeakParameterRate, choice.gameRateWpm > 0 ? choice.gameRateWpm : gameSpeechRateWpm, 0);
}

// The worker collects samples through espeak-ng's callback, which only ever
// runs on that worker during a synth call.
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
        followVoiceChoice(*channel, api);
        if (!hasText || text.empty()) continue;
        std::vector<int16_t> samples;
        collected = &samples;
        api.synth(text.c_str(), text.size() + 1, 0, espeakPositionCharacter, 0, espeakCharsUtf8, nullptr, nullptr);
        collected = nullptr;
        std::lock_guard guard(channel->lock);
        channel->working = false;
        if (channel->generation == synthGeneration && !samples.empty()) {
            channel->samples = std::move(samples);
            channel->samplesGeneration = synthGeneration;
            channel->samplesReady = true;
        }
    }
}

}  // namespace

Channel* startSynthesizer(int& sampleRate) {
    void* library = dlopen("libespeak-ng.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        reportNoSynthesizer("libespeak-ng.so.1 could not be loaded");
        return nullptr;
    }
    SynthesizerApi api;
    if (!findSymbol(library, "espeak_Initialize", api.initialize) ||
        !findSymbol(library, "espeak_SetSynthCallback", api.setCallback) ||
        !findSymbol(library, "espeak_Synth", api.synth) ||
        !findSymbol(library, "espeak_SetParameter", api.setParameter)) {
        reportNoSynthesizer("libespeak-ng.so.1 lacks the functions the game uses");
        return nullptr;
    }
    // Synchronous output renders into memory: espeak-ng's own playback
    // needs a sound card and would bypass the game's sound device.
    sampleRate = api.initialize(espeakOutputSynchronous, 0, nullptr, 0);
    if (sampleRate <= 0) {
        reportNoSynthesizer("its voice data could not be loaded");
        return nullptr;
    }
    api.setCallback(collectSamples);
    api.setParameter(espeakParameterRate, gameSpeechRateWpm, 0);
    findSymbol(library, "espeak_SetVoiceByName", api.setVoiceByName);
    // The worker does not run yet: the library is the main thread's.
    EspeakListVoices listVoices = nullptr;
    voices.clear();
    if (findSymbol(library, "espeak_ListVoices", listVoices) && api.setVoiceByName != nullptr) {
        for (const EspeakVoice** voice = listVoices(nullptr); voice != nullptr && *voice != nullptr; ++voice) {
            if ((*voice)->name != nullptr) voices.emplace_back((*voice)->name);
        }
    }
    auto* channel = new Channel;
    std::thread(synthesizerWorker, channel, api).detach();
    return channel;
}

const std::vector<std::string>& synthesizerVoices() { return voices; }

bool synthesizerSpeaking(Channel& channel) {
    {
        std::lock_guard guard(channel.lock);
        if (channel.textPending || channel.working || channel.samplesReady) return true;
    }
    return speechSamplesPlaying();
}

}  // namespace tarvex::platform::sdl

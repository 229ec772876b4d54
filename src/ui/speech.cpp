#include "ui/speech.h"

#include "platform/clock.h"
#include "platform/speech.h"
#include "platform/window.h"

namespace tarvex {

namespace {

// The synthesiser at its usual rate says about 15 characters a second and
// takes a moment to start.
constexpr int64_t spokenCharsPerSecond = 15;
constexpr int64_t speechStartMs = 200;

// When the last text will have been said.
int64_t speakingUntilMs = 0;

}  // namespace

void speak(const std::string& text) {
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        platform::speechLoad();
        platform::speechAllowSynthesizer(true);
    }
    if (!platform::windowInForeground()) return;
    platform::speechSilence();
    platform::speechOutput(text, true);
    speakingUntilMs = static_cast<int64_t>(platform::clockMs()) + speechDurationMs(text);
}

int32_t speechDurationMs(const std::string& text) {
    return static_cast<int32_t>(speechStartMs + static_cast<int64_t>(text.size()) * 1000 / spokenCharsPerSecond);
}

void forgetLastSpeech() { speakingUntilMs = 0; }

bool stillSpeaking() { return platform::clockMs() < speakingUntilMs; }

}  // namespace tarvex

#include "ui/speech.h"

#include "platform/speech.h"
#include "platform/window.h"

namespace tarvex {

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
}

bool speaking() { return platform::speechSpeaking(); }

}  // namespace tarvex

/*
 * Speaks through the platform speech library, loaded on the first call, and remembers the last
 * text for repeating.
 */
#include "ui/speech.h"

#include "platform/speech.h"
#include "platform/window.h"

namespace tarvex {
namespace {

std::string last;

}  // namespace

const std::string& lastSpoken() { return last; }

void speak(const std::string& text) {
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        platform::speechLoad();
        platform::speechAllowSynthesizer(true);
    }
    // Text sent while the window is in the background is dropped and does not replace the last
    // text.
    if (!platform::windowInForeground()) return;
    last = text;
    platform::speechSilence();
    platform::speechOutput(text, true);
}

bool speaking() { return platform::speechSpeaking(); }

}  // namespace tarvex

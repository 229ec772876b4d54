#pragma once
#include <cstdint>
#include <string>

namespace tarvex {

// Every word the game says goes through here. Speech always interrupts what
// was being said, and nothing is spoken while the window is not in front.
void speak(const std::string& text);

// Whether the last text spoken is still being said. Texts the game adds on
// its own ask this before speaking, so they never cut off one the player
// asked for.
bool stillSpeaking();

// Nothing is being said any more (a fresh virtual clock in the tests).
void forgetLastSpeech();

// How long saying a text takes, in ms: estimated from its length.
int32_t speechDurationMs(const std::string& text);

}  // namespace tarvex

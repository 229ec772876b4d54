#pragma once
#include <string>

namespace tarvex {

// Every word the game says goes through here. Speech always interrupts what
// was being said, and nothing is spoken while the window is not in front.
void speak(const std::string& text);
// True while the last text spoken is still being said.
bool speaking();

// The last text spoken (F2 says it again).
const std::string& lastSpoken();

}  // namespace tarvex

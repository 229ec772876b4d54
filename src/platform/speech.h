#pragma once
#include <string>

namespace tarvex::platform {

// The four operations the game asks of the screen-reader layer. Text is UTF-8.
// Speech goes to speech-dispatcher when it answers (that is what Linux screen
// readers speak through), else to the espeak-ng synthesiser, else nowhere.
void speechLoad();
void speechAllowSynthesizer(bool allow);
void speechSilence();
void speechOutput(const std::string& text, bool interrupt);

}  // namespace tarvex::platform

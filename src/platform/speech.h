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
// True while the last text handed over is still being said: until the speech
// server reports its end, the synthesiser's samples have played out, or,
// where no end can be learned, the time its length takes at the rate in use.
bool speechSpeaking();

}  // namespace tarvex::platform

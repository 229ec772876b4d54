#pragma once
#include <string>
#include <vector>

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

// The rates the player chose: the game's own voice in words a minute (0: its
// usual rate), and the speech server's as steps of its -100 to 100 scale
// added to the rate the player gave the server (0: left as the player set it).
// Both take effect from the next text.
void speechSetRates(int gameWordsPerMinute, int serverRateSteps);
// The voices of the game's own synthesiser, by name (none while it is not the
// voice in use), and the one to speak with ("": its default).
std::vector<std::string> speechVoices();
void speechSetVoice(const std::string& name);

}  // namespace tarvex::platform

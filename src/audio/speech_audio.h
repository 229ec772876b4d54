#pragma once
#include <cstdint>
#include <vector>

namespace tarvex::platform {

// The synthesiser fallback speaks through the game's own sound device, so
// there is one audio path and silencing stops speech at once.
void playSpeechSamples(const std::vector<int16_t>& monoSamples, int sampleRate);
void stopSpeechSamples();

}  // namespace tarvex::platform

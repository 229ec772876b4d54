#pragma once
#include <cstdint>
#include <vector>

namespace tarvex::platform {

// The synthesiser fallback speaks through the game's own sound device, so
// there is one audio path and silencing stops speech at once.
void playSpeechSamples(const std::vector<int16_t>& monoSamples, int sampleRate);
void stopSpeechSamples();
// The last samples handed over are still playing.
bool speechSamplesPlaying();

}  // namespace tarvex::platform

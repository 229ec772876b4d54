// Placeholder until the sound device lands: synthesised speech is not heard.
#include "platform/speech_audio.h"

namespace tarvex::platform {

void playSpeechSamples(const std::vector<int16_t>&, int) {}
void stopSpeechSamples() {}

}  // namespace tarvex::platform

// The headless output: sound objects advance with the virtual clock, and the
// mix is rendered only when a test asks for it.
#include "platform/headless/headless_audio.h"

#include "audio/mixer.h"
#include "audio/sound_device.h"
#include "platform/headless/headless.h"

namespace tarvex {

namespace headless {

std::vector<float> renderAudio(int frames) {
    std::vector<float> out(static_cast<size_t>(frames > 0 ? frames : 0) * platform::mixChannels);
    if (frames > 0) audio::mixOutput(out.data(), frames);
    return out;
}

void resetAudio() { audio::releaseAllSounds(); }

}  // namespace headless

namespace platform {

// The device is always there; it follows the virtual clock from the first
// moment, whether or not start-up ran.
namespace {
const bool clockFollowed = [] {
    headless::addClockHook([](int32_t elapsedMs) {
        audio::advanceVoices(static_cast<int64_t>(elapsedMs) * mixRate / 1000);
    });
    return true;
}();
}  // namespace

void openAudioOutput() { (void)clockFollowed; }
void closeAudioOutput() {}

}  // namespace platform

}  // namespace tarvex

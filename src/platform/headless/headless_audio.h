#pragma once
#include <cstdint>
#include <vector>

// The headless sound device for tests: nothing reaches a speaker. Every
// playing sound object runs on with the virtual clock (so one-shots end on
// virtual time), and tests render the mix on demand to measure it.
namespace tarvex::headless {

// Mixes the next frames of every playing object: interleaved stereo at the
// mixer's rate, through the output limiter (never above -1 dBFS). The objects
// advance as they would on a real output; the clock does not move.
std::vector<float> renderAudio(int frames);

// Releases every sound object of the device.
void resetAudio();

}  // namespace tarvex::headless

#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The headless sound device for tests: nothing reaches a speaker. Every
// playing sound object runs on with the virtual clock (so one-shots end on
// virtual time), and tests render the mix on demand to measure it.
namespace tarvex::headless {

// Mixes the next frames of every playing object: interleaved stereo at the
// mixer's rate, through the output limiter (never above -1 dBFS). The objects
// advance as they would on a real output; the clock does not move.
std::vector<float> renderAudio(int frames);

// Releases every sound object of the device, and closes the virtual output
// with its refusals and lines forgotten.
void resetAudio();

// The virtual output behind the device: it asks for a period of audio each
// time one has played on the virtual clock, and picks its period size by the
// real output's rules. It takes every size except the ones refused here
// (before the output opens).
void refuseOutputPeriods(std::vector<int> frames);
// Holds up the output's next request for audio by ms, as a stalled audio
// thread would.
void stallOutput(int32_t ms);
// The frames of each period, 0 while the output is closed.
int outputPeriodFrames();
// What the output said as it opened or changed its size, one line each.
const std::vector<std::string>& outputLines();

}  // namespace tarvex::headless

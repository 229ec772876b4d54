// The headless output: sound objects advance with the virtual clock, and the
// mix is rendered only when a test asks for it. A virtual device follows the
// same clock and asks for periods as a real one would, so the period rules
// run on virtual time.
#include "platform/headless/headless_audio.h"

#include <algorithm>
#include <cstdlib>

#include "audio/mixer.h"
#include "audio/output_period.h"
#include "audio/sound_device.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"

namespace tarvex {

namespace {

struct VirtualOutput {
    std::vector<int> refused;
    platform::PeriodSteering steering;  // inUse.granted 0 while closed
    int64_t nowUs = 0;               // the virtual clock, in microseconds
    int64_t openedUs = 0;     // when request 0 was due; moved on when the device runs dry
    int64_t calls = 0;        // requests since the output opened
    int64_t heldUntilUs = 0;  // the audio thread is stalled until then
    platform::UnderrunWatch watch;
    std::vector<std::string> lines;
};

VirtualOutput& output() {
    static VirtualOutput virtualOutput;
    return virtualOutput;
}

int openVirtual(int frames) {
    const std::vector<int>& refused = output().refused;
    return std::find(refused.begin(), refused.end(), frames) == refused.end() ? frames : 0;
}

void restartRequests() {
    VirtualOutput& out = output();
    out.openedUs = out.nowUs;
    out.calls = 0;
    out.watch = platform::UnderrunWatch{};
}

// What the real output does at its next event pass; here that is now.
void steer(platform::Underrun underrun, int64_t atUs) {
    VirtualOutput& out = output();
    std::string said;
    const platform::PeriodMove move = platform::nextPeriodMove(out.steering, underrun, atUs, said);
    if (!said.empty()) out.lines.push_back(said);
    if (move.frames == 0) return;
    const platform::PeriodOpening opening = platform::openAtPeriod(move.frames, openVirtual);
    const std::string line = platform::noteReopening(out.steering, move, opening, out.nowUs);
    if (!line.empty()) out.lines.push_back(line);
    restartRequests();
}

// Every request that falls due by the virtual clock, each at its own time.
// The device holds one period beyond the one it asks for: a request held up
// by less than that keeps the device playing and the requests after it keep
// their times; one held up longer finds the device run dry, and the device
// starts again from it.
void runOutput() {
    VirtualOutput& out = output();
    while (out.steering.inUse.granted > 0) {
        const int frames = out.steering.inUse.granted;
        const int64_t periodUs = static_cast<int64_t>(frames) * 1'000'000 / platform::mixRate;
        const int64_t dueUs = out.openedUs + out.calls * frames * 1'000'000 / platform::mixRate;
        const int64_t callUs = std::max(dueUs, out.heldUntilUs);
        if (callUs > out.nowUs) break;
        if (callUs - dueUs > periodUs) out.openedUs += callUs - dueUs;
        ++out.calls;
        const platform::Underrun underrun = platform::noteCallback(out.watch, callUs, frames);
        if (underrun != platform::Underrun::None) steer(underrun, callUs);
    }
    steer(platform::Underrun::None, out.nowUs);
}

}  // namespace

namespace headless {

std::vector<float> renderAudio(int frames) {
    std::vector<float> out(static_cast<size_t>(frames > 0 ? frames : 0) * platform::mixChannels);
    if (frames > 0) audio::mixOutput(out.data(), frames);
    return out;
}

void resetAudio() {
    audio::releaseAllSounds();
    const int64_t nowUs = output().nowUs;
    output() = VirtualOutput{};
    output().nowUs = nowUs;
}

void refuseOutputPeriods(std::vector<int> frames) { output().refused = std::move(frames); }

void stallOutput(int32_t ms) { output().heldUntilUs = output().nowUs + static_cast<int64_t>(ms) * 1000; }

int outputPeriodFrames() { return output().steering.inUse.granted; }

const std::vector<std::string>& outputLines() { return output().lines; }

}  // namespace headless

namespace platform {

// The device is always there; it follows the virtual clock from the first
// moment, whether or not start-up ran.
namespace {
const bool clockFollowed = [] {
    headless::addClockHook([](int32_t elapsedMs) {
        // What the game set during the pass is heard from its start; a
        // one-shot that runs out on the way is heard to stop at its end.
        // (The clock wraps like the real counter.)
        const int32_t passStart =
            static_cast<int32_t>(static_cast<uint32_t>(headless::clock()) - static_cast<uint32_t>(elapsedMs));
        headless::internal::hearVoices(passStart);
        headless::internal::perceiveVoices(passStart);
        audio::advanceVoices(static_cast<int64_t>(elapsedMs) * mixRate / 1000);
        headless::internal::hearVoices(headless::clock());
        headless::internal::perceiveVoices(headless::clock());
        output().nowUs += static_cast<int64_t>(elapsedMs) * 1000;
        runOutput();
    });
    return true;
}();
}  // namespace

void openAudioOutput() {
    (void)clockFollowed;
    VirtualOutput& out = output();
    if (out.steering.inUse.granted > 0) return;
    const PeriodPlan plan = planPeriod(std::getenv(periodVariable));
    if (!plan.complaint.empty()) out.lines.push_back(plan.complaint);
    const std::string line =
        noteFirstOpening(out.steering, "headless", plan.start, openAtPeriod(plan.frames, openVirtual), out.nowUs);
    out.lines.push_back(line.empty() ? "tarvex: no audio device; the game runs silently." : line);
    restartRequests();
}

void closeAudioOutput() { output().steering.inUse = PeriodOpening{}; }

}  // namespace platform

}  // namespace tarvex

#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The size of the output's period: how many frames the mixer renders each
// time the device asks. A key press is heard when the next period is asked
// for, so a small period is what makes the game answer at once; a device or a
// busy machine that cannot keep up with it crackles, so the output steps up to
// a larger size when the device refuses one or keeps running dry.
//
// Both outputs share these rules: the real one times its audio callback, the
// headless one times a virtual device on the virtual clock.
namespace tarvex::platform {

// The sizes tried, smallest first, in frames at the mixer's rate.
constexpr int outputPeriods[] = {256, 512, 1024};
// The environment variable a player sets to choose the size.
constexpr const char* periodVariable = "TARVEX_AUDIO_FRAMES";

// Why the output opens at the size it starts from: the smallest, the one the
// variable asks for, or the next one up after repeated underruns.
enum class PeriodStart { Smallest, Requested, Underruns };

// The size to start from: the variable's size when it names one of the
// sizes, else the smallest; a value that names none is said in complaint.
struct PeriodPlan {
    int frames = outputPeriods[0];
    PeriodStart start = PeriodStart::Smallest;
    std::string complaint;
};
PeriodPlan planPeriod(const char* variableValue);

// The next size up; 0 after the largest.
int largerPeriod(int frames);

// Opens the device at frames, then at each larger size until the device
// takes one. open(frames) answers the frames the device granted (which may
// differ from those asked) or 0 for a refusal.
struct PeriodOpening {
    int asked = 0;    // the size that was granted for, 0 when every size was refused
    int granted = 0;  // the frames the device will ask for each time
    int firstRefused = 0;  // the smallest size refused on the way, 0 for none
};
PeriodOpening openAtPeriod(int frames, const std::function<int(int frames)>& open);

// Underruns, told from the callback's timing: the device asks for a period
// each time it has played one, so a callback that comes later than the audio
// already handed over lasts means the device ran dry. Frames handed over are
// counted against time at the mixer's rate; a device holds at least one
// period beyond the one asked for, so only a shortfall of more than a period
// counts. Three underruns within five seconds are repeated underruns: one
// hiccup (a suspend, a stalled disk) is not a reason to add latency for good.
struct UnderrunWatch {
    static constexpr int repeated = 3;
    static constexpr int64_t windowUs = 5'000'000;
    bool started = false;
    int64_t lastCallUs = 0;
    double aheadFrames = 0;  // handed over but not yet played
    int64_t underrunUs[repeated] = {};  // the latest underruns, oldest first
    int underruns = 0;                  // how many of those are set
};
// Notes a callback at nowUs (any steady clock) asking for frames. True when
// it makes the underruns repeated; the watch then starts afresh.
bool noteCallback(UnderrunWatch& watch, int64_t nowUs, int frames);

// The size to reopen at after repeated underruns, 0 to play on at the size in
// use: when it is the largest, or when the player asked for a size (the
// benchmark and a player who chose a size both want to keep it).
int periodAfterUnderruns(const PeriodOpening& inUse, PeriodStart firstStart);

// The backends to try in turn, from those the sound library knows: the
// desktop sound servers first, PipeWire's own protocol before PulseAudio's
// (PipeWire's PulseAudio layer adds a queue of its own), then the sound card
// through ALSA, then "" for the library's own order over whatever else it
// knows. A backend the player names (chosen, SDL_AUDIODRIVER) is used alone,
// as "" too.
std::vector<std::string> backendOrder(const std::vector<std::string>& known, const char* chosen);

// The line said on standard error when the output opens or changes size,
// e.g. "tarvex: sound through alsa: 512 frames (10.7 ms) at 48000 Hz
// (256 frames refused)". previousFrames is the size that underran.
std::string periodLine(const std::string& backend, const PeriodOpening& opening, PeriodStart start,
                       int previousFrames);
// Said once when the output underruns repeatedly and keeps its size.
std::string keptPeriodLine(int frames);

}  // namespace tarvex::platform

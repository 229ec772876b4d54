#pragma once
#include <cstdint>
#include <iterator>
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
constexpr int outputPeriods[] = {128, 256, 512, 1024};
// The environment variable a player sets to choose the size.
constexpr const char* periodVariable = "TARVEX_AUDIO_FRAMES";

// Why the output opens at the size it starts from: the smallest, the one the
// variable asks for, the next one up after repeated underruns, or the next
// one down after a quiet spell.
enum class PeriodStart { Smallest, Requested, Underruns, QuietSpell };

// The size to start from: the variable's size when it names one of the
// sizes, else the smallest; a value that names none is said in complaint.
struct PeriodPlan {
    int frames = outputPeriods[0];
    PeriodStart start = PeriodStart::Smallest;
    std::string complaint;
};
PeriodPlan planPeriod(const char* variableValue);

// The next size up; 0 after the largest. The next size down; 0 below the
// smallest.
int largerPeriod(int frames);
int smallerPeriod(int frames);

// Opens the device at frames, then at each larger size until the device
// takes one. open(frames) answers the frames the device granted (which may
// differ from those asked), 0 for a refusal of that size, or a negative
// number when the output cannot play at any size (no larger size is tried).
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
// Notes a callback at nowUs (any steady clock) asking for frames: whether the
// device ran dry before it, and whether that makes the underruns repeated
// (the watch then starts afresh).
enum class Underrun { None, Single, Repeated };
Underrun noteCallback(UnderrunWatch& watch, int64_t nowUs, int frames);

// A size the output stepped up to after underruns is tried one step smaller
// again once it has played 30 s without an underrun: a stall that passed (a
// build, a busy disk) does not cost the rest of the session. A smaller size
// that underran again twice after being tried is not tried again. The output
// never steps below the size it first opened at, and a size the player asked
// for never moves.
constexpr int64_t quietSpellUs = 30'000'000;
constexpr int failedRetriesAllowed = 2;

// How the output's size is steered through a session, by the rules above.
struct PeriodSteering {
    std::string backend;
    PeriodStart firstStart = PeriodStart::Smallest;
    PeriodOpening inUse;           // granted 0 while closed
    int lowestFrames = 0;          // the size asked for at the first opening
    int64_t quietSinceUs = 0;      // the latest underrun, or the latest opening
    int retryingFrames = 0;        // a size stepped down to, until it is left
    int failedRetries[std::size(outputPeriods)] = {};
    bool keptPeriodSaid = false;
};

// A reopening the output is to make: at frames, for why; from is the size in use.
struct PeriodMove {
    int frames = 0;  // 0: none
    PeriodStart why = PeriodStart::Underruns;
    int from = 0;
};
// The first opening through backend, whether or not it took: the line to say
// (empty when nothing opened).
std::string noteFirstOpening(PeriodSteering& steering, const std::string& backend, PeriodStart start,
                             const PeriodOpening& opening, int64_t nowUs);
// Called with every underrun the watch reports (repeated or not), and at
// every event pass with repeated false: the move to make now, if any. A line
// to say without a move (the player's size kept) goes to said.
PeriodMove nextPeriodMove(PeriodSteering& steering, Underrun underrun, int64_t nowUs, std::string& said);
// After a move the output reopened as opening: the line to say (empty when
// nothing opened).
std::string noteReopening(PeriodSteering& steering, const PeriodMove& move, const PeriodOpening& opening,
                          int64_t nowUs);

// The game's own PipeWire output, named as the sound library names its backends.
constexpr const char* ownPipeWire = "tarvex-pipewire";

// The backends to try in turn, from those the sound library knows: the
// game's own PipeWire stream, then the desktop sound servers, PipeWire's own
// protocol before PulseAudio's (PipeWire's PulseAudio layer adds a queue of
// its own), then the sound card through ALSA, then "" for the library's own
// order over whatever else it knows. A backend the player names (chosen,
// SDL_AUDIODRIVER) is used alone: the game's own by its name, any other as "".
std::vector<std::string> backendOrder(const std::vector<std::string>& known, const char* chosen);

// The line said on standard error when the output opens or changes size,
// e.g. "tarvex: sound through alsa: 512 frames (10.7 ms) at 48000 Hz
// (256 frames refused)". previousFrames is the size that underran.
std::string periodLine(const std::string& backend, const PeriodOpening& opening, PeriodStart start,
                       int previousFrames);

}  // namespace tarvex::platform

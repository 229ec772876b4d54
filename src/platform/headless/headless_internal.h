// Inside the headless platform: the script, the state of the virtual window
// and the pass that runs them, shared by its runtime, its script parser and
// its implementation of the platform services.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/speech_time.h"
#include "platform/window.h"

namespace tarvex::headless::internal {

enum class CommandKind { Wait, Press, Down, Up, Hold, Type, Focus, Close, Until };

struct Command {
    CommandKind kind = CommandKind::Wait;
    std::vector<int> keys;
    int32_t ms = 0;
    std::string text;
    bool flag = false;
    int line = 0;
};

// One script line: a command, nothing (blank or a comment), or an error.
enum class LineResult { Command, Empty, Error };
LineResult parseLine(const std::string& line, int number, Command& command, std::string& error);

// The text being said: from its start until its end (start plus its
// duration at the speech rate), unless the next text or a silence cuts it.
struct SaidText {
    bool active = false;
    int32_t start = 0;
    int32_t end = 0;
    std::string text;
    size_t index = static_cast<size_t>(-1);  // its "speak" event in State::events, while kept there
    int rateWpm = platform::gameSpeechRateWpm;
};

struct State {
    int32_t clock = 0;
    bool windowOpen = false;
    bool focused = true;
    bool closePending = false;
    platform::KeyboardState keys{};
    std::vector<int> releaseAfterPass;  // keys of a "press", released at the next pass
    std::vector<int> releasedThisPass;  // a key must be seen up for a pass before it goes down again
    std::vector<Command> script;
    bool hasScript = false;  // a script was loaded, even an empty one
    int32_t passesWithoutScript = 0;
    size_t next = 0;       // next command to run
    int32_t resumeAt = 0;  // script time: the next command runs once the clock reaches it
    bool untilActive = false;
    int32_t untilDeadline = 0;
    size_t speechMark = 0;  // "until" looks at speech from this index on
    size_t speechCount = 0;
    int32_t holdRelease = -1;  // key of a running "hold"
    std::string typed;         // characters typed for a form's field
    ScriptEndAction endAction = ScriptEndAction::Throw;
    bool processEndThrows = true;
    std::vector<Event> events;
    std::function<void(const Event&)> sink;
    std::vector<std::function<void(int32_t)>> clockHooks;
    std::function<bool(std::string&)> commandSource;  // interactive driving: the next command line
    int commandLines = 0;                              // lines read from it, for error messages
    bool hearing = false;                              // "voice" events from the sound device
    bool ear = false;                                  // "voice" events of what a person perceives
    // Speech on the speech-time model: the text being said, and the events
    // held back from the sink until its end or its cut is known.
    int speechRateWpm = platform::gameSpeechRateWpm;
    int chosenRateWpm = 0;  // the rate the player chose in the Options (0: speechRateWpm)
    SaidText saying;
    bool holdingForSpeech = false;
    std::vector<Event> heldBack;
};

State& state();

// An event stamped with the current clock.
Event makeEvent(const std::string& ev);

// Records the end of the process with its code and ends it (or throws, in
// tests). The game's own end is "exit"; the simulator's are "scriptend" (the
// script ran out) and "untilfailed" (an until waited in vain).
[[noreturn]] void finish(int code, const char* why, const std::string& ev = "exit");

// One pass of the scripted window: release last pass's presses, run time on to
// the next due command (at most timeoutMs), then run what is due.
platform::WindowEvent pass(int timeoutMs);

// What a listener hears at the sound device: voices that started, stopped or
// changed audibly since the last look, recorded at time t as "voice" events.
// Does nothing unless hearing is on.
void hearVoices(int32_t t);
// A "voice" event of either transcript: pan and volume in dB, pitch in
// percent, each printed to a tenth; loop only when told (0 or 1).
struct VoiceReport {
    const char* what = "";
    int number = 0;
    std::string name;
    int loop = -1;
    double panDb = 0, volDb = 0, pitch = 100;
};
Event voiceEvent(int32_t t, const VoiceReport& voice);
// What a person perceives at the sound device: the voices audible in the mix
// as they appear, change by a step, fade or stop, judged every look of the
// ear. Does nothing unless the ear is on.
void perceiveVoices(int32_t t);

// The speech-time model: a text is said from its "speak" event for its
// duration; one still under way when the next text or a silence comes is
// marked cut with the part heard. While a text is under way and the sink gets
// events only once their speech is settled, later events wait behind it, so
// the sink still sees them in time order.
void startSaying(Event& speakEvent);  // adds "dur"; the event is recorded next
void cutSpeech();                      // a silence or a new text at the current clock
void speechTimePassed();               // the clock moved: a text may have ended
void releaseHeldBack();                // hands every held-back event to the sink
void eventsErased(size_t count);       // the first count events were dropped

}  // namespace tarvex::headless::internal

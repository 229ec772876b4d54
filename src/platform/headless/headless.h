#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The scripted platform used by tests and the simulator: a virtual clock,
// scripted keys, focus and close requests, and a record of everything the
// game said, showed, copied, beeped, started and played.
namespace tarvex::headless {

// One recorded event. Fields are kept as name/value pairs in the order they
// are printed; numbers are stored as their decimal text.
struct Event {
    int32_t t = 0;
    std::string ev;  // "speak", "msgbox", "form", "clipboard", "beep", "sound", "voice", "exec", "exit", ...
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<std::string> numericFields;  // names of fields printed as numbers
    bool perceived = false;  // what the ear tells (--ear): sink only, never kept; not printed
    std::string get(const std::string& name) const;
    std::string json() const;
};

// What happens when the script has run out: the simulator ends the process
// (exit code 0), tests get a ScriptEnded exception.
enum class ScriptEndAction { ExitProcess, Throw };
struct ScriptEnded {};
// Thrown instead of ending the process when endProcess is set to throw.
struct ProgramEnded {
    int code;
};

// Back to a fresh platform: clock 0, window closed but focused, no keys, no
// records, an empty script, ends throwing (tests). Hooks are kept.
void reset();

int32_t clock();
void advance(int32_t ms);  // runs time on without an event pass
void addClockHook(std::function<void(int32_t elapsedMs)> hook);  // told of every advance

void setKey(int code, bool down);
void setFocus(bool focused);
void requestClose();
bool windowOpen();

// Loads a script (the simulator's language) to be played by the event passes.
// False with a message for a line it cannot read.
bool loadScript(const std::string& text, std::string& error);
void setScriptEndAction(ScriptEndAction action);
// Live driving: whenever the commands given so far have run, a "ready" event
// is recorded and nextLine is asked for the next command line (it may block;
// the clock stands still meanwhile). A line that cannot be read gives an
// "error" event and the next "ready". When nextLine returns false the script
// has run out.
void setCommandSource(std::function<bool(std::string& line)> nextLine);
// "voice" events: every voice of the sound device that starts or stops, and
// every change a listener could notice (pan or volume by 1 dB, pitch by 1 %
// since the last recorded value). Voice events go to the sink only; they are
// not kept in events().
void setHearing(bool on);
// "voice" events of what a person perceives instead: a voice appears when it
// becomes audible in the mix (above the threshold of hearing and not masked
// by the other voices, judged in third-octave bands every 100 ms), changes
// when its pan or volume moves by a 2 dB step or its pitch by a 3 % step, and
// fades when it drops below hearing or stops; a voice never audible is not
// reported. Speech is told as it is heard: "speaking" when a text starts, and
// "speak" once it has been heard: at its end the whole text, or when the next
// text or a silence cuts it the words said to their end (maybe none) with
// "cut":true; "dur" is how long it was heard. The ear's events are marked
// perceived and go to the sink only, beside the game's own "speak" events.
void setEar(bool on);
void setProcessEndThrows(bool throws);

// Speech is timed at this rate (words per minute; the game's own voice's by
// default): each "speak" event carries "dur", its length in ms, and a text
// still being said when the next text or a silence comes gains "cut":true
// and "heard", the words said to their end. A sink set without a command
// source gets a text, and everything after it, once its end or cut is known.
void setSpeechRate(int wordsPerMinute);

const std::vector<Event>& events();
std::vector<std::string> spoken();               // the texts of every "speak" event
std::vector<Event> eventsOf(const std::string& ev);
void clearEvents();
// Every event is also handed to the sink as it happens (the simulator prints it).
void setEventSink(std::function<void(const Event&)> sink);
void recordEvent(Event event);

}  // namespace tarvex::headless

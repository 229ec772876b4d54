// The headless platform's runtime: the virtual clock, the script as it runs,
// and the record of everything the game does.
#include <cstdio>
#include <cstdlib>

#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"
#include "platform/keys.h"

namespace tarvex::headless {
namespace internal {
namespace {

std::string jsonEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

}  // namespace

State& state() {
    static State s;
    return s;
}

Event makeEvent(const std::string& ev) {
    Event event;
    event.t = state().clock;
    event.ev = ev;
    return event;
}

// Ends the run with an event named ev that carries code as a number. The event is recorded before
// releaseHeldBack, so while recording holds for speech it goes out with the rest. A test that set
// processEndThrows gets ProgramEnded instead of an exit.
[[noreturn]] void finish(int code, const char* why, const std::string& ev) {
    if (why != nullptr) std::fprintf(stderr, "tarvex-sim: %s\n", why);
    Event event = makeEvent(ev);
    event.fields.emplace_back("code", std::to_string(code));
    event.numericFields.push_back("code");
    recordEvent(event);
    releaseHeldBack();
    if (state().processEndThrows) throw ProgramEnded{code};
    std::fflush(stdout);
    std::exit(code);
}

namespace {

// With ScriptEndAction::Throw the run ends by ScriptEnded and records nothing; otherwise the
// process ends with code 0 and a scriptend event.
[[noreturn]] void scriptRanOut() {
    if (state().endAction == ScriptEndAction::Throw) {
        releaseHeldBack();
        throw ScriptEnded{};
    }
    finish(0, nullptr, "scriptend");
}

// Runs the commands that are due at the current clock. Returns true when
// something reached the window (a key, focus, a close request).
bool runDueCommands() {
    State& s = state();
    bool happened = false;
    // Runs commands until one has to wait for time, for speech or for the next pass, so all the
    // commands due at one clock run in a single call.
    for (;;) {
        // A hold's key goes up once the clock reaches the end of the hold.
        if (s.holdRelease >= 0 && s.clock >= s.resumeAt) {
            s.keys[s.holdRelease] = 0;
            s.holdRelease = -1;
            happened = true;
        }
        // An until looks for a speak event, recorded since the mark, whose text contains its own
        // text. The until is script[next - 1] because it was consumed when it started. A match
        // moves the mark past that speech, so a later until cannot match it again.
        if (s.untilActive) {
            bool found = false;
            for (size_t i = s.speechMark; i < s.events.size(); ++i) {
                const Event& event = s.events[i];
                if (event.ev == "speak" && event.get("text").find(s.script[s.next - 1].text) != std::string::npos) {
                    found = true;
                    s.speechMark = i + 1;
                    break;
                }
            }
            if (!found) {
                // Compared by difference because the clock wraps. An until started at clock 1000
                // with 60000 ms fails at clock 61000 with code 3.
                if (s.clock - s.untilDeadline >= 0) {
                    std::string why = "line " + std::to_string(s.script[s.next - 1].line) + ": \"" +
                                      s.script[s.next - 1].text + "\" was not spoken within " +
                                      std::to_string(s.script[s.next - 1].ms) + " ms";
                    finish(3, why.c_str(), "untilfailed");
                }
                return happened;
            }
            s.untilActive = false;
            s.resumeAt = s.clock;
        }
        if (s.clock < s.resumeAt) return happened;
        if (s.next >= s.script.size()) return happened;
        // A press or down of a key released at the start of this pass waits for the next pass, so
        // the game sees the key up between two presses.
        if (s.script[s.next].kind == CommandKind::Press || s.script[s.next].kind == CommandKind::Down) {
            for (int code : s.script[s.next].keys) {
                for (int released : s.releasedThisPass) {
                    if (code == released) return happened;  // pressed again at the next pass
                }
            }
        }
        const Command& command = s.script[s.next++];
        // Speech recorded before a command started cannot meet an until that follows it. An until
        // keeps the mark, so it also sees speech caused by the command before it.
        if (command.kind != CommandKind::Until) s.speechMark = s.events.size();
        switch (command.kind) {
            case CommandKind::Wait:
                s.resumeAt = s.clock + command.ms;
                break;
            case CommandKind::Press:
                for (int code : command.keys) {
                    s.keys[code] = 1;
                    s.releaseAfterPass.push_back(code);
                }
                happened = true;
                break;
            case CommandKind::Down:
                for (int code : command.keys) s.keys[code] = 1;
                happened = true;
                break;
            case CommandKind::Up:
                for (int code : command.keys) s.keys[code] = 0;
                happened = true;
                break;
            // Only the first key is held; its release happens at the top of this loop once the
            // clock reaches resumeAt.
            case CommandKind::Hold:
                s.keys[command.keys[0]] = 1;
                s.holdRelease = command.keys[0];
                s.resumeAt = s.clock + command.ms;
                happened = true;
                break;
            case CommandKind::Type:
                s.typed += command.text;
                break;
            case CommandKind::Focus:
                s.focused = command.flag;
                happened = true;
                break;
            case CommandKind::Close:
                s.closePending = true;
                happened = true;
                break;
            case CommandKind::Until:
                s.untilActive = true;
                s.untilDeadline = s.clock + command.ms;
                break;
        }
    }
}

// Live driving: reports that every command so far has run, then reads lines
// until one holds a command. Speech before the last command's start is
// dropped from the record ("until" never looks back that far), so a long
// session keeps only what it still needs.
void takeNextCommand() {
    // Each time round, the record before the mark is dropped, voices are reported, and then ready
    // is recorded before a line is read.
    State& s = state();
    for (;;) {
        s.events.erase(s.events.begin(), s.events.begin() + static_cast<std::ptrdiff_t>(s.speechMark));
        eventsErased(s.speechMark);
        s.speechMark = 0;
        hearVoices(s.clock);
        recordEvent(makeEvent("ready"));
        std::string line;
        // A source with no more lines ends the script.
        if (!s.commandSource(line)) scriptRanOut();
        Command command;
        std::string error;
        const LineResult result = parseLine(line, ++s.commandLines, command, error);
        if (result == LineResult::Command) {
            s.script.push_back(std::move(command));
            return;
        }
        // A faulty line becomes an error event and the next line is read; unlike loadScript, a
        // live session carries on.
        if (result == LineResult::Error) {
            Event event = makeEvent("error");
            event.fields.emplace_back("text", error);
            recordEvent(std::move(event));
        }
    }
}

bool scriptDone() {
    const State& s = state();
    return s.next >= s.script.size() && !s.untilActive && s.holdRelease < 0 && s.clock >= s.resumeAt;
}

bool scriptLoaded() { return state().hasScript; }

}  // namespace

// One pass of the scripted window: release last pass's presses, run time on to
// the next due command (at most timeoutMs), then run what is due.
platform::WindowEvent pass(int timeoutMs) {
    State& s = state();
    // Last pass's presses go up first, so a press lasts exactly one pass. Their codes are kept for
    // the re-press check in runDueCommands.
    for (int code : s.releaseAfterPass) s.keys[code] = 0;
    const bool hadPresses = !s.releaseAfterPass.empty();
    s.releasedThisPass = std::move(s.releaseAfterPass);
    s.releaseAfterPass.clear();
    // A new command is taken only when the script is done and the previous pass left no press to
    // release. A script loaded from text, with no command source, ends here.
    if (scriptLoaded() && scriptDone() && !hadPresses) {
        if (!s.commandSource) scriptRanOut();
        takeNextCommand();
    }
    // A test without a script that waits an hour of virtual time for a key
    // is stuck: end it rather than spin forever.
    if (!scriptLoaded() && s.endAction == ScriptEndAction::Throw && ++s.passesWithoutScript > 720000) {
        throw ScriptEnded{};
    }
    // A negative timeout passes no time. While a command waits on the clock, the step is cut to
    // land on it: timeout 100 at clock 1000 with resumeAt 1030 steps 30. During an until the step
    // is not cut.
    int32_t step = timeoutMs < 0 ? 0 : timeoutMs;
    if (!s.untilActive && s.next < s.script.size() && s.resumeAt - s.clock < step) {
        step = s.resumeAt - s.clock < 0 ? 0 : s.resumeAt - s.clock;
    }
    if (s.holdRelease >= 0 && s.resumeAt - s.clock < step) step = s.resumeAt - s.clock < 0 ? 0 : s.resumeAt - s.clock;
    advance(step);
    const bool happened = runDueCommands();
    if (s.closePending) {
        s.closePending = false;
        return platform::WindowEvent::CloseRequest;
    }
    return happened ? platform::WindowEvent::Other : platform::WindowEvent::None;
}

}  // namespace internal

using namespace internal;

// Returns the first field with that name; a missing field and an empty one both give an empty
// string.
std::string Event::get(const std::string& name) const {
    for (const auto& [key, value] : fields) {
        if (key == name) return value;
    }
    return "";
}

// Writes t and ev, then the fields in order. A field named in numericFields is written bare, so
// its value must already be a JSON number or literal such as true. Every other value and every key
// is escaped and quoted.
std::string Event::json() const {
    std::string out = "{\"t\":" + std::to_string(t) + ",\"ev\":\"" + jsonEscape(ev) + "\"";
    for (const auto& [key, value] : fields) {
        bool numeric = false;
        for (const auto& name : numericFields) numeric = numeric || name == key;
        out += ",\"" + jsonEscape(key) + "\":";
        out += numeric ? value : "\"" + jsonEscape(value) + "\"";
    }
    return out + "}";
}

// Starts a fresh State but carries the clock hooks and the sink over, so what was registered
// outlives the reset.
void reset() {
    State& s = state();
    auto hooks = std::move(s.clockHooks);
    auto sink = std::move(s.sink);
    s = State{};
    s.clockHooks = std::move(hooks);
    s.sink = std::move(sink);
}

int32_t clock() { return state().clock; }

// Steps of zero or less do nothing. The sum is taken in uint32_t so it wraps, 2147483647 plus 1
// giving -2147483648, before the hooks are told the step.
void advance(int32_t ms) {
    if (ms <= 0) return;
    State& s = state();
    s.clock = static_cast<int32_t>(static_cast<uint32_t>(s.clock) +
                                   static_cast<uint32_t>(ms));  // wraps like the real counter
    for (auto& hook : s.clockHooks) hook(ms);
    speechTimePassed();
}

void addClockHook(std::function<void(int32_t)> hook) { state().clockHooks.push_back(std::move(hook)); }

void setKey(int code, bool down) {
    if (code >= 0 && code < key::Count) state().keys[code] = down ? 1 : 0;
}

void setFocus(bool focused) { state().focused = focused; }
void requestClose() { state().closePending = true; }
bool windowOpen() { return state().windowOpen; }

void setScriptEndAction(ScriptEndAction action) { state().endAction = action; }

// Marks a script as loaded and sets resumeAt to now, so the next pass asks for a command at once.
void setCommandSource(std::function<bool(std::string&)> nextLine) {
    State& s = state();
    s.commandSource = std::move(nextLine);
    s.hasScript = true;
    s.resumeAt = s.clock;
}
void setProcessEndThrows(bool throws) { state().processEndThrows = throws; }

const std::vector<Event>& events() { return state().events; }

std::vector<std::string> spoken() {
    std::vector<std::string> texts;
    for (const auto& event : state().events) {
        if (event.ev == "speak") texts.push_back(event.get("text"));
    }
    return texts;
}

std::vector<Event> eventsOf(const std::string& ev) {
    std::vector<Event> found;
    for (const auto& event : state().events) {
        if (event.ev == ev) found.push_back(event);
    }
    return found;
}

void clearEvents() {
    eventsErased(state().events.size());
    state().events.clear();
    state().speechMark = 0;
}

void setEventSink(std::function<void(const Event&)> sink) { state().sink = std::move(sink); }

// While holding for speech, an event is held back instead of reaching the sink. Voice events and
// perceived ones never enter the record, so events, spoken and eventsOf do not show them.
void recordEvent(Event event) {
    State& s = state();
    if (s.holdingForSpeech) {
        s.heldBack.push_back(event);
    } else if (s.sink) {
        s.sink(event);
    }
    if (event.ev != "voice" && !event.perceived) s.events.push_back(std::move(event));
}

}  // namespace tarvex::headless

// The headless platform: every service of src/platform/*.h on a virtual clock,
// driven by a script and recording what the game does.
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/speech.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace tarvex::headless {
namespace {

enum class CommandKind { Wait, Press, Down, Up, Hold, Type, Focus, Close, Until };

struct Command {
    CommandKind kind = CommandKind::Wait;
    std::vector<int> keys;
    int32_t ms = 0;
    std::string text;
    bool flag = false;
    int line = 0;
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
    bool hasScript = false;      // a script was loaded, even an empty one
    int32_t passesWithoutScript = 0;
    size_t next = 0;             // next command to run
    int32_t resumeAt = 0;        // script time: the next command runs once the clock reaches it
    bool untilActive = false;
    int32_t untilDeadline = 0;
    size_t speechMark = 0;       // "until" looks at speech from this index on
    size_t speechCount = 0;
    int32_t holdRelease = -1;    // key of a running "hold"
    std::string typed;           // characters typed for a text-input dialog
    bool inputOpen = false;
    ScriptEndAction endAction = ScriptEndAction::Throw;
    bool processEndThrows = true;
    std::vector<Event> events;
    std::function<void(const Event&)> sink;
    std::vector<std::function<void(int32_t)>> clockHooks;
};

State& state() {
    static State s;
    return s;
}

std::string jsonEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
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

Event makeEvent(const std::string& ev) {
    Event event;
    event.t = state().clock;
    event.ev = ev;
    return event;
}

[[noreturn]] void finish(int code, const char* why) {
    if (why != nullptr) std::fprintf(stderr, "tarvex-sim: %s\n", why);
    Event event = makeEvent("exit");
    event.fields.emplace_back("code", std::to_string(code));
    event.numericFields.push_back("code");
    recordEvent(event);
    if (state().processEndThrows) throw ProgramEnded{code};
    std::fflush(stdout);
    std::exit(code);
}

[[noreturn]] void scriptRanOut() {
    if (state().endAction == ScriptEndAction::Throw) throw ScriptEnded{};
    finish(0, nullptr);
}

// Runs the commands that are due at the current clock. Returns true when
// something reached the window (a key, focus, a close request).
bool runDueCommands() {
    State& s = state();
    bool happened = false;
    for (;;) {
        if (s.holdRelease >= 0 && s.clock >= s.resumeAt) {
            s.keys[s.holdRelease] = 0;
            s.holdRelease = -1;
            happened = true;
        }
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
                if (s.clock - s.untilDeadline >= 0) {
                    std::string why = "line " + std::to_string(s.script[s.next - 1].line) + ": \"" +
                                      s.script[s.next - 1].text + "\" was not spoken within " +
                                      std::to_string(s.script[s.next - 1].ms) + " ms";
                    finish(3, why.c_str());
                }
                return happened;
            }
            s.untilActive = false;
            s.resumeAt = s.clock;
        }
        if (s.clock < s.resumeAt) return happened;
        if (s.next >= s.script.size()) return happened;
        if (s.script[s.next].kind == CommandKind::Press || s.script[s.next].kind == CommandKind::Down) {
            for (int code : s.script[s.next].keys) {
                for (int released : s.releasedThisPass) {
                    if (code == released) return happened;  // pressed again at the next pass
                }
            }
        }
        const Command& command = s.script[s.next++];
        if (command.kind != CommandKind::Until) s.speechMark = s.events.size();
        switch (command.kind) {
            case CommandKind::Wait: s.resumeAt = s.clock + command.ms; break;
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
            case CommandKind::Hold:
                s.keys[command.keys[0]] = 1;
                s.holdRelease = command.keys[0];
                s.resumeAt = s.clock + command.ms;
                happened = true;
                break;
            case CommandKind::Type: s.typed += command.text; break;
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

bool scriptDone() {
    const State& s = state();
    return s.next >= s.script.size() && !s.untilActive && s.holdRelease < 0 && s.clock >= s.resumeAt;
}

bool scriptLoaded() { return state().hasScript; }

// One pass of the scripted window: release last pass's presses, run time on to
// the next due command (at most timeoutMs), then run what is due.
platform::WindowEvent pass(int timeoutMs) {
    State& s = state();
    for (int code : s.releaseAfterPass) s.keys[code] = 0;
    const bool hadPresses = !s.releaseAfterPass.empty();
    s.releasedThisPass = std::move(s.releaseAfterPass);
    s.releaseAfterPass.clear();
    if (scriptLoaded() && scriptDone() && !hadPresses) scriptRanOut();
    // A test without a script that waits an hour of virtual time for a key
    // is stuck: end it rather than spin forever.
    if (!scriptLoaded() && s.endAction == ScriptEndAction::Throw && ++s.passesWithoutScript > 720000) {
        throw ScriptEnded{};
    }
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

bool parseKeys(std::istringstream& words, std::vector<int>& keys, std::string& error) {
    std::string name;
    while (words >> name) {
        const int code = keyFromName(name.c_str());
        if (code < 0) {
            error = "unknown key \"" + name + "\"";
            return false;
        }
        keys.push_back(code);
    }
    if (keys.empty()) error = "a key name is missing";
    return !keys.empty();
}

bool parseMs(std::istringstream& words, int32_t& ms, std::string& error) {
    long long value = 0;
    if (!(words >> value) || value < 0 || value > 2000000000) {
        error = "a time in milliseconds is missing or out of range";
        return false;
    }
    ms = static_cast<int32_t>(value);
    return true;
}

}  // namespace

std::string Event::get(const std::string& name) const {
    for (const auto& [key, value] : fields) {
        if (key == name) return value;
    }
    return "";
}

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

void reset() {
    State& s = state();
    auto hooks = std::move(s.clockHooks);
    auto sink = std::move(s.sink);
    s = State{};
    s.clockHooks = std::move(hooks);
    s.sink = std::move(sink);
}

int32_t clock() { return state().clock; }

void advance(int32_t ms) {
    if (ms <= 0) return;
    State& s = state();
    s.clock = static_cast<int32_t>(static_cast<uint32_t>(s.clock) + static_cast<uint32_t>(ms));  // wraps like the real counter
    for (auto& hook : s.clockHooks) hook(ms);
}

void addClockHook(std::function<void(int32_t)> hook) { state().clockHooks.push_back(std::move(hook)); }

void setKey(int code, bool down) {
    if (code >= 0 && code < key::Count) state().keys[code] = down ? 1 : 0;
}

void setFocus(bool focused) { state().focused = focused; }
void requestClose() { state().closePending = true; }
bool windowOpen() { return state().windowOpen; }

bool loadScript(const std::string& text, std::string& error) {
    std::vector<Command> script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t hash = line.find('#');
        std::string body = line;
        std::istringstream words(body);
        std::string verb;
        if (!(words >> verb) || verb[0] == '#') continue;
        Command command;
        command.line = number;
        std::string problem;
        bool ok = true;
        if (verb == "wait") {
            command.kind = CommandKind::Wait;
            ok = parseMs(words, command.ms, problem);
        } else if (verb == "press" || verb == "down" || verb == "up") {
            command.kind = verb == "press" ? CommandKind::Press : verb == "down" ? CommandKind::Down : CommandKind::Up;
            if (hash != std::string::npos) {
                std::istringstream keyWords(line.substr(0, hash));
                keyWords >> verb;
                ok = parseKeys(keyWords, command.keys, problem);
            } else {
                ok = parseKeys(words, command.keys, problem);
            }
        } else if (verb == "hold") {
            command.kind = CommandKind::Hold;
            std::string name;
            words >> name;
            const int code = keyFromName(name.c_str());
            if (code < 0) {
                ok = false;
                problem = "unknown key \"" + name + "\"";
            } else {
                command.keys.push_back(code);
                ok = parseMs(words, command.ms, problem);
            }
        } else if (verb == "type") {
            command.kind = CommandKind::Type;
            const size_t start = line.find("type") + 4;
            command.text = start < line.size() ? line.substr(start + 1) : "";
        } else if (verb == "focus") {
            command.kind = CommandKind::Focus;
            std::string value;
            words >> value;
            ok = value == "on" || value == "off";
            command.flag = value == "on";
            if (!ok) problem = "focus takes on or off";
        } else if (verb == "close") {
            command.kind = CommandKind::Close;
        } else if (verb == "until") {
            command.kind = CommandKind::Until;
            std::string rest = line.substr(line.find("until") + 5);
            while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
            while (!rest.empty() && rest.back() == ' ') rest.pop_back();
            command.ms = 60000;
            // A trailing number is the time limit.
            const size_t space = rest.rfind(' ');
            if (space != std::string::npos) {
                const std::string last = rest.substr(space + 1);
                if (!last.empty() && last.find_first_not_of("0123456789") == std::string::npos) {
                    command.ms = static_cast<int32_t>(std::stol(last));
                    rest = rest.substr(0, space);
                }
            }
            command.text = rest;
            ok = !rest.empty();
            if (!ok) problem = "until needs a text";
        } else {
            ok = false;
            problem = "unknown command \"" + verb + "\"";
        }
        if (!ok) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
        script.push_back(std::move(command));
    }
    State& s = state();
    s.script = std::move(script);
    s.hasScript = true;
    s.next = 0;
    s.resumeAt = s.clock;
    s.untilActive = false;
    s.speechMark = 0;
    return true;
}

void setScriptEndAction(ScriptEndAction action) { state().endAction = action; }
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
    state().events.clear();
    state().speechMark = 0;
}

void setEventSink(std::function<void(const Event&)> sink) { state().sink = std::move(sink); }

void recordEvent(Event event) {
    State& s = state();
    if (s.sink) s.sink(event);
    s.events.push_back(std::move(event));
}

}  // namespace tarvex::headless

namespace tarvex::platform {

using namespace tarvex::headless;

int32_t clockMs() { return headless::clock(); }

bool openWindow(const std::string&, int, int) {
    // Opening the window gives it the focus, as the real platform does.
    return true;
}

bool windowInForeground() { return state().focused; }

WindowEvent waitEvent(int timeoutMs) { return pass(timeoutMs); }

void readKeyboard(KeyboardState& down) { down = state().keys; }

// The virtual window never loses its display.
void onDisplayLost(void (*)()) {}

void releaseDevices() {}

void endProcess(int code) { finish(code, nullptr); }

void speechLoad() {}
void speechAllowSynthesizer(bool) {}
void speechSilence() {}

void speechOutput(const std::string& text, bool) {
    Event event = makeEvent("speak");
    event.fields.emplace_back("text", text);
    recordEvent(std::move(event));
}

namespace {

// Runs scripted passes until Return or Escape is pressed (true for Return) or
// the window is asked to close (the request stays pending for the game).
bool modalUntilConfirm(bool acceptsTyping, std::string* field) {
    State& s = state();
    bool wasReturn = s.keys[key::Return] != 0, wasEscape = s.keys[key::Escape] != 0;
    bool wasBackspace = s.keys[key::Backspace] != 0;
    for (;;) {
        const WindowEvent event = pass(5);
        if (event == WindowEvent::CloseRequest) {
            s.closePending = true;
            return false;
        }
        if (acceptsTyping && field != nullptr) {
            *field += s.typed;
            s.typed.clear();
            const bool backspace = s.keys[key::Backspace] != 0;
            if (backspace && !wasBackspace && !field->empty()) {
                // Remove one UTF-8 character.
                size_t cut = field->size() - 1;
                while (cut > 0 && (static_cast<unsigned char>((*field)[cut]) & 0xC0) == 0x80) --cut;
                field->erase(cut);
            }
            wasBackspace = backspace;
        }
        const bool isReturn = s.keys[key::Return] != 0, isEscape = s.keys[key::Escape] != 0;
        if (isReturn && !wasReturn) return true;
        if (isEscape && !wasEscape) return false;
        wasReturn = isReturn;
        wasEscape = isEscape;
    }
}

}  // namespace

void messageBox(const std::string& title, const std::string& text, MessageIcon icon) {
    Event event = makeEvent("msgbox");
    event.fields.emplace_back("title", title);
    event.fields.emplace_back("text", text);
    event.fields.emplace_back("icon", icon == MessageIcon::Error ? "error" : "information");
    recordEvent(std::move(event));
    modalUntilConfirm(false, nullptr);
}

std::string textInput(const std::string& title, const std::string& prompt, const std::string& defaultText) {
    Event event = makeEvent("input");
    event.fields.emplace_back("title", title);
    event.fields.emplace_back("prompt", prompt);
    event.fields.emplace_back("default", defaultText);
    recordEvent(std::move(event));
    State& s = state();
    std::string field = defaultText;
    s.inputOpen = true;
    const bool confirmed = modalUntilConfirm(true, &field);
    s.inputOpen = false;
    return confirmed ? field : std::string();
}

void setClipboardText(const std::string& text) {
    Event event = makeEvent("clipboard");
    event.fields.emplace_back("text", text);
    recordEvent(std::move(event));
}

void beep(int hz, int ms) {
    Event event = makeEvent("beep");
    event.fields.emplace_back("hz", std::to_string(hz));
    event.fields.emplace_back("ms", std::to_string(ms));
    event.numericFields = {"hz", "ms"};
    recordEvent(std::move(event));
}

bool startProgram(const std::string& path) {
    Event event = makeEvent("exec");
    event.fields.emplace_back("program", path);
    recordEvent(std::move(event));
    return true;
}

std::string ownExecutablePath() { return "tarvex"; }

void traceSound(int pool, const std::string& name, int id, bool loop) {
    Event event = makeEvent("sound");
    event.fields.emplace_back("pool", std::to_string(pool));
    event.fields.emplace_back("name", name);
    event.fields.emplace_back("id", std::to_string(id));
    event.fields.emplace_back("loop", loop ? "true" : "false");
    event.numericFields = {"pool", "id", "loop"};
    recordEvent(std::move(event));
}

}  // namespace tarvex::platform

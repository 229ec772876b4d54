// The headless platform's script: one command a line, checked whole before
// any of it runs.
#include <sstream>

#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"
#include "platform/keys.h"

namespace tarvex::headless {
namespace {

using namespace internal;

// Reads every remaining word as a key name, in any letter case. The first unknown name fails, and
// so does a list with no names.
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

// The value is read as long long, so one past int32_t is rejected rather than wrapped; anything
// that is not a number fails too.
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

namespace internal {

LineResult parseLine(const std::string& rawLine, int number, Command& command, std::string& error) {
    std::string line = rawLine;
    // A trailing carriage return is dropped, so scripts with CRLF line ends parse.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t hash = line.find('#');
    std::istringstream words(line);
    std::string verb;
    // Blank lines, and lines whose first word starts with #, are empty. verb is never empty here,
    // so verb[0] exists.
    if (!(words >> verb) || verb[0] == '#') return LineResult::Empty;
    command = Command{};
    command.line = number;
    std::string problem;
    bool ok = true;
    if (verb == "wait") {
        command.kind = CommandKind::Wait;
        ok = parseMs(words, command.ms, problem);
    } else if (verb == "press" || verb == "down" || verb == "up") {
        command.kind = verb == "press" ? CommandKind::Press : verb == "down" ? CommandKind::Down : CommandKind::Up;
        // Only key lists stop at '#': the part before it is read again, skipping the verb. Text
        // after type or until keeps any '#'.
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
        // The text starts one character after the verb, so "type  hi" gives " hi" and a bare
        // "type" gives an empty text.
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
        // Spaces are trimmed, and a last all-digit word becomes the limit. "until Welcome back
        // 5000" waits 5000 ms for "Welcome back"; "until 5000" has no space, so it waits 60000 ms
        // for "5000".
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
        // Errors carry the line number the caller gave.
        error = "line " + std::to_string(number) + ": " + problem;
        return LineResult::Error;
    }
    return LineResult::Command;
}

}  // namespace internal

// Every line is parsed before State changes. A faulty line returns false with the error and leaves
// the old script in place; on success the run starts again from the first command at the current
// clock.
bool loadScript(const std::string& text, std::string& error) {
    std::vector<Command> script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        Command command;
        const LineResult result = parseLine(line, ++number, command, error);
        if (result == LineResult::Error) return false;
        if (result == LineResult::Command) script.push_back(std::move(command));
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

}  // namespace tarvex::headless

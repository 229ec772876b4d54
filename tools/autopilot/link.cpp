/*
 * Drives the simulator as a child process over two pipes and turns its line-by-line output into
 * state a listener can act on. start forks and execs the program with its standard input and
 * output on the pipes, then calls run with no command to take in everything up to the first
 * "ready". Each run writes one command line and reads lines, parsing each as a flat JSON object;
 * every event but "ready" goes to take, which updates now, speaking, heard, voices and started.
 * "ready" ends the read, and the end of the output marks the game ended, after which run sends
 * nothing more.
 */
#include "link.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace autopilot {

// A missing field gives an empty string, so callers cannot tell it from a field that is present
// but empty.
std::string Event::get(const std::string& name) const {
    const auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

// Absent or empty fields read as 0, and so does text strtod cannot parse, such as "true".
double Event::number(const std::string& name) const {
    const std::string text = get(name);
    return text.empty() ? 0.0 : std::strtod(text.c_str(), nullptr);
}

namespace {

bool readString(const std::string& line, size_t& at, std::string& out) {
    if (at >= line.size() || line[at] != '"') return false;
    ++at;
    out.clear();
    while (at < line.size() && line[at] != '"') {
        char c = line[at++];
        if (c == '\\' && at < line.size()) {
            c = line[at++];
            if (c == 'n') c = '\n';
            if (c == 't') c = '\t';
            if (c == 'r') c = '\r';
            if (c == 'u') {
                out += '?';
                at += 4;
                continue;
            }
        }
        out += c;
    }
    if (at >= line.size()) return false;
    ++at;
    return true;
}

}  // namespace

// Values are either quoted strings or the raw text up to the next ',' or '}'. For example
// {"ev":"ready","t":1500} gives ev="ready" and t="1500". A repeated key keeps its last value.
bool parseEvent(const std::string& line, Event& event) {
    event.fields.clear();
    size_t at = 0;
    if (line.empty() || line[0] != '{') return false;
    ++at;
    while (at < line.size() && line[at] != '}') {
        std::string key, value;
        if (!readString(line, at, key) || at >= line.size() || line[at] != ':') return false;
        ++at;
        if (at < line.size() && line[at] == '"') {
            if (!readString(line, at, value)) return false;
        } else {
            const size_t end = line.find_first_of(",}", at);
            if (end == std::string::npos) return false;
            value = line.substr(at, end - at);
            at = end;
        }
        event.fields[key] = value;
        if (at < line.size() && line[at] == ',') ++at;
    }
    // Still inside the line here only when the loop stopped on the closing brace.
    return at < line.size();
}

bool Simulator::start(const std::vector<std::string>& argv) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return false;
    child_ = fork();
    if (child_ < 0) return false;
    // The child keeps only its new standard input and output. Closing its copy of the write end
    // lets it see end of input once the parent closes toSim_.
    if (child_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        // execv does no PATH search, so the program must be given as a path. _exit skips flushing
        // the stdio buffers copied from the parent.
        execv(args[0], args.data());
        std::fprintf(stderr, "tarvex-autopilot: cannot start %s: %s\n", args[0], std::strerror(errno));
        _exit(127);
    }
    // With the parent's copy of the child's write end closed, reading fromSim_ reaches end of file
    // when the child exits.
    close(in[0]);
    close(out[1]);
    toSim_ = fdopen(in[1], "w");
    fromSim_ = fdopen(out[0], "r");
    // The simulator reports ready before its first command.
    return run("");
}

// Closing toSim_ first gives the child end of input. If it has still not exited, it is sent
// SIGTERM and then reaped.
Simulator::~Simulator() {
    if (toSim_ != nullptr) std::fclose(toSim_);
    if (fromSim_ != nullptr) std::fclose(fromSim_);
    if (child_ > 0) {
        int status = 0;
        if (waitpid(child_, &status, WNOHANG) == 0) {
            kill(child_, SIGTERM);
            waitpid(child_, &status, 0);
        }
    }
}

bool Simulator::run(const std::string& command) {
    if (ended_) return false;
    if (!command.empty()) {
        std::fputs(command.c_str(), toSim_);
        std::fputc('\n', toSim_);
        std::fflush(toSim_);
        ++commands;
        if (log != nullptr) std::fprintf(log, "> %s\n", command.c_str());
    }
    char buffer[65536];
    std::string line;
    Event event;
    // A line longer than the buffer arrives in pieces, which are joined until the newline.
    while (std::fgets(buffer, sizeof buffer, fromSim_) != nullptr) {
        line += buffer;
        if (line.empty() || line.back() != '\n') continue;
        line.pop_back();
        if (log != nullptr && line.find("\"ready\"") == std::string::npos) std::fprintf(log, "%s\n", line.c_str());
        // Lines that are not flat objects are dropped.
        if (parseEvent(line, event)) {
            if (event.get("ev") == "ready") {
                now = static_cast<int32_t>(event.number("t"));
                return true;
            }
            take(event);
        }
        line.clear();
    }
    // End of file or a read error both mean the game is over.
    ended_ = true;
    return false;
}

void Simulator::take(const Event& event) {
    now = static_cast<int32_t>(event.number("t"));
    const std::string ev = event.get("ev");
    if (ev == "speaking") {
        speaking = true;
    } else if (ev == "speak") {
        speaking = false;
        heard.push_back({now, event.get("text"), event.get("cut") == "true"});
    } else if (ev == "voice") {
        const int number = static_cast<int>(event.number("v"));
        // The ear's "appear" and "fade" are a listener's start and stop.
        const std::string what = event.get("what");
        if (what == "stop" || what == "fade") {
            voices.erase(number);
            return;
        }
        Voice& voice = voices[number];
        voice.name = event.get("name");
        voice.pan = event.number("pan");
        voice.vol = event.number("vol");
        voice.pitch = event.number("pitch");
        if (what == "start" || what == "appear") {
            voice.started = now;
            started.emplace_back(number, voice);
        }
    } else if (ev == "exit" || ev == "scriptend" || ev == "untilfailed") {
        ended_ = true;
    }
}

}  // namespace autopilot

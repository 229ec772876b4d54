// The autopilot's only window on the game: a simulator child process driven
// one command at a time, and what its output lets a listener know (the
// voices playing now and the words spoken).
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace autopilot {

// One output line of the simulator: a flat JSON object.
struct Event {
    std::map<std::string, std::string> fields;  // strings unquoted, numbers and booleans as written
    std::string get(const std::string& name) const;
    double number(const std::string& name) const;
};
// False when the line is not a flat JSON object.
bool parseEvent(const std::string& line, Event& event);

// A voice as last heard: pan and volume in dB, pitch in percent.
struct Voice {
    std::string name;
    double pan = 0, vol = 0, pitch = 100;
    int32_t started = 0;  // virtual ms
};

struct Spoken {
    int32_t t = 0;
    std::string text;
    bool cut = false;  // cut off by the next text: only its start was heard
};

class Simulator {
public:
    // Starts the simulator with its arguments (program first); false when it
    // cannot be started.
    bool start(const std::vector<std::string>& argv);
    ~Simulator();
    // Sends one command and takes in its events, up to its "ready". False
    // once the game has ended (the simulator's output closed).
    bool run(const std::string& command);
    bool ended() const { return ended_; }

    int32_t now = 0;                       // virtual ms of the last event
    std::map<int, Voice> voices;           // playing, by the transcript's number
    std::vector<Spoken> heard;             // words spoken since the caller last took them
    bool speaking = false;                 // a text is being said (the ear tells its words at its end)
    std::vector<std::pair<int, Voice>> started;  // voices started since the caller last took them
    int64_t commands = 0;
    FILE* log = nullptr;  // when set, every command sent (">") and line read

private:
    void take(const Event& event);
    pid_t child_ = -1;
    FILE* toSim_ = nullptr;
    FILE* fromSim_ = nullptr;
    bool ended_ = false;
};

}  // namespace autopilot

// The rider: one race played by ear, from the first "driving on" to the
// result dialog.
#pragma once
#include <string>
#include <vector>

#include "link.h"

namespace autopilot {

enum class Outcome { Won, Lost, Abandoned, Refused, GameEnded };

struct RaceResult {
    Outcome outcome = Outcome::GameEnded;
    std::string cause;              // why a race was lost or refused, in the game's words
    std::vector<int> crashSquares;  // the square of each crash
    int barrierHits = 0;
    int32_t virtualMs = 0;          // from the start of the ride to the result
    double reportedSeconds = -1;    // the race time the game said on a win
};

const char* outcomeName(Outcome outcome);

// Keys held down in the simulator, changed only when they must.
class Keys {
public:
    explicit Keys(Simulator& sim) : sim_(sim) {}
    void set(const std::string& key, bool down);
    void releaseAll();

private:
    Simulator& sim_;
    std::vector<std::string> down_;
};

// Rides the race that is running until it ends, or abandons it through the
// exit prompt once limitMs of virtual time have passed.
RaceResult ride(Simulator& sim, bool hasWeapon, int32_t limitMs, bool verbose);

// The most crashes among squares no more than 30 apart.
int crashCluster(std::vector<int> squares);

// Words of the game that end a race, and what they mean.
bool raceEndText(const std::string& text, RaceResult& result);

}  // namespace autopilot

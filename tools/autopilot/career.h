// The player around the races: menus, dialogs, the shop and the tour, all by
// the words the game speaks.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "link.h"
#include "rider.h"

namespace autopilot {

struct Options {
    std::string sim;        // the simulator program
    std::string dir = ".";  // the game folder
    std::string save;       // a save file to start from (copied in before the game starts)
    unsigned long long seed = 1;
    std::string bike;        // ride this bike of the hangar...
    std::string track;       // ...on this track in single races (the pair test), instead of the tour
    int attempts = 0;        // the most races: 0 for 200 on the tour, 5 on one track
    int32_t raceLimitMs = 900000;
    bool verbose = false;
    bool hear = false;  // the simulator's --hear transcript in place of its --ear
    std::string log;  // a file for the whole exchange with the simulator
};

struct TrackReport {
    int attempts = 0, wins = 0, losses = 0, abandoned = 0, refusals = 0, crashes = 0;
    std::map<std::string, int> causes;
    double bestSeconds = -1;
    int worstCrashCluster = 0;  // the most crashes of one race within 30 squares
};

struct CareerReport {
    std::vector<std::string> order;  // tracks in the order first raced
    std::map<std::string, TrackReport> tracks;
    bool tourFinished = false;
    bool trackFinished = false;  // the single-track ride won
    int32_t virtualMs = 0;
    long long money = -1;
    std::string bike;
    std::string stopReason;
};

CareerReport playCareer(Simulator& sim, const Options& options);
void printReport(const CareerReport& report, double realSeconds, double cpuSeconds);

}  // namespace autopilot

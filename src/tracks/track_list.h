#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

struct Screen;

// One opened track and its career record.
struct TrackRecord {
    std::string name;  // file name with ".mpp"
    int32_t clears = 0;
    int32_t tourClears = 0;
    int32_t losses = 0;
    int32_t bestTime = 0;        // ms; 0 = no record yet
    std::string travelPoint;     // the track this one opens in a tour; set by each load
    std::vector<std::string> storiesHeard;
};

extern std::vector<TrackRecord> trackList;

int32_t addTrack(const std::string& name, int32_t clears, int32_t losses, int32_t bestTime);
std::string travelPointOf(const std::string& name);
int32_t recordResult(const std::string& name, int32_t result, const std::string& travelPoint);
int32_t storyHeard(const std::string& name, const std::string& id);
void markStoryHeard(const std::string& name, const std::string& id);

// Screens of the main menu.
Screen startTour();
Screen selectTrack();

}  // namespace tarvex

#pragma once
#include <string>

namespace tarvex {

enum class LoadResult {
    Loaded,     // the track is ready to race
    NoEntry,    // no pack entry of that name: nothing loaded, nothing said
    Refused,    // a failure was reported and the track cleared: go to the main menu
};

// Finds the track in map.dat, checks it, reads it into the element tables,
// tells its story and checks the race bike against its requirements.
LoadResult loadTrack(const std::string& name);

}  // namespace tarvex

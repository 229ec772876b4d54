#pragma once
#include <string>
#include <string_view>

namespace tarvex {

enum class LoadResult {
    Loaded,     // the track is ready to race
    NoEntry,    // no pack entry of that name: nothing loaded, nothing said
    Refused,    // a failure was reported and the track cleared: go to the main menu
};

// Finds the track in map.dat, checks it, reads it into the element tables,
// tells its story and checks the race bike against its requirements.
LoadResult loadTrack(const std::string& name);

// The same from the decrypted bytes of the track file (used by loadTrack, and
// by the fuzz target).
LoadResult loadTrackText(const std::string& name, std::string_view bytes);

}  // namespace tarvex

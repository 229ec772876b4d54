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

// Whether a line starting with this word (compared in lower case) is read as
// a command of the track file.
bool isTrackKeyword(std::string_view word);

}  // namespace tarvex

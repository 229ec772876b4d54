#pragma once
#include <cstdint>
#include <string>

namespace tarvex {

struct Screen;

// Packs every *.mpp of at least 17 bytes in mapsDir into packPath (level 0,
// each file an encrypted blob under its file name). Returns the number packed,
// or -1 when the pack could not be written.
int32_t packTrackFolder(const std::string& mapsDir, const std::string& packPath);

// The name under which the track file fileName (NAME.mpp) stands in mapsDir,
// compared ignoring case as the track loader finds pack entries; "" when
// there is none.
std::string findTrackFile(const std::string& mapsDir, const std::string& fileName);

// The main menu's "pack maps from maps folder". The pack it replaces is kept
// as map.dat.previous; a folder without the track a new career starts on is
// packed only when the author says yes.
Screen packTracks();

}  // namespace tarvex

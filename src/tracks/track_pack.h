#pragma once
#include <cstdint>
#include <string>

namespace tarvex {

struct Screen;

// Packs every *.mpp of at least 17 bytes in mapsDir into packPath (level 0,
// each file an encrypted blob under its file name). Returns the number packed,
// or -1 when the pack could not be written.
int32_t packTrackFolder(const std::string& mapsDir, const std::string& packPath);

// The main menu's "pack maps from maps folder".
Screen packTracks();

}  // namespace tarvex

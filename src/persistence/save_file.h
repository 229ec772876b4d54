#pragma once
#include <cstdint>
#include <string>

namespace tarvex {

// TerrainData.dat: the player's career.
extern const char* const saveFileName;

void saveGame();
// 1 when at least one track record is present after loading, else 0.
// A file of an older structure is converted, after which the game starts
// again; when the converted file cannot be written the error box shows and the
// career read from the old file is loaded.
int32_t loadGame();

// What the last loadGame found: a save that could not be read, and the name
// of the copy of its bytes kept in the game folder (empty when no copy could
// be made: the save is then never replaced).
struct UnreadableSave {
    bool found = false;
    std::string keptAs;
};
const UnreadableSave& unreadableSave();

}  // namespace tarvex

#pragma once
#include <cstdint>

namespace tarvex {

// TerrainData.dat: the player's career.
extern const char* const saveFileName;

void saveGame();

// What reading the save came to. An old save is rewritten in the new
// structure and the game must start again from it; start-up tells the player
// and restarts.
enum class SaveLoad {
    NothingLoaded,  // no save, an unreadable one, or one without a track record
    Loaded,         // at least one track record is present
    RestartNeeded,  // an old save was converted
};
SaveLoad loadGame();

}  // namespace tarvex

#pragma once
#include <cstdint>
#include <string>

namespace tarvex {

// TerrainData.dat: the player's career.
extern const char* const saveFileName;

void saveGame();

// What reading the save came to. An old save is rewritten in the new
// structure and the game must start again from it; start-up tells the player
// and restarts. When the converted file cannot be written the error box shows
// and the career read from the old file is loaded.
enum class SaveLoad {
    NothingLoaded,  // no save, an unreadable one, or one without a track record
    Loaded,         // at least one track record is present
    RestartNeeded,  // an old save was converted
};
SaveLoad loadGame();

// What the last loadGame found: a save that could not be read, and the name
// of the copy of its bytes kept in the game folder (empty when no copy could
// be made: the save is then never replaced).
struct UnreadableSave {
    bool found = false;
    std::string keptAs;
};
const UnreadableSave& unreadableSave();

}  // namespace tarvex

#pragma once
#include <cstdint>

namespace tarvex {

// TerrainData.dat: the player's career.
extern const char* const saveFileName;

void saveGame();
// 1 when at least one track record is present after loading, else 0.
int32_t loadGame();

}  // namespace tarvex

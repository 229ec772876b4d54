// Placeholder until the save file lands.
#include "persistence/save_file.h"

namespace tarvex {

void saveGame() {}
int32_t loadGame() { return 0; }

}  // namespace tarvex

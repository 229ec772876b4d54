// Placeholder until the track builder lands.
#include "builder/builder.h"

#include "shell/screens.h"

namespace tarvex {

Screen createTrack() { return Screen{ScreenKind::MainMenu}; }
bool buildMenu() { return false; }

}  // namespace tarvex

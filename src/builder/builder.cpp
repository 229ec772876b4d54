// Placeholder until the track builder lands.
#include "builder/builder.h"

#include "race/race.h"
#include "ui/screens.h"

namespace tarvex {

Screen createTrack() { return Screen{ScreenKind::MainMenu}; }
bool buildMenu() { return false; }
void registerBuilder() { setBuilderKeys(buildMenu); }

}  // namespace tarvex

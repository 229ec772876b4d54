// Placeholder until the race lands.
#include "race/race.h"

#include "shell/screens.h"

namespace tarvex {

Screen setUpRace(const std::string&) { return Screen{ScreenKind::MainMenu}; }
Screen raceLoop() { return Screen{ScreenKind::MainMenu}; }
Screen endRace() { return Screen{ScreenKind::MainMenu}; }

}  // namespace tarvex

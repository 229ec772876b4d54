#pragma once

namespace tarvex {

struct Screen;

// The main menu's "create a track": asks for a name and a length, then rides
// the empty track in builder mode.
Screen createTrack();

// The build menu, opened with P while building. True when the player chose to
// leave the race loop for the main menu.
bool buildMenu();

// Hands the build menu to the race loop's builder-mode keys.
void registerBuilder();

}  // namespace tarvex

#pragma once

namespace tarvex {

struct Screen;

Screen mainMenu();

// Escape during a race or in the builder. True when the player chose to leave
// for the main menu (the race has then been cleared); false to go on.
bool exitPrompt();

}  // namespace tarvex

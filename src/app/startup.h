#pragma once

namespace tarvex {

// Start-up steps 1 to 11: start values, lists and tables, sound pools and
// packs, devices, menu defaults, upgrades, terrain, the window. False when
// the window cannot be opened (no display).
bool initialiseGame();

// Step 14: the save, or a first run (the first track alone). An old save is
// converted, and the game then tells the player and starts again.
void loadCareer();

// Steps 12 to 19: the pack check, weapons, save or first run, settings, bike
// catalogue, then the main menu. Does not return.
[[noreturn]] void startGame();

// Writes the settings, saves the progress and ends the process (exit code 0).
[[noreturn]] void quitGame();

// Releases the devices and ends the process (exit code 0) without writing.
[[noreturn]] void endProgram();

}  // namespace tarvex

#pragma once
#include <string>

namespace tarvex {

struct Screen;

// "Options" of the main menu: a menu of settings, each item saying its value;
// Left and Right change it and the change is heard at once. Leaving writes
// the settings file.
Screen options();

// The race's keys: choose an action, then press its new key. said: what the
// last choice did, said in place of the menu's intro.
Screen raceKeysMenu(const std::string& said);

}  // namespace tarvex

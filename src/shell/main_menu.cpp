// Placeholder until the main menu lands: the game quits at once.
#include "shell/main_menu.h"

#include "shell/screens.h"
#include "shell/startup.h"

namespace tarvex {

Screen mainMenu() { quitGame(); }
bool exitPrompt() { return false; }

}  // namespace tarvex

// Placeholder until the shop and hangar land.
#include "economy/shop.h"

#include "shell/screens.h"

namespace tarvex {

Screen shop(int32_t, const std::string&) { return Screen{ScreenKind::MainMenu}; }
Screen hangar() { return Screen{ScreenKind::MainMenu}; }

}  // namespace tarvex

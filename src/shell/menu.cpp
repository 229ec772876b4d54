// Placeholder until the menu engine lands.
#include "shell/menu.h"

namespace tarvex {

MenuState menuState;

// Every field goes back to its default except the music volume, which is read first and written
// back so a menu reset leaves the player's volume alone.
void resetMenu() {
    const int32_t volume = menuState.musicVolume;
    menuState = MenuState{};
    menuState.musicVolume = volume;
}
void addMenuItem(const std::string&, const std::string&, const std::string&, int32_t) {}
std::string runMenu(const std::string&, const std::string&, const std::string&, const std::string&,
                    const std::string&, const std::string&, int32_t, int32_t, int32_t) {
    return "";
}
std::string typedCharacter() { return ""; }

}  // namespace tarvex

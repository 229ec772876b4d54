#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvex {

// Every list the player chooses from is this one spoken menu. A screen resets
// it, adds its items and runs it; runMenu returns the chosen item's id, or ""
// when the player pressed Escape.

struct MenuItem {
    std::string description;  // spoken after the player rests on the item
    std::string label;        // spoken when the item is reached
    std::string id;           // returned when chosen; the item's sound in item-sound mode
    uint8_t enabled = 0;
};

struct MenuState {
    std::vector<MenuItem> items = std::vector<MenuItem>(1);
    int32_t lastIndex = 0;
    int32_t holdDelay = 350;       // ms an arrow is held before auto-repeat
    int32_t holdStart = 0;
    int32_t repeating = 0;
    int32_t lastRepeat = 0;
    int32_t repeatInterval = 50;   // ms between auto-repeat steps
    int32_t currentIndex = 0;
    std::string backSound;
    std::string musicName;
    int32_t musicSound = 0;
    int32_t fadeStep = 45;         // ms between volume steps
    int32_t lastFadeStep = 0;
    int32_t descriptionSpoken = 0;
    int32_t lastMoveTime = 0;
    int32_t randomMoveSound = 0;
    int32_t randomMoveCount = 0;
    int32_t itemSound = 0;
    int32_t itemSoundMode = 0;
    int32_t keepMusic = 0;
};

extern MenuState menuState;

void resetMenu();
void addMenuItem(const std::string& id, const std::string& label, const std::string& description, int32_t enabled);
// How runMenu presents a menu; every field may be left out.
struct MenuOptions {
    std::string moveSound;       // each move; with random move sounds, the stem of a numbered set
    std::string openSound;       // as the menu opens
    std::string enterSound;      // when an item is chosen
    std::string wrapSound;       // when the cursor goes round past an end
    std::string music;           // looping menu music, kept when it already plays
    bool wrap = false;           // moving past an end goes round to the other end
    int32_t repeatInterval = 0;  // ms between auto-repeat steps; 0 keeps the current one
    int32_t startDelay = 0;      // ms of event passes between the open sound and the intro
    int32_t startIndex = 0;      // the item the cursor starts on; the intro is said before it
    // Tab on an item says what itemDetails gives for its id; Return on a
    // disabled item says what disabledChoice gives. "" says nothing.
    std::function<std::string(const std::string& id)> itemDetails;
    std::function<std::string(const std::string& id)> disabledChoice;
    // A menu of settings: Left and Right (and Return, as Right) change the
    // current item by a step of -1 or 1; true when it changed, and the menu
    // then says the item's new label. False lets Return choose the item.
    bool (*change)(MenuItem& item, int32_t step) = nullptr;
    std::string help;  // what F1 says before the keys every menu has
};

std::string runMenu(const std::string& intro, const MenuOptions& options = {});
// What F1 says in a menu run with these options (with music playing).
std::string menuHelp(const MenuOptions& options, bool withMusic);
std::string typedCharacter();

}  // namespace tarvex

#pragma once
#include <string>

namespace tarvex {

// F1 says the keys of the screen the player is on and F2 says again the last
// text the game spoke; the event pass answers both wherever the game waits
// for keys, so neither leaves the screen.
//
// Each screen puts up its keys while it runs: a ScreenHelp made by a screen
// nested in another (a dialog over a menu, the exit prompt over a race) gives
// the outer screen's keys back when it goes.
struct ScreenHelp {
    explicit ScreenHelp(std::string keys);
    ~ScreenHelp();
    ScreenHelp(const ScreenHelp&) = delete;
    ScreenHelp& operator=(const ScreenHelp&) = delete;
    std::string outer;
};
const std::string& screenHelp();

// What every help list ends with.
constexpr const char* repeatKeyHelp = "F2: say the last text again.";

// Run by every event pass: F1 speaks the screen's keys, F2 the last text.
void helpKeys();

}  // namespace tarvex

#pragma once
#include <cstdint>
#include <string>

namespace tarvex {

// Screens hand over through one loop: each screen procedure returns the next
// screen to run, and runScreens runs it, so the call stack does not grow with
// play time. The order of screens and the hand-over points are the game's.
enum class ScreenKind {
    MainMenu,
    SelectTrack,   // the single-race track selection
    StartTour,
    Shop,          // number: first (1 from the main menu), text: category
    Hangar,
    LearnSounds,
    PackTracks,
    CreateTrack,   // the track builder's start
    Options,
    RaceKeys,      // text: what the last choice of a key did
    SetUpRace,     // text: the track file; set-up, then the race loop
    RaceLoop,      // the race loop on the race as it stands
    EndRace,
};

struct Screen {
    ScreenKind kind = ScreenKind::MainMenu;
    std::string text;
    int32_t number = 0;
};

Screen runScreen(const Screen& screen);
[[noreturn]] void runScreens(Screen first);

}  // namespace tarvex

/*
 * Runs the game as a chain of screens. Each screen function returns a Screen naming the next one,
 * and runScreens feeds that result back into runScreen without end.
 */
#include "ui/screens.h"

#include "app/learn_sounds.h"
#include "app/main_menu.h"
#include "app/options.h"
#include "app/startup.h"
#include "builder/builder.h"
#include "economy/shop.h"
#include "race/race.h"
#include "tracks/track_list.h"
#include "tracks/track_pack.h"

namespace tarvex {

// Only shop, learnSounds, raceKeysMenu and setUpRace read fields beyond kind. A Screen sent to any
// other screen needs nothing but its kind.
Screen runScreen(const Screen& screen) {
    switch (screen.kind) {
        case ScreenKind::MainMenu: return mainMenu();
        case ScreenKind::SelectTrack: return selectTrack();
        case ScreenKind::StartTour: return startTour();
        case ScreenKind::Shop: return shop(screen.number, screen.text);
        case ScreenKind::Hangar: return hangar();
        case ScreenKind::LearnSounds: return learnSounds(screen);
        case ScreenKind::PackTracks: return packTracks();
        case ScreenKind::CreateTrack: return createTrack();
        case ScreenKind::Options: return options();
        case ScreenKind::RaceKeys: return raceKeysMenu(screen.text);
        case ScreenKind::SetUpRace: return setUpRace(screen.text);
        case ScreenKind::RaceLoop: return raceLoop();
        case ScreenKind::EndRace: return endRace();
    }
    // Reached only for a kind value that no case lists; the default-constructed Screen then
    // becomes the next screen.
    return Screen{};
}

void runScreens(Screen first) {
    Screen screen = std::move(first);
    // There is no exit from this loop, so the game can only stop by ending the process from within
    // a screen function.
    for (;;) screen = runScreen(screen);
}

}  // namespace tarvex

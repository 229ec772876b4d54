/*
 * Builds and runs the main menu, whose items depend on the career. The race and tour items need a
 * garage and a chosen bike, the hangar needs a garage, the shop needs a positive balance, and the
 * track tools need the --track-tools option. mainMenu clears the shared menu, adds the items, runs
 * the menu and maps the chosen id to the next Screen for the screen loop. Any answer it does not
 * map goes to quitGame.
 */
#include "app/main_menu.h"

#include "app/startup.h"
#include "audio/sound_pool.h"
#include "economy/bike.h"
#include "economy/shop.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/elements.h"
#include "tracks/track_list.h"
#include "ui/menu.h"
#include "ui/screens.h"

namespace tarvex {
namespace {

// True once any track in trackList has counted a tour clear, and false for an empty list. It only
// picks the tour item's label, since both labels lead to the same StartTour screen.
bool tourUnderWay() {
    for (const TrackRecord& record : trackList) {
        if (record.tourClears > 0) return true;
    }
    return false;
}

void addMainMenuItems() {
    if (!garage.empty()) {
        // A garage with no chosen bike (id 0 or below) still gets the hangar, where a bike can be
        // chosen, but no race items.
        if (currentBike.id > 0) {
            addMenuItem("start", "Single race",
                        "Race any of the areas you have gained access to, either as a practice run or compete to "
                        "get the highest time possible!",
                        1);
            addMenuItem("start2", tourUnderWay() ? "Resume current tour" : "Start new tour",
                        "Tours enable you to gain access to new areas. Complete one track 3 times and you will be "
                        "invited to race in the next one!",
                        1);
        }
        addMenuItem("hangar", "Visit your hangar",
                    "Your hangar is where all your bikes reside. You can view, choose and service them here. Any "
                    "bike you choose will be your default until you decide to change it later.",
                    1);
    }
    // A balance of exactly 0 or below closes the shop. The explaining item takes the shop's place
    // only with extra announcements on, so the classic menu simply lacks it.
    if (career.money > 0) {
        addMenuItem("shop", "Enter the shop",
                    "The shop allows you to customize and upgrade your Tarvex bike. Upgrading and maintaining your "
                    "rig is vital for the fastest times and performance benefits!",
                    1);
    } else if (settings.extraRaceAnnouncements) {
        // Where the shop would be: why it is missing and how to get it back.
        addMenuItem("noshop",
                    "The shop is closed: your balance is " + moneyText(career.money) +
                        " Tarvs. Win a race to earn Tarvs, and the shop opens again once your balance is above 0.",
                    "", 0);
    }
    addMenuItem("lgs", "Learn game sounds",
                "Learn all the game's sounds. If you're new to this game and this concept, it is highly advised to "
                "stop by here and familiarize yourself with each one, and also read the readme. On every screen, F1 "
                "says its keys.",
                1);
    if (trackToolsEnabled) {
        addMenuItem("create", "create a track", "", 1);
        addMenuItem("pack", "pack maps from maps folder", "", 1);
    }
    addMenuItem("options", "Options",
                "The volume of each kind of sound, stories, race announcements and the keys of a race.", 1);
    addMenuItem("exit", "quit the game", "", 1);
}

}  // namespace

Screen mainMenu() {
    // The items live in menu state shared with every other screen, so whatever the previous screen
    // added must be cleared before this menu's items go in.
    resetMenu();
    addMainMenuItems();
    const std::string choice =
        runMenu("Welcome! Select an option and press enter to activate.", {.moveSound = "menu1_move.flac",
                                                                           .openSound = "menu1_open.flac",
                                                                           .enterSound = "menu1_close.flac",
                                                                           .music = "menumusic.flac",
                                                                           .repeatInterval = 130,
                                                                           .help = "Escape quits the game."});
    // Each id added in addMainMenuItems maps to one screen here, and an id added there without a
    // case here falls through to quitGame.
    if (choice == "start") return Screen{ScreenKind::SelectTrack};
    if (choice == "start2") return Screen{ScreenKind::StartTour};
    if (choice == "shop") return Screen{ScreenKind::Shop, "", 1};
    if (choice == "hangar") return Screen{ScreenKind::Hangar};
    if (choice == "lgs") return Screen{ScreenKind::LearnSounds};
    if (choice == "pack") return Screen{ScreenKind::PackTracks};
    if (choice == "create") return Screen{ScreenKind::CreateTrack};
    if (choice == "options") return Screen{ScreenKind::Options};
    // "exit", and Escape: the main menu quits without a question.
    quitGame();
}

}  // namespace tarvex

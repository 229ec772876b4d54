#include "app/startup.h"

#include <malloc.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/settings.h"
#include "audio/sound_device.h"
#include "audio/sound_loader.h"
#include "audio/sound_pool.h"
#include "builder/builder.h"
#include "core/numbers.h"
#include "economy/bike.h"
#include "economy/upgrades.h"
#include "economy/weapons.h"
#include "persistence/save_file.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/window.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/elements.h"
#include "tracks/terrain.h"
#include "tracks/track_list.h"
#include "ui/dialogs.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/screens.h"

namespace tarvex {
namespace {

// The race pool's positional law: 1.05 pan and 0.85 dB per square, a 6 %
// pitch drop for sources below the listener; 601 slots, no distance cut-off.
// The interface pool is given exactly the same settings.
void createStartupPool(int32_t pool) { createPool(pool, 0, 1.05f, 0.85f, 6.0f, 600); }

constexpr const char* missingAssetsText =
    "No assets were found. The sound pack sounds.dat or the track pack map.dat is missing from the game "
    "folder, so there is nothing to hear and nowhere to race: no engines to rev, no ramps to fly from, not "
    "even a stop light to ignore. Put both packs back beside the game and start it again.";

// A pack counts as present when it is a file with at least one byte.
bool packPresent(const char* name) {
    std::error_code error;
    const std::filesystem::path path(name);
    if (!std::filesystem::is_regular_file(path, error)) return false;
    const auto size = std::filesystem::file_size(path, error);
    return !error && size > 0;
}

// Said when the save found at start could not be read; the new career has
// begun by then, so a close request during the dialog saves that career
// beside the kept copy.
void tellAboutUnreadableSave() {
    const UnreadableSave& save = unreadableSave();
    if (!save.found) return;
    std::string text = std::string("Your saved career could not be read: the save file ") + saveFileName +
                       " is damaged or was made by another build of the game. ";
    if (!save.keptAs.empty()) {
        text += "Its bytes are kept unchanged in the game folder as " + save.keptAs + ". A new career begins.";
    } else {
        text += std::string("The game could not keep a copy of it, so ") + saveFileName +
                " stays as it is and the new career that begins now cannot be saved until the game folder can be "
                "written.";
    }
    wait(350);
    readOutDialog(text, {.openSound = "dlgopen1.flac", .closeSound = "dlgclose1.flac"});
}

}  // namespace

bool initialiseGame() {
    // Decoded sounds (tens of kilobytes to megabytes each, a track's worth
    // freed at every race's end) are mapped straight from the system and
    // given back whole. Left to itself, glibc raises this threshold as the
    // first ones are freed and serves later ones from the heap, which a long
    // career then fragments, race after race.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);

    // Closing the window quits as the main menu's "quit the game" does.
    setCloseHandler(quitGame);
    registerBuilder();

    // Steps 2 and 3: start values, then the lists and tables.
    setGlobalStartValues();
    weaponCatalogue.clear();
    garage.clear();
    bikeCatalogue.clear();
    currentBike = Bike{};
    raceBike = Bike{};
    emptyElementTables();
    upgradeList.clear();
    trackList.clear();

    // Step 4: the race pool and the sound pack for both pools.
    createStartupPool(racePool);
    setPoolPack(racePool, "sounds.dat");
    setPoolPack(interfacePool, "sounds.dat");

    // Steps 5 and 6: devices, key latches, the clock.
    platform::openAudioOutput();
    clearKeyLatches();
    keyState.fill(0);
    raceClock.now = platform::clockMs();

    // Step 7: the interface pool.
    createStartupPool(interfacePool);

    // Step 8: menu defaults.
    menuState = MenuState{};  // hold delay, repeat interval, fade step: the record's defaults

    // Steps 9 and 10.
    registerUpgrades();
    clearTerrain();

    // Step 11: the window.
    return platform::openWindow("Tarvex, testing build " + std::to_string(buildNumber), 500, 500);
}

void loadCareer() {
    if (ignoreSaves == 0) {
        switch (loadGame()) {
            case SaveLoad::Loaded: return;
            case SaveLoad::NothingLoaded:
                addTrack(firstTrackName, 0, 0, 0);
                tellAboutUnreadableSave();
                return;
            case SaveLoad::RestartNeeded:
                platform::messageBox("info",
                                     "Your save file has been updated to the new structure automatically. After you "
                                     "dismiss this dialog, the game will close. Upon restart, everything should be "
                                     "good to go!",
                                     platform::MessageIcon::Information);
                platform::startProgram(platform::ownExecutablePath());
                endProgram();
        }
        return;
    }
    wait(350);
    readOutDialog(
        "Error! This game has been improperly configured to ignore saves. If you are developer, please "
        "ignore this message, otherwise please make this known and it will be fixed!",
        {.openSound = "dlgopen1.flac", .closeSound = "dlgclose1.flac"});
    addTrack(firstTrackName, 0, 0, 0);
}

void startGame() {
    // Step 12: both packs must be present.
    if (!packPresent("map.dat") || !packPresent("sounds.dat")) {
        platform::messageBox("Error", missingAssetsText, platform::MessageIcon::Error);
        endProgram();
    }

    // Step 13.
    initWeapons();

    // Step 14: the save, or a first run.
    loadCareer();

    // Steps 15 and 16: the settings, clamped.
    readSettings();
    clampSettings();
    applySoundSettings();
    applySpeechSettings();

    // Step 17.
    if (bikeCatalogue.empty()) fillBikeCatalogue();

    // The career and the settings are in memory now, so a display lost from
    // here on ends the game as its close request does, writing both.
    platform::onDisplayLost(quitGame);

    // Step 18: the main menu, and every screen after it.
    runScreens(Screen{ScreenKind::MainMenu});
}

void quitGame() {
    writeSettings();
    saveGame();
    endProgram();
}

void endProgram() {
    platform::releaseDevices();
    platform::endProcess(0);
}

}  // namespace tarvex

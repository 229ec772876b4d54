// The race's exit prompt: Escape during a race or in the builder.
#include "audio/sound_pool.h"
#include "race/race.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/elements.h"
#include "ui/menu.h"

namespace tarvex {

bool exitPrompt() {
    resetMenu();
    addMenuItem("no", "no", "", 1);
    addMenuItem("yes", "yes", "", 1);
    pauseAll(racePool);
    const std::string choice =
        runMenu("Exit?", {.moveSound = "menu3_move.flac", .enterSound = "menu3_enter.flac", .repeatInterval = 40});
    if (choice != "yes") {
        resumeAll(racePool);
        return false;
    }
    clearPool(racePool, 1);
    clearTrack();
    resetRace();
    tour = Tour{};
    builder.editMode = EditMode::Racing;
    return true;
}

}  // namespace tarvex

// The race's exit prompt: Escape during a race or in the builder.
#include "audio/sound_pool.h"
#include "race/race.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/elements.h"
#include "ui/dialogs.h"

namespace tarvex {

bool exitPrompt() {
    pauseAll(racePool);
    if (!askYesNo("Exit?")) {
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

#include "state/globals.h"

#include "core/numbers.h"
#include "core/random.h"
#include "platform/clock.h"
#include "state/race_state.h"

namespace tarvex {

Career career;
Settings settings;
// The menu engine, a layer below, moves the music volume where it is kept.
const bool musicVolumeRegistered = (registerMusicVolume(settings.musicVolume), true);
BuilderState builder;
RaceClock raceClock;
bool trackToolsEnabled = TARVEX_TRACK_TOOLS;

void clampSettings() {
    settings.musicVolume = clamp(settings.musicVolume, quietestMusic, loudestMusic);
    settings.skipReadDialogs = clamp(settings.skipReadDialogs, 0, 1);
}

void setGlobalStartValues() {
    career = Career{};
    career.money = random(1210, 1750) * 10;
    settings = Settings{};
    builder = BuilderState{};
    raceClock = RaceClock{};
    raceClock.now = platform::clockMs();
    currentTrack = TrackState{};
    tour = Tour{};
    kept = KeptBetweenRaces{};
    resetRace();
}

}  // namespace tarvex

#include "state/globals.h"

#include "core/random.h"
#include "platform/clock.h"
#include "state/race_state.h"

namespace tarvex {

Career career;
Settings settings;
BuilderState builder;
RaceClock raceClock;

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

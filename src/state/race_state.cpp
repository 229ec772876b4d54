/*
 * Holds the race-side records; both resets stamp the ramp series with the current clock instead of
 * zero.
 */
#include "state/race_state.h"

#include "platform/clock.h"

namespace tarvex {

RaceState currentRace;
TrackState currentTrack;
Tour tour;
KeptBetweenRaces kept;

void resetRace() {
    currentRace = RaceState{};
    currentRace.series.lastRampTime = platform::clockMs();
}

void restartRampSeries() {
    currentRace.series = RampSeries{};
    currentRace.series.lastRampTime = platform::clockMs();
}

void addScore(int32_t points) { currentRace.score += points; }

}  // namespace tarvex

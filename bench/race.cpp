// Race-loop figures: the CPU time of one pass with every element table full
// (the headless event pass does not wait, so the 5 ms event wait is left out),
// and how much virtual race time a whole simulated race runs per real second.
#include <chrono>
#include <cstdio>

#include "core/random.h"
#include "economy/bike.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "race/race.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/elements.h"
#include "tracks/terrain.h"
#include "ui/screens.h"

using namespace tarvex;
using Clock = std::chrono::steady_clock;

namespace {

void startRace(int32_t length) {
    headless::reset();
    seedRandom(11);
    fillBikeCatalogue();
    currentBike = bikeCatalogue[0];
    setUpRace("");
    currentTrack.length = length;
    currentTrack.raceStart = headless::clock();
}

// Every table full, spread over the track so that the queries scan everything.
// Ramps come every rampSpacing squares; the rest hang out of the bike's way.
void fillEveryTable(int32_t length, int32_t rampSpacing) {
    for (int i = 0; i < rampCapacity; ++i) addRamp(20 + i * rampSpacing, 21 + i * rampSpacing, 1);
    for (int i = 0; i < skyDestroyerCapacity; ++i) addSkyDestroyer(30 + i * 6, 31 + i * 6, 140);
    for (int i = 0; i < bombCapacity; ++i) addBomb(10 + i * 15, 11 + i * 15, 140, 141, 1, 1, 5);
    for (int i = 0; i < coolingStripCapacity; ++i) addCoolingStrip(40 + i * 30, 45 + i * 30, 0);
    for (int i = 0; i < boxCapacity; ++i) addBox(25 + i * 6, 140, 5, "");
    for (int i = 0; i < stopLightCapacity; ++i) addStopLight(length + 100 + i, 1, 5);
    for (int i = 0; i < barrierCapacity; ++i) addBarrier(length + 100 + i, length + 100 + i, 140, 141, 10);
    for (int i = 0; i < 200; ++i) addTerrain(i * 15, i * 15 + 7, 0, 0, i % 2 == 0 ? "mud" : "grass");
}

}  // namespace

int main() {
    constexpr int32_t length = 3000;

    startRace(length);
    fillEveryTable(length, 6);
    headless::setKey(key::X, true);
    constexpr int passes = 200000;
    int measured = 0;
    const auto passStart = Clock::now();
    for (int i = 0; i < passes; ++i) {
        if (racePass() != PassResult::GoOn) setUpRace("");  // keep going on a fresh run
        ++measured;
    }
    const double passSeconds = std::chrono::duration<double>(Clock::now() - passStart).count();
    std::printf("race-loop pass, every table full: %.2f us per pass (%d passes; target < 50 us)\n",
                passSeconds * 1e6 / measured, measured);

    // A whole race: ramps a fair way apart, so a bike on full throttle gets through.
    startRace(length);
    fillEveryTable(length, 50);
    headless::setKey(key::X, true);
    const int32_t virtualStart = headless::clock();
    const auto raceStartReal = Clock::now();
    PassResult result = PassResult::GoOn;
    while (result == PassResult::GoOn && headless::clock() - virtualStart < 3600000) result = racePass();
    const double realSeconds = std::chrono::duration<double>(Clock::now() - raceStartReal).count();
    const double virtualSeconds = (headless::clock() - virtualStart) / 1000.0;
    std::printf("whole race: %.1f s of race time in %.3f s real = %.0fx (target >= 200x); %s at square %d\n",
                virtualSeconds, realSeconds, virtualSeconds / realSeconds,
                currentRace.finished ? "finished"
                                     : (currentRace.fatalCause != FatalCause::None ? "ended by a hazard" : "not over"),
                raceBike.x);
    return 0;
}

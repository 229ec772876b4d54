#pragma once
#include <gtest/gtest.h>

#include "economy/bike.h"
#include "platform/headless/headless.h"
#include "race/engineer.h"
#include "race/race.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "support/test_support.h"
#include "tracks/track_list.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/screens.h"

namespace tarvex::test {

// A fresh race on an empty 10000-square track with a plain bike whose stats
// each test may change; the clock stands at 10 s so every stamp is old.
class RaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetPlatform(7);
        keyState = {};
        clearKeyLatches();
        builder.editMode = EditMode::Racing;
        trackList.clear();
        currentBike = Bike{};
        currentBike.maxspeed = 120;
        currentBike.maxrpm = 160;
        currentBike.spool = 40;
        currentBike.decayTime = 60;
        currentBike.accelTime = 100;
        currentBike.coastTime = 300;
        currentBike.tempermod = 200;
        currentBike.weight = 100;
        currentBike.singleEngine = 1;
        currentBike.engineNumber = 1;
        currentBike.lastWeaponSlot = -1;
        setUpRace("");
        // Stamps outlive a race; the virtual clock starts again at 0 for each test.
        raceClock.loadStamp = raceClock.tiltStamp = raceClock.radarStamp = raceClock.rewardStamp = 0;
        engineer.tickStamp = 0;
        menuState.lastFadeStep = 0;
        currentTrack.length = 10000;
        career.money = 100000;
        headless::advance(10000);
        raceClock.now = headless::clock();
        currentTrack.raceStart = raceClock.now;
    }

    // Runs time on for the direct physics tests (no event pass).
    void after(int32_t ms) {
        headless::advance(ms);
        raceClock.now = headless::clock();
    }

    // Holds keys through race-loop passes for ms of virtual time.
    template <typename Watch>
    void ride(int32_t ms, Watch watch) {
        const int32_t end = headless::clock() + ms;
        while (headless::clock() < end) {
            racePass();
            watch();
        }
    }
};

}  // namespace tarvex::test

#pragma once
#include <gtest/gtest.h>

#include "economy/bike.h"
#include "platform/headless/headless.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "support/test_support.h"
#include "tracks/elements.h"

namespace tarvex::test {

// An empty track on a fresh platform: clock 0, a standing bike at the start,
// no score, racing (not building).
class TrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetPlatform(7);
        currentBike = Bike{};
        clearTrack();
        resetRace();
        builder.editMode = EditMode::Racing;
        currentTrack.length = 1000;
        raceClock.now = 0;
    }

    // Runs the virtual clock on in steps, as the race loop's passes would.
    static void runClock(int32_t ms, int32_t stepMs = 5) {
        for (int32_t elapsed = 0; elapsed < ms; elapsed += stepMs) headless::advance(stepMs);
        raceClock.now = headless::clock();
    }
};

}  // namespace tarvex::test

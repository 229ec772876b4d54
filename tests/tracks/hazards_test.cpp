/*
 * Tests the track hazards on the shared TrackTest fixture, driving the virtual clock in 5 ms steps
 * and calling each hazard's update as the race loop would. Stop lights are checked for when they
 * change state and which state catches a bike; bombs for their drawn defaults, arming zone, beep
 * interval band, blast and edit-mode freeze; cooling strips and sky destroyers for their lookups.
 * Cases that need a clean track rerun SetUp inside the loop.
 */
#include "platform/clock.h"
#include "track_fixture.h"

namespace tarvex {
namespace {

using StopLights = test::TrackTest;
using Bombs = test::TrackTest;
using CoolingStrips = test::TrackTest;
using SkyDestroyers = test::TrackTest;

// Runs race passes every 5 ms and notes the clock at each change of state.
std::vector<std::pair<int32_t, int32_t>> lightChanges(int32_t untilMs) {
    // Only changes are recorded, as (clock, new state); the loop ends at the first clock at or
    // past untilMs.
    std::vector<std::pair<int32_t, int32_t>> changes;
    int32_t state = stopLights[0].state;
    while (headless::clock() < untilMs) {
        headless::advance(5);
        // raceClock.now is set before each update, since the lights are judged against the race
        // clock, not the platform's.
        raceClock.now = headless::clock();
        updateStopLights();
        if (stopLights[0].state != state) {
            state = stopLights[0].state;
            changes.emplace_back(raceClock.now, state);
        }
    }
    return changes;
}

// With 10 ticks each phase lasts 11000 ms, and state 3 is followed by state 1 again.
TEST_F(StopLights, TheFirstPhaseRunsTheFileTicksThenEachStateTenTicks) {
    addStopLight(60, 1, 10);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{11000, 2}, {22000, 3}, {33000, 1}};
    EXPECT_EQ(lightChanges(34000), expected);
}

// Starting in state 2 with 0 ticks, the first change comes at 1100 and the next 9900 ms later.
TEST_F(StopLights, ZeroTicksChangesOnTheFirstTick) {
    addStopLight(60, 2, 0);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1100, 3}, {11000, 1}};
    EXPECT_EQ(lightChanges(12000), expected);
}

// Two lights share square 60; the bike there is caught by state 3 up to y 50, not at 51, and the
// light at 80 still catches at y -4; squares 61 and 70 catch nothing, and edit modes 1 and 2 catch
// nothing.
TEST_F(StopLights, OnlyAnOrangeOrRedLightAtTheBikesSquareCatchesIt) {
    addStopLight(60, 1, 10);
    addStopLight(60, 3, 10);
    addStopLight(80, 2, 10);
    const struct {
        int32_t editMode, x, y, state;
    } cases[] = {{0, 60, 0, 3}, {0, 60, 50, 3}, {0, 60, 51, 0}, {0, 80, -4, 2}, {0, 61, 0, 0},
                 {0, 70, 0, 0}, {1, 60, 0, 0},  {2, 80, 0, 0}};
    for (const auto& c : cases) {
        builder.editMode = static_cast<EditMode>(c.editMode);
        EXPECT_EQ(stopLightAt(c.x, c.y), c.state) << c.editMode << " " << c.x << "," << c.y;
    }
}

// -1 asks for a drawn value: beeps 15..25 (the countdown starts at that count), reach 3..7, height
// 10..15. A given 0 reach is kept as 0, and 30 beeps give an interval of 1200.
TEST_F(Bombs, MissingFileValuesAreDrawnAtRandom) {
    for (int i = 0; i < 20; ++i) {
        SetUp();
        addBomb(100, 110, 0, 5, -1, -1, 0);
        EXPECT_GE(bombs[0].beeps, 15);
        EXPECT_LE(bombs[0].beeps, 25);
        EXPECT_EQ(bombs[0].countdown, bombs[0].beeps);
        EXPECT_GE(bombs[0].triggerReach, 3);
        EXPECT_LE(bombs[0].triggerReach, 7);
        EXPECT_GE(bombs[0].triggerHeight, 10);
        EXPECT_LE(bombs[0].triggerHeight, 15);
        armBombs(105, 2);
        EXPECT_EQ(bombs[0].armed, 1);
    }
    addBomb(200, 210, 0, 5, 0, 4, 30);
    EXPECT_EQ(bombs[1].triggerReach, 0);
    EXPECT_EQ(bombs[1].triggerHeight, 4);
    EXPECT_EQ(bombs[1].beepInterval, 1200);
}

// With reach 3 and height 10 the bomb arms from square 97 but not 96, up to y 15 there; inside the
// span it arms at y 2 but not 6; it does not arm at 111 or in edit mode 1; on arming, lastBeep
// takes the clock, 250.
TEST_F(Bombs, ABikeNearTheTopOfTheNearEdgeOrInsideArmsIt) {
    const struct {
        int32_t editMode, x, y;
        bool arms;
    } cases[] = {
        {0, 97, 5, true},    {0, 96, 5, false},  {0, 103, 5, true},  {0, 97, 15, true},
        {0, 97, 16, false},  {0, 97, -5, true},  {0, 108, 2, true},  {0, 111, 5, false},
        {0, 108, 6, false},  {1, 105, 2, false}, {2, 105, 2, true},
    };
    for (const auto& c : cases) {
        SetUp();
        builder.editMode = static_cast<EditMode>(c.editMode);
        headless::advance(250);
        addBomb(100, 110, 0, 5, 3, 10, 20);
        armBombs(c.x, c.y);
        EXPECT_EQ(bombs[0].armed, c.arms ? 1 : 0) << c.editMode << " " << c.x << "," << c.y;
        if (c.arms) {
            EXPECT_EQ(bombs[0].lastBeep, 250);
        }
    }
}

// The first beep needs the full 1000 ms after arming: at 999 the count is still 20, at 1000 it is
// 19 and the interval drops to 970.
TEST_F(Bombs, BeepsComeFasterAsTheCountRunsDown) {
    addBomb(100, 110, 0, 5, 3, 10, 20);
    EXPECT_EQ(bombs[0].beepInterval, 1000);
    headless::advance(500);
    armBombs(100, 5);
    updateBombs();
    headless::advance(999);
    updateBombs();
    EXPECT_EQ(bombs[0].countdown, 20);
    headless::advance(1);
    updateBombs();
    EXPECT_EQ(bombs[0].countdown, 19);
    EXPECT_EQ(bombs[0].beepInterval, 970);
    // The interval never leaves the band that the count allows.
    bombs[0].beepInterval = 5000;
    headless::advance(5000);
    updateBombs();
    EXPECT_EQ(bombs[0].countdown, 18);
    EXPECT_EQ(bombs[0].beepInterval, 18 * 40 + 1000);
    bombs[0].beepInterval = 10;
    headless::advance(5000);
    updateBombs();
    EXPECT_EQ(bombs[0].beepInterval, 17 * 36 + 40);
}

// Runs the armed bomb on the virtual clock until it has gone off.
void runBombOut() {
    // At most 20000 passes of 5 ms, stopping once the bomb is no longer armed.
    for (int pass = 0; pass < 20000 && bombs[0].armed == 1; ++pass) {
        headless::advance(5);
        updateBombs();
    }
}

// A standing bike is judged where it is and a crashed one where its wreck lies: the wreck at 100
// is caught although the bike is at 150, and the wreck at 90 is not. After the blast the countdown
// is -1.
TEST_F(Bombs, TheBlastEndsTheRaceOnlyForABikeInsideIt) {
    const struct {
        int32_t bikeX, bikeY, crashed, wreckX, wreckY;
        int32_t cause;
    } cases[] = {
        {112, 0, 0, 0, 0, 0},
        {105, 5, 0, 0, 0, 2},
        {105, 6, 0, 0, 0, 0},
        {150, 0, 1, 100, 0, 2},  // the wreck lies in the blast
        {105, 0, 1, 90, 0, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        addBomb(100, 110, 0, 5, 3, 10, 3);
        armBombs(100, 5);
        raceBike.x = c.bikeX;
        raceBike.y = c.bikeY;
        raceBike.crashed = c.crashed;
        raceBike.wreckX = c.wreckX;
        raceBike.wreckY = c.wreckY;
        runBombOut();
        EXPECT_EQ(bombs[0].armed, 0);
        EXPECT_EQ(bombs[0].countdown, -1);
        EXPECT_EQ(static_cast<int32_t>(currentRace.fatalCause), c.cause) << c.bikeX << "," << c.bikeY;
        armBombs(105, 2);  // a spent bomb does not arm again
        EXPECT_EQ(bombs[0].armed, 0);
    }
}

// In builder mode 5000 ms pass without a beep, so the count stays at 20.
TEST_F(Bombs, NothingBeepsWhileBuilding) {
    addBomb(100, 110, 0, 5, 3, 10, 20);
    armBombs(105, 2);
    builder.editMode = EditMode::Builder;
    headless::advance(5000);
    updateBombs();
    EXPECT_EQ(bombs[0].countdown, 20);
}

// Where strips overlap at the same height, the one added first answers; the height must match
// exactly, and each interval is drawn in 85..150.
TEST_F(CoolingStrips, TheLowerSlotAnswersAndTheHeightMustMatch) {
    addCoolingStrip(100, 120, 0);
    addCoolingStrip(110, 130, 0);
    addCoolingStrip(110, 130, 4);
    for (const auto& strip : coolingStrips) {
        // The scan stops at the first record with x2 0, the first unused one.
        if (strip.x2 == 0) break;
        EXPECT_GE(strip.coolInterval, 85);
        EXPECT_LE(strip.coolInterval, 150);
    }
    EXPECT_EQ(coolingAt(115, 0), coolingStrips[0].coolInterval);
    EXPECT_EQ(coolingAt(125, 0), coolingStrips[1].coolInterval);
    EXPECT_EQ(coolingAt(125, 4), coolingStrips[2].coolInterval);
    EXPECT_EQ(coolingAt(125, 1), -1);
    EXPECT_EQ(coolingAt(99, 0), -1);
}

// From square 85, 15 before the destroyer at 100, the first call gives 15 and a repeat gives 100
// again, as calls out of reach do; the destroyer at height 0 is never announced.
TEST_F(SkyDestroyers, EachIsAnnouncedOnceWhenInReach) {
    addSkyDestroyer(100, 110, 12);
    addSkyDestroyer(50, 60, 0);  // hangs at no height: never announced
    EXPECT_EQ(skyDestroyerAhead(40, 15), 100);
    EXPECT_EQ(skyDestroyerAhead(84, 15), 100);
    EXPECT_EQ(skyDestroyerAhead(85, 15), 15);
    EXPECT_EQ(skyDestroyerAhead(85, 15), 100);
    EXPECT_EQ(skyDestroyerAhead(100, 15), 100);
}

// A hit needs y exactly 12 and x within 100..110, both ends included; a height is reported for x
// within 30 of either end, 70 through 120.
TEST_F(SkyDestroyers, OnlyTheExactHeightHits) {
    addSkyDestroyer(100, 110, 12);
    const struct {
        int32_t x, y, hit;
    } cases[] = {{100, 12, 1}, {110, 12, 1}, {105, 11, 0}, {105, 13, 0}, {99, 12, 0}, {111, 12, 0}};
    for (const auto& c : cases) EXPECT_EQ(skyDestroyerHit(c.x, c.y), c.hit) << c.x << "," << c.y;
    const struct {
        int32_t x, height;
    } near[] = {{69, -1}, {70, 12}, {120, 12}, {121, -1}};
    for (const auto& c : near) EXPECT_EQ(skyDestroyerHeightNear(c.x), c.height) << c.x;
}

}  // namespace
}  // namespace tarvex

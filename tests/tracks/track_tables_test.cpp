/*
 * Tests of the track's element tables: how each table fills and treats a slot that looks free,
 * what every query answers once the track is cleared, what restartTrack puts back for the
 * elements, the race bike and the race series, and that extreme file numbers neither stall the
 * loader nor break the queries. Each test starts from the fixture's fresh tables, and some drive
 * time through runClock or headless::advance before updating or restarting.
 */
#include <climits>
#include <functional>

#include "economy/weapons.h"
#include "track_fixture.h"
#include "tracks/terrain.h"

namespace tarvex {
namespace {

using TrackTables = test::TrackTest;

// Ramps start at x1 = 10, 20, … rampCapacity*10, so every slot is filled. The ramp at 9000 must
// find no slot: the last slot still holds rampCapacity*10, and 9002 answers 0.
TEST_F(TrackTables, AFullRampTableDropsTheNextRamp) {
    for (int32_t i = 1; i <= rampCapacity; ++i) addRamp(i * 10, i * 10 + 3, 2);
    addRamp(9000, 9004, 2);
    EXPECT_EQ(ramps[rampCapacity - 1].x1, rampCapacity * 10);
    EXPECT_EQ(rampAt(9002, 0), 0);
    EXPECT_EQ(rampAt(10, 0), 1);
}

// A height of 0 is expected to be stored as a value from 1 to 5. The ramp therefore keeps slot 0,
// and the next ramp goes to slot 1 rather than over it.
TEST_F(TrackTables, ARampAtTheLineWithHeightZeroKeepsItsSlot) {
    addRamp(0, 5, 0);
    EXPECT_GE(ramps[0].height, 1);
    EXPECT_LE(ramps[0].height, 5);
    addRamp(20, 25, 2);
    EXPECT_EQ(ramps[0].x2, 5);
    EXPECT_EQ(ramps[1].x1, 20);
}

// An element whose tested field is 0 or less leaves its slot looking free, so
// the next element of its kind takes the same slot.
TEST_F(TrackTables, AnElementThatLooksFreeIsOverwrittenByTheNext) {
    // Each case pairs an add call, whose argument goes into the tested field and plus 10 into the
    // other field, with readers of that field in slots 0 and 1.
    const struct {
        const char* kind;
        std::function<void(int32_t first)> add;  // first: the tested field
        std::function<int32_t()> slot0;
        std::function<int32_t()> slot1;
    } cases[] = {
        {"ramp", [](int32_t v) { addRamp(0, 10 + v, v); }, [] { return ramps[0].x2; }, [] { return ramps[1].x2; }},
        {"destroyer", [](int32_t v) { addSkyDestroyer(10 + v, v, 5); }, [] { return skyDestroyers[0].x1; },
         [] { return skyDestroyers[1].x1; }},
        {"bomb", [](int32_t v) { addBomb(10 + v, v, 0, 5, 3, 10, 20); }, [] { return bombs[0].x1; },
         [] { return bombs[1].x1; }},
        {"cooling strip", [](int32_t v) { addCoolingStrip(10 + v, v, 0); }, [] { return coolingStrips[0].x1; },
         [] { return coolingStrips[1].x1; }},
        {"barrier", [](int32_t v) { addBarrier(10 + v, v, 0, 5, 50); }, [] { return barriers[0].x1; },
         [] { return barriers[1].x1; }},
        {"box", [](int32_t v) { addBox(v, 10 + v, 3, ""); }, [] { return boxes[0].y; },
         [] { return boxes[1].y; }},
        {"stop light", [](int32_t v) { addStopLight(v, 1, 10 + v); }, [] { return stopLights[0].ticksLeft; },
         [] { return stopLights[1].ticksLeft; }},
    };
    for (const auto& c : cases) {
        // All cases share one test, so the tables are reset before each kind.
        SetUp();
        // With -3 the checked field reads 10 + (-3) = 7. The slot then looks free, so 200
        // overwrites slot 0 with 210, and only the next add (300 → 310) reaches slot 1.
        c.add(-3);
        EXPECT_EQ(c.slot0(), 7) << c.kind;
        c.add(200);  // a proper element: takes slot 0 over
        EXPECT_EQ(c.slot0(), 210) << c.kind;
        c.add(300);
        EXPECT_EQ(c.slot1(), 310) << c.kind;
    }
}

// Fills every table, marks a projectile active and moves the race bike, so clearTrack has
// something to undo in each.
TEST_F(TrackTables, AClearedTrackAnswersAsEmpty) {
    addTerrain(0, 500, 0, 0, "mud");
    addRamp(100, 110, 5);
    addBox(50, 0, 3, "");
    addStopLight(60, 3, 4);
    addBomb(70, 80, 0, 5, 3, 10, 20);
    addCoolingStrip(90, 95, 0);
    addSkyDestroyer(120, 130, 12);
    addBarrier(140, 145, 0, 10, 100);
    projectiles[0].active = 1;
    currentBike.name = "Runner";
    raceBike.x = 77;

    clearTrack();

    // The race bike is expected to carry the current bike's name after clearing, while its
    // position goes back to 0.
    EXPECT_EQ(raceBike.name, "Runner");
    EXPECT_EQ(raceBike.x, 0);
    EXPECT_EQ(surfaceAt(100, 0), "");
    EXPECT_EQ(rampAt(105, 0), 0);
    EXPECT_EQ(rampRequiredSpeedAt(105, 0), 0);
    EXPECT_EQ(rampStartAhead(95, 10), -1);
    EXPECT_EQ(rampSizeNear(100), -1);
    EXPECT_EQ(countRampStarts(90, 110), 0);
    EXPECT_EQ(stopLightAt(60, 0), 0);
    EXPECT_EQ(coolingAt(92, 0), -1);
    // Unlike the other empty queries, which answer 0 or -1, an empty destroyer table is expected
    // to answer 100 here.
    EXPECT_EQ(skyDestroyerAhead(115, 15), 100);
    EXPECT_EQ(skyDestroyerHeightNear(125), -1);
    EXPECT_EQ(skyDestroyerHit(125, 12), 0);
    EXPECT_EQ(barrierAhead(100, 5), -1);
    EXPECT_EQ(projectiles[0].active, 0);
    EXPECT_EQ(boxes[0].x, 0);
    EXPECT_TRUE(boxes[0].kind.empty());
    EXPECT_EQ(bombs[0].countdown, 0);
    // With the bomb table emptied, arming at the old bomb's place arms nothing.
    armBombs(75, 3);
    EXPECT_EQ(bombs[0].armed, 0);
}

TEST_F(TrackTables, RestartPutsEveryElementBackToItsStart) {
    addStopLight(60, 3, 7);
    addBomb(70, 80, 0, 5, 3, 10, 12);
    addSkyDestroyer(120, 130, 12);
    addBarrier(140, 145, 0, 10, 100);
    addBox(50, 0, 3, "");
    boxes[0].smashed = 1;
    barriers[0].strength = -1;
    bombs[0].armed = 1;
    bombs[0].countdown = 3;
    stopLights[0].state = 1;
    stopLights[0].ticksLeft = 9;
    // Before restart the destroyer at 120 is 120 - 110 = 10 ahead, and the same answer is expected
    // again after restart.
    EXPECT_EQ(skyDestroyerAhead(110, 15), 10);
    projectiles[4] = Projectile{1, 30, 2, 10, 40, 50, 3, 0, 2, 0};

    // The clock value at restart is expected to become the series' lastRampTime (4321).
    headless::advance(4321);
    restartTrack();

    EXPECT_EQ(boxes[0].smashed, 0);
    EXPECT_EQ(barriers[0].strength, 100);
    // The barrier at 140 is 140 - 100 = 40 ahead once its strength is back to 100.
    EXPECT_EQ(barrierAhead(100, 5), 40);
    EXPECT_EQ(bombs[0].armed, 0);
    EXPECT_EQ(bombs[0].countdown, 12);
    // Worked value: 12 * 20 + 1600 = 1840.
    EXPECT_EQ(bombs[0].beepInterval, 12 * 20 + 1600);
    EXPECT_EQ(skyDestroyerAhead(110, 15), 10);  // announced again
    EXPECT_EQ(projectiles[4].active, 0);
    EXPECT_EQ(projectiles[4].x, 0);
    EXPECT_EQ(currentRace.series.lastRampTime, 4321);
}

// Restart must undo the whole race: bike motion, heat, crash and flight flags, score, and the ramp
// series, whose window returns to 7000 and whose trip returns to counting ramps.
TEST_F(TrackTables, RestartPutsTheRaceBackAtTheStart) {
    raceBike.x = 400;
    raceBike.y = 3;
    raceBike.speed = 88;
    raceBike.rpm = 5000;
    raceBike.heat = 70;
    raceBike.tilt = -4;
    raceBike.crashed = 1;
    raceBike.airborne = 1;
    raceBike.landing = 1;
    raceBike.rearWheelUp = 1;
    raceBike.redLights = 2;
    raceBike.wreckX = 398;
    currentRace.score = 900;
    currentRace.series.powerTrip = PowerTrip::Running;
    currentRace.series.boostTicks = 4;
    currentRace.series.count = 2;
    currentRace.series.window = 3000;

    restartTrack();

    EXPECT_EQ(raceBike.x, 0);
    EXPECT_EQ(raceBike.speed, 0);
    EXPECT_EQ(raceBike.rpm, 0);
    EXPECT_EQ(raceBike.heat, 0);
    EXPECT_EQ(raceBike.tilt, 0);
    EXPECT_EQ(raceBike.crashed, 0);
    EXPECT_EQ(raceBike.airborne, 0);
    EXPECT_EQ(raceBike.landing, 0);
    EXPECT_EQ(raceBike.rearWheelUp, 0);
    EXPECT_EQ(raceBike.redLights, 0);
    EXPECT_EQ(raceBike.wreckX, 0);
    EXPECT_EQ(currentRace.score, 0);
    EXPECT_EQ(currentRace.series.powerTrip, PowerTrip::CountingRamps);
    EXPECT_EQ(currentRace.series.boostTicks, 0);
    EXPECT_EQ(currentRace.series.count, 0);
    EXPECT_EQ(currentRace.series.window, 7000);
}

// The restored state number is also its tick count: a light that began red
// stays red for 3 ticks, whatever count the file gave.
TEST_F(TrackTables, ARestartedRedLightStaysRedForThreeTicks) {
    addStopLight(60, 3, 1);
    // Each runClock(1100) followed by updateStopLights counts as one tick in this test.
    runClock(1100);
    updateStopLights();
    ASSERT_EQ(stopLights[0].state, 1);
    restartTrack();
    // The light that began at state 1 comes back as state 3, stays there through two more ticks,
    // and turns to 1 on the third.
    EXPECT_EQ(stopLights[0].state, 3);
    for (int tick = 1; tick <= 2; ++tick) {
        runClock(1100);
        updateStopLights();
        EXPECT_EQ(stopLights[0].state, 3) << tick;
    }
    runClock(1100);
    updateStopLights();
    EXPECT_EQ(stopLights[0].state, 1);
}

// Track files may give any 32-bit number; none may stall the loader or break
// the arithmetic of the queries.
TEST_F(TrackTables, ExtremeFileNumbersAreHandled) {
    constexpr int32_t big = INT32_MAX;
    constexpr int32_t small = INT32_MIN;
    addRamp(small, big, big);
    addRamp(1, big, small);
    addSkyDestroyer(small, big, big);
    addBomb(small, big, small, big, big, big, big);
    addCoolingStrip(small, big, big);
    addBarrier(small, big, small, big, big);
    addStopLight(big, big, small);
    EXPECT_EQ(rampAt(0, 0), 0);
    EXPECT_EQ(rampStartAhead(small, big), -1);
    EXPECT_EQ(rampSizeNear(1), -2);  // (INT32_MAX - 1) + INT32_MIN
    // Only the ramp starting at 1 lies in -2..2, since the other one starts at INT32_MIN.
    EXPECT_EQ(countRampStarts(-2, 2), 1);
    EXPECT_EQ(skyDestroyerHeightNear(small), big);
    // The destroyer starts exactly at INT32_MIN, so it is 0 ahead.
    EXPECT_EQ(skyDestroyerAhead(small, big), 0);
    EXPECT_EQ(barrierAhead(big, 0), -1);
    // These calls run each updater and action on the extreme elements; the test only needs them to
    // return.
    armBombs(small, small);
    runClock(1100);
    updateStopLights();
    updateBombs();
    smashBoxes(big, big, big);
    ramBarrier(small + 1, 0);
    restartTrack();

    currentTrack.length = big;
    addBoxSeries(1, 3, 0, big, 0, 0);  // step 0: one square filled, then the table is full
    // The first series is expected to end with x = 1 in the last box slot.
    EXPECT_EQ(boxes[boxCapacity - 1].x, 1);
    clearTrack();
    addRamp(5, 9, 2);
    addBoxSeries(5, 9, 0, big, 0, 0);  // stuck on a ramp's start
    addBoxSeries(10, 20, 0, big, 0, 5);
    addBoxSeries(30, 40, 0, big, -3, -3);
    // The series stuck at the ramp's start adds no box, so the series from 10 is the first to land
    // in slot 0.
    EXPECT_EQ(boxes[0].x, 10);
}

}  // namespace
}  // namespace tarvex

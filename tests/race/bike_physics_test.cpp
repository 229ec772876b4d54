/*
 * Tests the race bike's rules against a maxrpm of 160 by setting raceBike, currentRace and
 * raceClock fields directly, stepping time with after() or ride(), calling updateBike or a key or
 * crash handler, and reading the fields back. Most cases push dragStamp far into the future so
 * drag does not change speed while a rule is measured. The expected numbers are traced by hand in
 * the case tables and comments, so a change to a factor in those rules shows up here as a broken
 * case.
 */
#include <cmath>

#include "platform/keys.h"
#include "race/bike_physics.h"
#include "race_fixture.h"

namespace tarvex::test {
namespace {

using BikePhysics = RaceTest;

TEST_F(BikePhysics, XFromStandstillMovesOnlyOnceRevsExceedThree) {
    headless::setKey(key::X, true);
    // Holds the revs from the previous callback, which are the revs updateBike saw on the pass
    // that first gave the bike speed.
    int32_t revsSeenByUpdate = raceBike.rpm;
    bool moved = false;
    ride(3000, [&] {
        if (!moved && raceBike.speed > 0) {
            moved = true;
            EXPECT_GT(revsSeenByUpdate, 3);
        }
        if (!moved) {
            EXPECT_EQ(raceBike.speed, 0);
        }
        revsSeenByUpdate = raceBike.rpm;
    });
    EXPECT_TRUE(moved);
}

TEST_F(BikePhysics, FirstThrottleStepFromStandstill) {
    struct Case {
        int32_t rpm;
        int32_t speed;  // rpm x 0.035 + 3 + |0 - 120| x 0.005, rounded
    };
    // Traced: rpm 4 gives 0.14 + 3 + 0.6 = 3.74, so 4; rpm 40 gives 1.4 + 3.6 = 5.0, so 5; rpm 77
    // gives 2.695 + 3.6 = 6.295, so 6; rpm 3 is not above 3, so no step.
    for (const Case c : {Case{3, 0}, Case{4, 4}, Case{40, 5}, Case{77, 6}}) {
        SetUp();
        keyState[key::X] = 1;
        raceBike.rpm = c.rpm;
        // Drag is pushed far off so only the throttle step changes speed.
        raceBike.dragStamp = raceClock.now + 1000000;
        updateBike();
        EXPECT_EQ(raceBike.speed, c.speed) << c.rpm;
    }
}

TEST_F(BikePhysics, ZAloneStopsAt55PercentSpeedAnd63PercentRevs) {
    raceBike.tempermod = 100000;  // keep the engine cool for the whole run
    headless::setKey(key::Z, true);
    double topSpeed = 0;
    int32_t topRevs = 0;
    ride(60000, [&] {
        topSpeed = std::max(topSpeed, raceBike.speed);
        topRevs = std::max(topRevs, raceBike.rpm);
    });
    // Revolutions rise only while below 160 x 0.63 = 100.8, by at most 6.
    EXPECT_GE(topRevs, 101);
    // Upper bound: one last rise of at most 6 from below 101 gives at most 106.
    EXPECT_LE(topRevs, 106);
    // Speed grows only while at most 66, by one throttle step of about 4.
    EXPECT_GT(topSpeed, 66);
    // One step of about 4 from at most 66 gives about 70, so 71 is the bound.
    EXPECT_LE(topSpeed, 71);
    EXPECT_GE(raceBike.speed, 55);
}

TEST_F(BikePhysics, MovementIntervalFollowsSpeed) {
    struct Case {
        double speed;
        int32_t intervalMs;
    };
    // Expected intervals: 298 ms at speed 1, 110 at 100, and 70 from 121.05 up, so 200 also waits
    // 70.
    for (const Case c : {Case{1, 298}, Case{100, 110}, Case{121.05, 70}, Case{200, 70}}) {
        SetUp();
        raceBike.speed = c.speed;
        raceBike.dragStamp = raceClock.now + 1000000;  // no drag while we watch
        raceBike.moveStamp = raceClock.now;
        raceBike.x = 100;
        // One millisecond short of the interval leaves x unchanged; the next millisecond moves
        // exactly one square.
        after(c.intervalMs - 1);
        updateBike();
        EXPECT_EQ(raceBike.x, 100) << c.speed;
        after(1);
        updateBike();
        EXPECT_EQ(raceBike.x, 101) << c.speed;
    }
    // Below speed 1 nothing moves, even after 1000 ms.
    SetUp();
    raceBike.speed = 0.99;
    raceBike.dragStamp = raceClock.now + 1000000;
    after(1000);
    updateBike();
    EXPECT_EQ(raceBike.x, 0);
}

TEST_F(BikePhysics, HeatRisesFromRevs104WithMaxrpm160) {
    struct Case {
        int32_t rpm;
        int32_t heatAfter;
    };
    // 160 x 0.65 in single precision is 103.99999619: 104 is above it.
    for (const Case c : {Case{103, 10}, Case{104, 14}, Case{40, 8}}) {
        SetUp();
        raceBike.rpm = c.rpm;
        raceBike.heat = 10;
        updateBike();
        EXPECT_EQ(raceBike.heat, c.heatAfter) << c.rpm;
    }
}

TEST_F(BikePhysics, ReachingTheEndFinishesARaceButOnlyBeepsInTheBuilder) {
    // Only mode 0 finishes the race at square 200; modes 1 and 2 push the bike back to 195, stop
    // it and sound a single 880 Hz beep.
    for (const int32_t mode : {0, 1, 2}) {
        SetUp();
        builder.editMode = static_cast<EditMode>(mode);
        currentTrack.length = 200;
        raceBike.x = 199;
        raceBike.speed = 100;
        raceBike.dragStamp = raceClock.now + 1000000;
        updateBike();
        if (mode == 0) {
            EXPECT_EQ(currentRace.finished, 1);
            EXPECT_EQ(raceBike.x, 200);
            EXPECT_TRUE(headless::eventsOf("beep").empty());
        } else {
            EXPECT_EQ(currentRace.finished, 0) << mode;
            EXPECT_EQ(raceBike.x, 195) << mode;
            EXPECT_EQ(raceBike.speed, 0) << mode;
            const auto beeps = headless::eventsOf("beep");
            ASSERT_EQ(beeps.size(), 1u) << mode;
            EXPECT_EQ(beeps[0].get("hz"), "880");
        }
    }
    // Restores racing mode, which later tests assume.
    builder.editMode = EditMode::Racing;
}

TEST_F(BikePhysics, CrashDuringAPowerTripDoesNothing) {
    // While the power trip runs, a crash changes nothing: not crashed, same speed, same square, no
    // score lost.
    currentRace.series.powerTrip = PowerTrip::Running;
    raceBike.x = 300;
    raceBike.speed = 80;
    crashBike(Crash::Other);
    EXPECT_EQ(raceBike.crashed, 0);
    EXPECT_EQ(raceBike.speed, 80);
    EXPECT_EQ(raceBike.x, 300);
    EXPECT_EQ(currentRace.score, 0);
}

TEST_F(BikePhysics, CrashPutsTheRiderBackBehindTheWreck) {
    // accelTime 100: a ramp-free run of 100 x 0.06 + 4 squares, which in single
    // precision is 9.99999987, so 10 squares are enough.
    raceBike.x = 300;
    raceBike.y = 7;
    raceBike.speed = 50;
    raceBike.heat = 90;
    raceBike.tilt = 3;
    crashBike(Crash::Other);
    EXPECT_EQ(raceBike.crashed, 1);
    EXPECT_EQ(raceBike.wreckX, 300);
    EXPECT_EQ(raceBike.wreckY, 7);
    // The rider is put back 10 squares: 300 - 10 = 290; he is relaunched in the air at 55 to 85
    // and loses 25 points.
    EXPECT_EQ(raceBike.x, 290);
    EXPECT_EQ(raceBike.y, 0);
    EXPECT_EQ(raceBike.heat, 0);
    EXPECT_EQ(raceBike.tilt, 0);
    EXPECT_EQ(raceBike.airborne, 1);
    EXPECT_GE(raceBike.speed, 55);
    EXPECT_LE(raceBike.speed, 85);
    EXPECT_EQ(currentRace.score, -25);
}

TEST_F(BikePhysics, RiderWalksBackAndTheEngineRestarts) {
    raceBike.x = 300;
    raceBike.speed = 40;
    crashBike(Crash::Other);
    bool walked = false;
    bool restarted = false;
    ride(60000, [&] {
        if (raceBike.stepTime > 0) walked = true;
        if (raceBike.restarting == 1) restarted = true;
    });
    EXPECT_TRUE(walked);
    EXPECT_TRUE(restarted);
    EXPECT_EQ(raceBike.crashed, 0);
    EXPECT_EQ(raceBike.restarting, 0);
    // After the walk and restart the bike ends within 2 squares of the wreck.
    EXPECT_LE(std::abs(raceBike.wreckX - raceBike.x), 2);
}

TEST_F(BikePhysics, EngineLimitsByMode) {
    struct Case {
        int32_t rpm, airborne, mode, expected;
    };
    // -80 is floored at -55 in mode 1 and at 0 in mode 0; 300 is capped at 160 on the ground and
    // at 260 in the air.
    for (const Case c : {Case{-80, 0, 1, -55}, Case{-80, 0, 0, 0}, Case{300, 0, 0, 160}, Case{300, 1, 0, 260}}) {
        raceBike.rpm = c.rpm;
        raceBike.airborne = c.airborne;
        applyEngineLimits(raceBike, static_cast<RevFloor>(c.mode));
        EXPECT_EQ(raceBike.rpm, c.expected) << c.rpm << " " << c.mode;
    }
}

TEST_F(BikePhysics, SprintShortensTheWalkButNotBelow100) {
    raceBike.crashed = 1;
    raceBike.downTime = 0;
    // A sprint takes 400 down to 375..399, never below 100, and does nothing while downTime is not
    // 0.
    raceBike.stepTime = 400;
    sprintKey();
    EXPECT_GE(raceBike.stepTime, 375);
    EXPECT_LE(raceBike.stepTime, 399);
    raceBike.stepTime = 101;
    sprintKey();
    EXPECT_EQ(raceBike.stepTime, 100);
    raceBike.downTime = 2;  // still lying down
    raceBike.stepTime = 400;
    sprintKey();
    EXPECT_EQ(raceBike.stepTime, 400);
}

TEST_F(BikePhysics, BrakeSlowsOnlyOnTheGround) {
    raceBike.speed = 60;
    // On the ground one brake takes 60 to 57..59; in the air the speed stays 60.
    brakeKey();
    EXPECT_GE(raceBike.speed, 57);
    EXPECT_LE(raceBike.speed, 59);
    raceBike.airborne = 1;
    raceBike.speed = 60;
    after(100);
    brakeKey();
    EXPECT_EQ(raceBike.speed, 60);
}

}  // namespace
}  // namespace tarvex::test

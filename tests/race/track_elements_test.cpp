// The race against real track elements: barriers, stop lights, ramps behind a
// crash, ramp series, and what the engineer calls out.
#include "race/bike_physics.h"
#include "race/engineer.h"
#include "race_fixture.h"
#include "tracks/elements.h"

namespace tarvex::test {
namespace {

using OnTrack = RaceTest;

// One movement step from square x at speed 100.
void stepFrom(int32_t x) {
    raceBike.x = x;
    raceBike.speed = 100;
    raceBike.dragStamp = raceClock.now + 1000000;
    raceBike.moveStamp = raceClock.now - 110;
    updateBike();
}

TEST_F(OnTrack, BarrierStopsTheBikeUnlessAPowerTripRamsIt) {
    addBarrier(101, 102, 0, 5, 10);
    currentRace.series.count = 2;
    stepFrom(100);
    EXPECT_EQ(currentRace.score, -3000);
    EXPECT_GE(raceBike.x, 91);
    EXPECT_LE(raceBike.x, 93);
    EXPECT_EQ(raceBike.speed, 0);
    EXPECT_EQ(currentRace.series.powerTrip, PowerTrip::CoolingDown);  // the series in progress fails
    EXPECT_EQ(barriers[0].strength, 10);

    SetUp();
    addBarrier(101, 102, 0, 5, 10);
    currentRace.series.powerTrip = PowerTrip::Running;
    stepFrom(100);
    EXPECT_EQ(currentRace.score, 2000);
    EXPECT_EQ(raceBike.x, 101);
    EXPECT_EQ(raceBike.speed, 100);
    EXPECT_EQ(barriers[0].strength, -1);
    currentRace.series.powerTrip = PowerTrip::CountingRamps;
}

TEST_F(OnTrack, StopLightsCostPointsAndMoney) {
    struct Case {
        int32_t state;
        double speed;
        int32_t score, money, redLights;
    };
    const Case cases[] = {{3, 20, -45000, 95000, 1}, {2, 50, -5000, 100000, 0}, {2, 49, 0, 100000, 0},
                          {1, 90, 0, 100000, 0}};
    for (const Case c : cases) {
        SetUp();
        addStopLight(101, c.state, 100);
        raceBike.x = 100;
        raceBike.speed = c.speed;
        raceBike.dragStamp = raceClock.now + 1000000;
        raceBike.moveStamp = raceClock.now - 300;
        updateBike();
        EXPECT_EQ(raceBike.x, 101);
        EXPECT_EQ(currentRace.score, c.score) << c.state << " " << c.speed;
        EXPECT_EQ(career.money, c.money) << c.state << " " << c.speed;
        EXPECT_EQ(raceBike.redLights, c.redLights);
    }
}

TEST_F(OnTrack, RecoverySquareKeepsClearOfRamps) {
    // 10 ramp-free squares are enough (accelTime 100); the first such square
    // behind the wreck, 290, lies within 3 of the ramp's end, so the rider
    // starts 2 squares past that end.
    addRamp(283, 287, 2);
    raceBike.x = 300;
    crashBike(Crash::Other);
    EXPECT_EQ(raceBike.x, 289);

    // A ramp on every 9th square leaves no run of 10: the crash square stays.
    SetUp();
    for (int32_t x = 300; x >= 150; x -= 9) addRamp(x, x, 1);
    raceBike.x = 305;
    crashBike(Crash::Other);
    EXPECT_EQ(raceBike.x, 305);

    // A ramp reaching to the grid's end (and too low to be ridden) still
    // moves the rider past its end, which wraps.
    SetUp();
    addRamp(250, INT32_MAX, -2);
    raceBike.x = 300;
    crashBike(Crash::Other);
    EXPECT_EQ(raceBike.x, INT32_MIN + 1);
}

// Flies the bike over single-square ramps at 100, 110, ... and counts them.
void clearRamps(int count) {
    for (int i = 0; i < count; ++i) addRamp(100 + i * 10, 100 + i * 10, 1);
    raceBike.airborne = 1;
    raceBike.y = 50;
    for (int32_t x = 95; x <= 100 + count * 10; ++x) {
        raceBike.x = x;
        settleBike();
    }
}

TEST_F(OnTrack, EleventhClearedRampStartsAPowerTripWithTheKitOnly) {
    raceBike.strikeout = 1;
    clearRamps(10);
    EXPECT_EQ(currentRace.series.powerTrip, PowerTrip::CountingRamps);
    EXPECT_EQ(currentRace.series.count, 10);
    SetUp();
    raceBike.strikeout = 1;
    clearRamps(11);
    EXPECT_EQ(currentRace.series.powerTrip, PowerTrip::Running);
    EXPECT_EQ(currentRace.series.boostTicks, 45);
    EXPECT_EQ(currentRace.series.window, 6500);
    EXPECT_EQ(currentRace.series.count, 1);  // that ramp opens the next series
    EXPECT_EQ(currentRace.score, 6000);     // a series flown in no time pays the most
    currentRace.series.powerTrip = PowerTrip::CountingRamps;

    SetUp();
    clearRamps(30);
    EXPECT_EQ(currentRace.series.powerTrip, PowerTrip::CountingRamps);
    EXPECT_EQ(currentRace.series.count, 0);
}

class Engineer : public RaceTest {
protected:
    // One engineer tick at square 100 on the ground; the call it chose.
    std::string tick(double speed, int32_t airborne = 0) {
        raceBike.x = 100;
        raceBike.speed = speed;
        raceBike.airborne = airborne;
        updateWarnings();
        return engineer.call;
    }
};

TEST_F(Engineer, BigRampOnTheGroundOnly) {
    addRamp(101, 111, 5);  // length 10 + height 5
    EXPECT_EQ(tick(0), "eng-rampwarn.flac");
    SetUp();
    addRamp(101, 111, 5);
    EXPECT_EQ(tick(0, 1), "");
    SetUp();
    addRamp(101, 110, 5);
    EXPECT_EQ(tick(0), "");
}

TEST_F(Engineer, RedLightWithin60Squares) {
    addStopLight(160, 3, 100);
    EXPECT_EQ(tick(1), "eng-st3.flac");
    SetUp();
    addStopLight(161, 3, 100);
    EXPECT_EQ(tick(1), "");
    SetUp();
    addStopLight(160, 1, 100);
    EXPECT_EQ(tick(1), "");
}

TEST_F(Engineer, BarrierRightAtTheLookAheadSquare) {
    addBarrier(110, 112, 0, 5, 10);  // look-ahead: 100 + 1 x 0.15 + 10, rounded
    EXPECT_EQ(tick(1), "eng-wall.flac");
    SetUp();
    addBarrier(110, 112, 0, 5, 10);
    EXPECT_EQ(tick(0), "");  // standing still only the ramp calls sound
}

TEST_F(Engineer, SkyDestroyerCallByHeightWhenARampIsNear) {
    struct Case {
        int32_t height;
        const char* call;
    };
    for (const Case c : {Case{5, "eng-sd3.flac"}, Case{20, "eng-sd2.flac"}, Case{40, "eng-sd1.flac"}, Case{60, ""}}) {
        SetUp();
        addRamp(105, 106, 1);
        addSkyDestroyer(120, 125, c.height);
        EXPECT_EQ(tick(1), c.call) << c.height;
    }
    SetUp();
    addSkyDestroyer(120, 125, 20);  // no ramp ahead: no call
    EXPECT_EQ(tick(1), "");
}

}  // namespace
}  // namespace tarvex::test

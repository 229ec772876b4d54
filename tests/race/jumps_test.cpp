/*
 * Tests take-off, flight, landing and the ramp series by placing raceBike and currentRace in a
 * chosen state, stepping time with after() or ride() and calling one jump routine, then reading
 * back height, wheels, tilt and score. Timed steps are checked one millisecond before and at their
 * interval, so the tests pin whether a wait is strict or inclusive.
 */
#include <cstdlib>

#include "race/bike_physics.h"
#include "race/jumps.h"
#include "race_fixture.h"

namespace tarvex::test {
namespace {

using Jumps = RaceTest;

// Both wheels up, falling (climb -1) at height 0 and speed 60, so the next touchDown lands the
// bike.
void flyingLow(int32_t tilt) {
    raceBike.airborne = 1;
    raceBike.rearWheelUp = 1;
    raceBike.frontWheelUp = 1;
    raceBike.climb = -1;
    raceBike.y = 0;
    raceBike.tilt = tilt;
    raceBike.speed = 60;
}

TEST_F(Jumps, LandingPaysByTiltAndRevs) {
    struct Case {
        int32_t tilt, rpm, bonus;
    };
    // Level: 10, 5 more with revs of 26 to half of maxrpm, 10 less above half.
    const Case cases[] = {{0, 25, 10}, {0, 26, 15}, {0, 80, 15}, {0, 81, 0}, {1, 60, 2}, {-2, 60, 2}, {-3, 60, 0},
                          {4, 60, 0}};
    // rpm 81 loses the bonus: 10 for a level landing minus 10 above half of 160 gives 0; tilt 1
    // and -2 pay 2, tilt -3 and 4 pay nothing.
    for (const Case c : cases) {
        SetUp();
        flyingLow(c.tilt);
        raceBike.rpm = c.rpm;
        touchDown();
        // The touch-down itself costs |tilt| + 1..4.
        EXPECT_LE(currentRace.score, -std::abs(c.tilt) - 1) << c.tilt;
        EXPECT_GE(currentRace.score, -std::abs(c.tilt) - 4) << c.tilt;
        // The landing step interval is |tilt| x 20 + 40: tilt -3 gives 100 ms, the interval the
        // next test waits out.
        EXPECT_EQ(raceBike.landingStepTime, std::abs(c.tilt) * 20 + 40);
        const int32_t before = currentRace.score;
        landingStep();
        EXPECT_EQ(currentRace.score - before, c.bonus) << c.tilt << " " << c.rpm;
    }
}

TEST_F(Jumps, CrookedLandingBringsTheWheelsDownOneByOne) {
    // Tilt -3 gives a 100 ms landing step, counted from the stamp set next.
    flyingLow(-3);
    touchDown();
    raceBike.landingStepStamp = raceClock.now;
    after(99);
    landingStep();
    EXPECT_EQ(raceBike.rearWheelUp, 1);
    after(1);
    // At exactly 100 ms the rear lands and tilt turns to 5; another 100 ms lands the front, levels
    // the bike and clears landing.
    landingStep();  // the rear wheel lands and the nose drops
    EXPECT_EQ(raceBike.rearWheelUp, 0);
    EXPECT_EQ(raceBike.frontWheelUp, 1);
    EXPECT_EQ(raceBike.tilt, 5);
    after(99);
    landingStep();
    EXPECT_EQ(raceBike.frontWheelUp, 1);
    after(1);
    landingStep();
    EXPECT_EQ(raceBike.frontWheelUp, 0);
    EXPECT_EQ(raceBike.tilt, 0);
    EXPECT_EQ(raceBike.landing, 0);
}

TEST_F(Jumps, VerticalStepWaitsStrictlyLongerThanItsInterval) {
    raceBike.weight = 0;
    raceBike.airborne = 1;
    raceBike.climb = 1;
    raceBike.lift = 100;  // 300 - 100 x 2.4 = 60 ms
    raceBike.y = 10;
    raceBike.verticalStamp = raceClock.now;
    after(60);
    // At exactly 60 ms nothing moves; one more millisecond lifts the bike one square, so the wait
    // is strictly longer than the interval.
    updateBike();
    EXPECT_EQ(raceBike.y, 10);
    after(1);
    updateBike();
    EXPECT_EQ(raceBike.y, 11);
}

TEST_F(Jumps, TakeOffFliesAndComesBackDown) {
    raceBike.speed = 80;
    launchBike(Launch::FromGround);
    EXPECT_EQ(raceBike.airborne, 1);
    EXPECT_EQ(raceBike.climb, 1);
    EXPECT_GE(raceBike.y, 1);
    EXPECT_GT(currentRace.score, 0);  // round(speed x 0.05)
    bool wasHigh = false;
    // Within 20 s the bike must rise above 5 at some point and end on the ground with both wheels
    // down.
    ride(20000, [&] { wasHigh = wasHigh || raceBike.y > 5; });
    EXPECT_TRUE(wasHigh);
    EXPECT_EQ(raceBike.airborne, 0);
    EXPECT_EQ(raceBike.y, 0);
    EXPECT_EQ(raceBike.rearWheelUp + raceBike.frontWheelUp, 0);
}

TEST_F(Jumps, TiltedTakeOffCrashesUnlessLandingOrPowerTrip) {
    struct Case {
        int32_t tilt, landing, trip, crashed;
    };
    // Tilt 5 crashes and 4 does not; a landing in progress, or the power trip value 1 with tilt
    // -5, prevents the crash.
    for (const Case c : {Case{5, 0, 0, 1}, Case{4, 0, 0, 0}, Case{5, 1, 0, 0}, Case{-5, 0, 1, 0}}) {
        SetUp();
        raceBike.speed = 80;
        raceBike.tilt = c.tilt;
        raceBike.landing = c.landing;
        currentRace.series.powerTrip = static_cast<PowerTrip>(c.trip);
        launchBike(Launch::FromGround);
        EXPECT_EQ(raceBike.crashed, c.crashed) << c.tilt << " " << c.landing << " " << c.trip;
    }
    // Restores the series state the other tests start from.
    currentRace.series.powerTrip = PowerTrip::CountingRamps;
}

TEST_F(Jumps, PowerTripPulsesElevenSeconds) {
    raceBike.strikeout = 1;
    raceBike.heat = 100;
    raceBike.speed = 50;
    currentRace.series.powerTrip = PowerTrip::Running;
    currentRace.series.boostTicks = 45;
    int pulses = 0;
    double lastSpeed = raceBike.speed;
    // Steps of 5 ms for at most 15 s; the loop ends as soon as the trip stops running.
    for (int32_t t = 0; t < 15000 && currentRace.series.powerTrip == PowerTrip::Running; t += 5) {
        after(5);
        powerTripPulse();
        // Counts a pulse each time speed rose since the last step; 44 are expected, after which
        // heat is 0 and ramps are counted again.
        if (raceBike.speed > lastSpeed) ++pulses;
        lastSpeed = raceBike.speed;
    }
    EXPECT_EQ(pulses, 44);
    EXPECT_EQ(currentRace.series.powerTrip, PowerTrip::CountingRamps);
    EXPECT_EQ(raceBike.heat, 0);
}

TEST_F(Jumps, SeriesTimesOutThenAllowsANewOne) {
    currentRace.series.count = 3;
    raceClock.seriesStart = raceClock.now;
    currentRace.series.lastRampTime = raceClock.now;
    // 6999 ms after the last ramp the series still counts; at 7000 it cools down and its count
    // drops to 0; 7000 more and counting starts again.
    after(6999);
    seriesTimeout();
    EXPECT_EQ(currentRace.series.powerTrip, PowerTrip::CountingRamps);
    after(1);
    seriesTimeout();
    EXPECT_EQ(currentRace.series.powerTrip, PowerTrip::CoolingDown);
    EXPECT_EQ(currentRace.series.count, 0);
    after(7000);
    seriesTimeout();
    EXPECT_EQ(currentRace.series.powerTrip, PowerTrip::CountingRamps);
}

}  // namespace
}  // namespace tarvex::test

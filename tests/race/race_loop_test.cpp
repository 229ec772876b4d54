/*
 * Checks the race loop on the shared race fixture. It covers the exact wording of the reports,
 * keys that speak once per press, weapon choice limited to the bike's slots, music levels, the
 * reward countdown, the end-of-race screen and a playtest restart. Tests either call a rule
 * directly or run racePass with virtual keys held on the headless platform.
 */
#include <regex>

#include "platform/keys.h"
#include "tracks/elements.h"
#include "race_fixture.h"

namespace tarvex::test {
namespace {

using RaceLoop = RaceTest;

// Holds the key for one race pass and releases it for the next, so the loop sees one press and its
// release before the test goes on.
void press(int code) {
    headless::setKey(code, true);
    racePass();
    headless::setKey(code, false);
    racePass();
}

TEST_F(RaceLoop, ReportsWordForWord) {
    raceBike.x = 120;
    raceBike.y = 0;
    EXPECT_EQ(positionReport(), "driving on 120, 0");
    raceBike.airborne = 1;
    raceBike.y = 14;
    EXPECT_EQ(positionReport(), "flying on 120, 14");
    raceBike.crashed = 1;
    raceBike.wreckX = 131;
    raceBike.wreckY = 3;
    EXPECT_EQ(positionReport(), "crashed, recovering on 131, 3");

    raceBike.heat = 6;  // 40..45 + 3
    // The temperature is matched as a range of 43 to 48, not as one number, and the word and the
    // number run together with no space.
    const std::regex level("temperature(4[3-8]), level");
    raceBike.tilt = 0;
    EXPECT_TRUE(std::regex_match(temperatureReport(), level)) << temperatureReport();
    raceBike.tilt = 3;
    EXPECT_TRUE(std::regex_match(temperatureReport(), std::regex("temperature4[3-8], positive 3 degrees")));
    raceBike.tilt = -8;
    EXPECT_TRUE(std::regex_match(temperatureReport(), std::regex("temperature4[3-8], negative 8 degrees")));

    currentRace.score = -120;
    // A race start 75500 ms before now is 75.5 s, which is read as 1 minute and 15.5 seconds.
    currentTrack.raceStart = raceClock.now - 75500;
    EXPECT_EQ(scoreReport(), "-120, 1 minute and 15.5 seconds");
}

TEST_F(RaceLoop, KeysSpeakOncePerPress) {
    raceBike.speed = 42.6;
    raceBike.dragStamp = raceClock.now + 1000000;
    headless::setKey(key::S, true);
    // Twenty passes with S held must give a single spoken line, with the speed of 42.6 rounded to
    // 43.
    for (int i = 0; i < 20; ++i) racePass();
    headless::setKey(key::S, false);
    racePass();
    const auto said = headless::spoken();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "43");
    press(key::F5);  // nothing in a race
    EXPECT_EQ(builder.editMode, EditMode::Racing);
    EXPECT_EQ(headless::spoken().size(), 1u);
}

TEST_F(RaceLoop, WeaponsNeedASlotOfThisBike) {
    WeaponSlot gun;
    gun.name = "pea shooter";
    gun.soundPrefix = "pea";
    gun.fireInterval = 100;
    gun.range = 40;
    gun.shotSounds = 2;
    gun.ammo = 5;
    raceBike.weapons = {gun};
    raceBike.lastWeaponSlot = 0;
    kept.selectedWeapon = 3;  // left over from a bike with more slots
    headless::setKey(key::V, true);
    // The choice points at slot 3, which this one-weapon bike lacks, so holding V for 40 passes
    // fires nothing.
    for (int i = 0; i < 40; ++i) racePass();
    EXPECT_EQ(raceBike.weapons[0].ammo, 5);
    headless::setKey(key::V, false);
    press(key::D2);  // beyond the bike's slots
    // The press on 2 is ignored, so the stale choice is still there.
    EXPECT_EQ(kept.selectedWeapon, 3);
    press(key::D1);
    EXPECT_EQ(kept.selectedWeapon, 0);
    EXPECT_EQ(headless::spoken().back(), "pea shooter");
    headless::setKey(key::V, true);
    for (int i = 0; i < 40; ++i) racePass();  // 200 ms: shots at 0, 100 and 200 ms at most
    // Starting from 5 rounds, two or three shots leave 3 or 2, depending on whether the shot at
    // 200 ms falls inside the window.
    EXPECT_GE(raceBike.weapons[0].ammo, 2);
    EXPECT_LE(raceBike.weapons[0].ammo, 3);
    // SetUp never resets kept, so the choice is cleared here for later tests.
    kept.selectedWeapon = -1;
}

TEST_F(RaceLoop, MusicFollowsHeightAndCrash) {
    Bike bike;
    bike.crashed = 1;
    EXPECT_EQ(musicLevels(-10, bike).main, -93);
    EXPECT_EQ(musicLevels(-10, bike).alt, -85);
    bike.crashed = 0;
    EXPECT_EQ(musicLevels(-6, bike).main, -9);
    EXPECT_EQ(musicLevels(-6, bike).alt, -41);  // the second layer waits for the air
    bike.airborne = 1;
    bike.y = 40;  // 30 dB off for the height
    // At height 40 the main layer drops by 30, from -9 to -39, while the second layer comes up to
    // the setting of -6.
    EXPECT_EQ(musicLevels(-6, bike).main, -39);
    EXPECT_EQ(musicLevels(-6, bike).alt, -6);
}

TEST_F(RaceLoop, RewardCountsDownOncePerSecondInARaceOnly) {
    currentTrack.rewardLeft = 100;
    // Without this the three seconds would count from the fixture's stamp of 0, which is already
    // 10 s old; with it they count from the start of the ride.
    raceClock.rewardStamp = raceClock.now;
    ride(3000, [] {});
    EXPECT_EQ(currentTrack.rewardLeft, 97);
    builder.editMode = EditMode::PlayTest;
    ride(3000, [] {});
    EXPECT_EQ(currentTrack.rewardLeft, 97);
    builder.editMode = EditMode::Racing;
}

TEST_F(RaceLoop, EndsWhenFinishedOrFatal) {
    raceBike.dragStamp = raceClock.now + 1000000;
    EXPECT_EQ(racePass(), PassResult::GoOn);
    currentRace.fatalCause = FatalCause::Bomb;
    EXPECT_EQ(raceLoop().kind, ScreenKind::EndRace);
    // Clears the fatal cause so the second check rests on finished alone.
    currentRace.fatalCause = FatalCause::None;
    currentRace.finished = 1;
    EXPECT_EQ(raceLoop().kind, ScreenKind::EndRace);
}

TEST_F(RaceLoop, PlaytestRestartPutsTheBikeBackOnTheStartSquare) {
    raceBike.x = 400;
    raceBike.y = 12;
    raceBike.airborne = 1;
    raceBike.crashed = 1;
    raceBike.restarting = 1;
    raceBike.speed = 90;
    raceBike.rpm = 120;
    raceBike.redLights = 2;
    currentRace.score = 777;
    currentRace.series.powerTrip = PowerTrip::CoolingDown;
    restartTrack();
    EXPECT_EQ(raceBike.x, 0);
    EXPECT_EQ(raceBike.y, 0);
    EXPECT_EQ(raceBike.airborne + raceBike.crashed + raceBike.restarting + raceBike.redLights, 0);
    EXPECT_EQ(raceBike.speed, 0);
    EXPECT_EQ(raceBike.rpm, 0);
    EXPECT_EQ(currentRace.score, 0);
    EXPECT_EQ(currentRace.series.powerTrip, PowerTrip::CountingRamps);
    EXPECT_EQ(currentRace.series.window, 7000);
}

}  // namespace
}  // namespace tarvex::test

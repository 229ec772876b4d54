#include "race/bike_sounds.h"
#include "race_fixture.h"

namespace tarvex::test {
namespace {

TEST(EngineBand, PitchByBand) {
    struct Case {
        int32_t rpm, band;
        double pitch;
    };
    const Case cases[] = {{-40, 0, 40},  {30, 0, 145},  {31, 1, 109},  {104, 2, 152}, {105, 3, 123},
                          {160, 4, 152}, {161, 5, 133}, {220, 7, 145}, {300, 8, 210}};
    for (const Case c : cases) {
        int32_t band = -1;
        double pitch = 0;
        ASSERT_TRUE(engineBand(c.rpm, band, pitch)) << c.rpm;
        EXPECT_EQ(band, c.band) << c.rpm;
        EXPECT_DOUBLE_EQ(pitch, c.pitch) << c.rpm;
    }
    int32_t band = 0;
    double pitch = 0;
    EXPECT_FALSE(engineBand(-41, band, pitch));
    EXPECT_FALSE(engineBand(301, band, pitch));
}

TEST(BikeSoundLevels, WindAndWheels) {
    Bike bike;
    // Standing still on the ground: wind at -25 dB and pitch 25, wheels at -25.
    SoundLevel wind = windLevel(bike);
    EXPECT_EQ(wind.volume, -25);
    EXPECT_EQ(wind.pitch, 25);
    EXPECT_EQ(rearWheelLevel(bike).volume, -25);
    bike.speed = 100;
    EXPECT_EQ(rearWheelLevel(bike).volume, -2);
    EXPECT_EQ(frontWheelLevel(bike).pitch, 85);
    EXPECT_EQ(windLevel(bike).volume, -25);  // capped on the ground
    // In the air the wheels fall silent at once and the wind opens up.
    bike.airborne = 1;
    bike.rearWheelUp = 1;
    bike.frontWheelUp = 1;
    bike.lift = 100;
    EXPECT_EQ(rearWheelLevel(bike).volume, -25);
    EXPECT_EQ(frontWheelLevel(bike).volume, -25);
    wind = windLevel(bike);
    EXPECT_EQ(wind.volume, 0);
    EXPECT_EQ(wind.pitch, 135);
    // A crashed bike's wheels are silent whatever the flags say.
    bike.rearWheelUp = 0;
    bike.crashed = 1;
    EXPECT_EQ(rearWheelLevel(bike).volume, -25);
}

using LoadVolume = RaceTest;

TEST_F(LoadVolume, StepsOneWholeUnitUpToTheHeatLimit) {
    for (int i = 0; i < 3; ++i) loadVolumeStep(true, false);
    EXPECT_EQ(currentRace.loadVolume, 3);
    for (int i = 0; i < 10; ++i) loadVolumeStep(false, true);
    EXPECT_EQ(currentRace.loadVolume, 5);  // cold engine: at most 5
    raceBike.heat = raceBike.tempermod;
    for (int i = 0; i < 40; ++i) loadVolumeStep(false, true);
    EXPECT_EQ(currentRace.loadVolume, 25);  // full heat: at most 25
    loadVolumeStep(false, false);
    EXPECT_EQ(currentRace.loadVolume, 24);
    raceBike.lockout = 3;  // a dead engine loses load even with the throttle held
    loadVolumeStep(false, true);
    EXPECT_EQ(currentRace.loadVolume, 23);
}

}  // namespace
}  // namespace tarvex::test

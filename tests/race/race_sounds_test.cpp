// Rules that hang on sounds actually playing, checked on the pool's own
// sources with loose WAV files standing in for the race sounds.
#include <memory>
#include <string>

#include "audio/sound_pool.h"
#include "race/bike_physics.h"
#include "platform/keys.h"
#include "race/bike_sounds.h"
#include "race_fixture.h"

namespace tarvex::test {
namespace {

// Writes one WAV body under each race sound's name into a temporary folder before the race is set
// up. It then checks that the sound pool can play such files.
class RaceSounds : public RaceTest {
protected:
    std::unique_ptr<TempWorkDir> folder;

    void SetUp() override {
        // The folder is made first so the files go into it, and it is dropped last in TearDown,
        // after both pools are cleared.
        folder = std::make_unique<TempWorkDir>();
        const std::string wav = wavBytes();
        for (const char* name : {"probe.flac", "engine1.flac", "oindicate.flac", "wind.flac", "mc1lt.flac", "mc1rt.flac"}) {
            writeFile(name, wav);
        }
        for (int band = 0; band <= 8; ++band) writeFile("mc1sp" + std::to_string(band) + ".flac", wav);
        // The base SetUp, which sets up the race, runs only once every file exists.
        RaceTest::SetUp();
        for (int32_t pool = 0; pool <= 1; ++pool) createPool(pool, 0, 1.05f, 0.85f, 6.0f, 600);
        // Before any rule is tested, a looped probe that gets a handle of 1 or more shows that the
        // pool loads these files. The probe is then stopped at once.
        const int32_t probe = playSound(0, "probe.flac", {.loop = 1});
        ASSERT_GE(probe, 1) << "the sound pool must play the test's loose files";
        stopSound(0, probe);
    }

    void TearDown() override {
        for (int32_t pool = 0; pool <= 1; ++pool) clearPool(pool, 1);
        folder.reset();
    }
};

TEST_F(RaceSounds, OverheatingLocksTheEngineOutUntilItCools) {
    raceBike.tempermod = 100;
    raceBike.heat = 100;
    raceBike.rpm = 150;
    raceBike.dragStamp = raceClock.now + 1000000;
    updateBike();  // first hot step: the warning starts
    EXPECT_TRUE(temperatureWarningPlaying());
    EXPECT_EQ(raceBike.lockout, 0);
    after(550);
    updateBike();  // still at full heat with the warning on: the engine dies
    EXPECT_EQ(raceBike.lockout, 15);  // 100 x 0.1 + 6, less this step's count
    EXPECT_EQ(currentRace.score, -10 - 20);
    keyState[key::X] = 1;
    bool warningStayedOn = true;
    // Steps of 755 ms run until the lockout ends, with 40 steps as the bound, and X stays held
    // throughout.
    for (int step = 0; step < 40 && raceBike.lockout > 0; ++step) {
        warningStayedOn = warningStayedOn && temperatureWarningPlaying();
        after(755);
        updateBike();
        EXPECT_EQ(raceBike.speed, 0);  // the throttle is dead meanwhile
    }
    // The warning played through the whole lockout, stopped once it ended, and the heat fell below
    // its start of 100.
    EXPECT_TRUE(warningStayedOn);
    EXPECT_EQ(raceBike.lockout, 0);
    EXPECT_FALSE(temperatureWarningPlaying());
    EXPECT_LT(raceBike.heat, 100);
}

TEST_F(RaceSounds, BandSetSwitchesBandsAndWindRestsAtStandstill) {
    currentBike.singleEngine = 0;
    currentBike.bandSet = 1;
    // The race is set up again so it takes the two-engine bike with band set 1.
    setUpRace("");
    raceBike.rpm = 30;
    applyEngineLimits(raceBike, RevFloor::Zero);
    SoundSourceInfo low = soundSourceInfo(0, raceBike.bandSounds[0]);
    EXPECT_EQ(low.pitch, 145);
    EXPECT_EQ(low.baseVolume, 0);
    // One rpm more moves the sound to the next band, which plays at pitch 109. The first band
    // drops to -100 with pitch 10.
    raceBike.rpm = 31;
    applyEngineLimits(raceBike, RevFloor::Zero);
    const SoundSourceInfo next = soundSourceInfo(0, raceBike.bandSounds[1]);
    EXPECT_EQ(next.pitch, 109);
    EXPECT_EQ(next.baseVolume, 0);
    low = soundSourceInfo(0, raceBike.bandSounds[0]);
    EXPECT_EQ(low.baseVolume, -100);
    EXPECT_EQ(low.pitch, 10);

    // At standstill, settling the bike leaves the wind at volume -25 and pitch 25.
    settleBike();
    const SoundSourceInfo wind = soundSourceInfo(0, raceBike.windSound);
    EXPECT_EQ(wind.name, "wind.flac");
    EXPECT_EQ(wind.baseVolume, -25);
    EXPECT_EQ(wind.pitch, 25);
}

}  // namespace
}  // namespace tarvex::test

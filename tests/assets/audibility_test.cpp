// What a rider hears with the default pack: track cues stand out of every
// moment of a race (road, air, alarms, cooling strips) from far enough ahead,
// the cooling strip's hiss hides none of them, the lean alarm stands out of
// the hot engine and its alarm, the output never clips, and each family of
// sounds is equally loud.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../tools/assets/loudness_targets.h"
#include "app/startup.h"
#include "audibility.h"
#include "shipped_files.h"
#include "support/test_support.h"

namespace tarvex::test {
namespace {

namespace ab = tarvex::audibility;

struct Audibility : ::testing::Test {
    TempWorkDir dir;
    void SetUp() override {
        resetPlatform();
        std::filesystem::create_symlink(shippedPackDir() + "/sounds.dat", "sounds.dat");
        ASSERT_TRUE(initialiseGame());
    }
};

// Clear from 20 squares (two seconds flat out), the cooling strip from 12, in
// every moment and at every pitch the game draws; detectable from 30.
TEST_F(Audibility, TrackCuesStandOutOfEveryMomentFromFarEnoughAhead) {
    const std::vector<ab::Ears> grounds = ab::momentBackgrounds();
    for (const ab::Cue& cue : ab::trackCues()) {
        const std::vector<ab::WorstMargin> clear = ab::worstMargins(cue, cue.clearFrom, grounds);
        const std::vector<ab::WorstMargin> far = ab::worstMargins(cue, 30, grounds);
        for (size_t m = 0; m < grounds.size(); ++m) {
            const std::string moment = ab::raceMoments()[m].label;
            EXPECT_GE(clear[m].db, ab::clearMargin)
                << cue.label << " at " << cue.clearFrom << ", " << moment << ", pitch " << clear[m].pitch;
            EXPECT_GE(far[m].db, ab::detectableMargin) << cue.label << " at 30, " << moment << ", pitch " << far[m].pitch;
        }
    }
}

TEST_F(Audibility, CoolingStripHissCostsNoCueMoreThanThreeDb) {
    const ab::Ears road = ab::background({.label = "road, rev limit"});
    std::vector<ab::Ears> strips;
    for (const ab::Moment& moment : ab::raceMoments())
        if (moment.ventPitch > 0) strips.push_back(ab::background(moment));
    ASSERT_EQ(strips.size(), 3u);
    for (const ab::Cue& cue : ab::trackCues()) {
        if (!ab::heardOver(cue, {.ventPitch = 115})) continue;
        for (int32_t pitch : cue.pitches) {
            const ab::Ears heard = ab::cueBands(cue, pitch, 20);
            for (const ab::Ears& strip : strips)
                EXPECT_LE(ab::margin(heard, road) - ab::margin(heard, strip), 3.0) << cue.label << " at pitch " << pitch;
        }
    }
}

TEST_F(Audibility, LeanAlarmStandsOutOfTheHotEngineAndItsAlarm) {
    EXPECT_GE(ab::leanAlarmMargin(ab::background(ab::hotAirWithoutLeanAlarm())), 15.0);
}

// Hot in the air with both alarms, cues and landings, the plain sum goes over
// full scale now and then; what leaves the output never does.
TEST_F(Audibility, BusyMomentNeverReachesFullScaleAtTheOutput) {
    const ab::Clipping clip = ab::busyMomentClipping(6.0);
    EXPECT_GT(clip.rawOverFullScale, 0.0) << "the moment no longer tests the output stage";
    EXPECT_LT(clip.outputAtFullScale, 0.001);
}

TEST_F(Audibility, FamiliesSitWithinThreeLuOfTheirTargets) {
    const std::pair<const char*, double> families[] = {
        {"stop-light ticks", assets::kTickLufs}, {"engine loops", assets::kEngineLufs}, {"track cues", assets::kTrackCueLufs}};
    for (const auto& [family, target] : families) {
        const auto sounds = ab::packLoudness(shippedPackDir() + "/sounds.dat", family);
        EXPECT_GE(sounds.size(), 3u) << family;
        for (const ab::SoundLoudness& sound : sounds) EXPECT_NEAR(sound.lufs, target, 3.0) << sound.name;
    }
}

}  // namespace
}  // namespace tarvex::test

// What a rider hears with the default pack: track cues stand out of the race
// at full throttle from far enough ahead, the cooling strip's hiss hides none
// of them, the lean alarm stands out of the hot engine and its alarm, the
// output never clips, and each family of sounds is equally loud.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../tools/assets/loudness_targets.h"
#include "audibility.h"
#include "shell/startup.h"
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

// Clear from 20 squares and detectable from 30 (two and three seconds flat
// out); the box creak, a quieter thing by nature, clear from 12.
TEST_F(Audibility, TrackCuesStandOutOfTheRaceFromFarEnoughAhead) {
    const ab::Ears road = ab::background(ab::Scene::Road);
    for (const ab::Cue& cue : ab::trackCues()) {
        const int32_t clearFrom = cue.name == "blockloop.flac" ? 12 : 20;
        EXPECT_GE(ab::worstMargin(cue, clearFrom, road), ab::clearMargin) << cue.label << " at " << clearFrom;
        EXPECT_GE(ab::worstMargin(cue, 30, road), ab::detectableMargin) << cue.label << " at 30";
    }
}

TEST_F(Audibility, CoolingStripHissCostsNoCueMoreThanThreeDb) {
    const ab::Ears road = ab::background(ab::Scene::Road);
    std::vector<ab::Ears> strips;
    for (int32_t pitch : {85, 115, 145}) strips.push_back(ab::background(ab::Scene::CoolingStrip, pitch));
    for (const ab::Cue& cue : ab::trackCues())
        for (int32_t pitch : cue.pitches) {
            const ab::Ears heard = ab::cueBands(cue, pitch, 20);
            for (const ab::Ears& strip : strips)
                EXPECT_LE(ab::margin(heard, road) - ab::margin(heard, strip), 3.0) << cue.label << " at pitch " << pitch;
        }
}

TEST_F(Audibility, LeanAlarmStandsOutOfTheHotEngineAndItsAlarm) {
    EXPECT_GE(ab::leanAlarmMargin(ab::background(ab::Scene::HotInTheAir)), 15.0);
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

// Where and how the elements sound, checked on the pool's own sources. The
// sounds are short loose WAV files written for the test (no pack is open).
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_pool.h"
#include "economy/weapons.h"
#include "track_fixture.h"

namespace tarvex {
namespace {

using test::wavBytes;

// Every file SetUp writes, each holding the same WAV bytes from wavBytes() under a .flac name; the
// probe in SetUp fails the fixture if pool 0 cannot play them.
const char* const soundNames[] = {
    "probe.flac", "ramploop.flac", "rampdown.flac", "blockloop.flac", "buzz.flac", "smallblockbowl1.flac",
    "smallblockbowl2.flac", "smallblockbowl3.flac", "smallblockperfectdestroy.flac", "stoplt1.flac",
    "stoplt2.flac", "stoplt3.flac", "bombbeep.flac", "bomb_pre.flac", "bomb_explode1.flac", "bomb_explode2.flac",
    "bomb_explode3.flac", "bomb_explode4.flac", "bomb_explode5.flac", "vent.flac", "sky_destroyer.flac",
    "wall.flac", "wgen-dest.flac",
};

// Name, reference square and extents of a source spread over an area.
struct Area {
    const char* name;
    // For the long ramp 100..120 at height 6 the body is {100, 15, 0, 6, 1}: x is the start
    // square, right 15 runs on from it, front carries the height and loop is 1.
    int32_t x, right, y, front, loop;
};

// Compares every field but left and pitch, and streams the name into each message so a failure
// says which source it was; tests that need pitch or left check them separately.
void expectArea(const SoundSourceInfo& source, const Area& area) {
    EXPECT_TRUE(source.found) << area.name;
    EXPECT_EQ(source.name, area.name);
    EXPECT_EQ(source.x, area.x) << area.name;
    EXPECT_EQ(source.right, area.right) << area.name;
    EXPECT_EQ(source.y, area.y) << area.name;
    EXPECT_EQ(source.front, area.front) << area.name;
    EXPECT_EQ(source.loop, area.loop) << area.name;
}

// Fixture that makes a temporary folder, fills it with the test sounds, builds a track with two
// pools, and checks that pool 0 can play before any test runs.
class ElementSounds : public test::TrackTest {
protected:
    // The folder is made first and kept in folder_ until TearDown, so the files written below stay
    // there for the whole test.
    void SetUp() override {
        folder_ = std::make_unique<test::TempWorkDir>();
        const std::string wav = wavBytes();
        for (const char* name : soundNames) test::writeFile(name, wav);
        // Twenty wall files, wgen-l1-1 to wgen-l4-5: four layers with five variants each, as the
        // barrier-hit test expects by prefix.
        for (int layer = 1; layer <= 4; ++layer) {
            for (int n = 1; n <= 5; ++n) {
                test::writeFile("wgen-l" + std::to_string(layer) + "-" + std::to_string(n) + ".flac", wav);
            }
        }
        // The track and both pools must exist before the probe can play on pool 0.
        freshTrack();
        // The ASSERT stops SetUp at once if the pool gives no id of 1 or more, since no later
        // check could then be relied on.
        const int32_t probe = playSound(0, "probe.flac", {.loop = 1});
        ASSERT_GE(probe, 1) << "the sound pool must play the test's loose files";
        stopSound(0, probe);
        // Drops the probe's own event so played() in a test starts with an empty log.
        headless::clearEvents();
    }
    // An empty track on a fresh platform, with both sound pools.
    void freshTrack() {
        // Runs the base fixture's SetUp again, so each call resets platform, track and race; the
        // box test calls it once per case to start over.
        test::TrackTest::SetUp();
        for (int32_t pool = 0; pool <= 1; ++pool) createPool(pool, 0, 1.05f, 0.85f, 6.0f, 600);
    }
    // The pools are cleared before the folder goes, while the files they opened still exist.
    void TearDown() override {
        clearPool(0, 1);
        clearPool(1, 1);
        folder_.reset();
    }

    // The sources started since the last call, as the pool holds them.
    static std::vector<SoundSourceInfo> played() {
        std::vector<SoundSourceInfo> sources;
        for (const auto& event : headless::eventsOf("sound")) {
            // std::stoi throws on a missing or non-numeric field, which fails the test.
            const int32_t pool = std::stoi(event.get("pool"));
            SoundSourceInfo info = soundSourceInfo(pool, std::stoi(event.get("id")));
            if (info.name.empty()) info.name = event.get("name");
            sources.push_back(info);
        }
        headless::clearEvents();
        return sources;
    }

    std::unique_ptr<test::TempWorkDir> folder_;
};

// A 4-square ramp gets one body source with right 4 and no end source (endSound 0); a 20-square
// ramp gets a body with right 15 plus a rampdown source at x2 120, both at the ramp's pitch.
TEST_F(ElementSounds, AShortRampHumsOverItsWholeLengthALongOneHasAnEnd) {
    addRamp(100, 104, 3);
    addRamp(100, 120, 6);
    const SoundSourceInfo shortBody = soundSourceInfo(0, ramps[0].loopSound);
    expectArea(shortBody, {"ramploop.flac", 100, 4, 0, 3, 1});
    EXPECT_FLOAT_EQ(shortBody.pitch, static_cast<float>(ramps[0].pitch));
    EXPECT_EQ(ramps[0].endSound, 0);

    const SoundSourceInfo body = soundSourceInfo(0, ramps[1].loopSound);
    const SoundSourceInfo end = soundSourceInfo(0, ramps[1].endSound);
    expectArea(body, {"ramploop.flac", 100, 15, 0, 6, 1});
    expectArea(end, {"rampdown.flac", 120, 0, 0, 6, 1});
    EXPECT_FLOAT_EQ(end.pitch, body.pitch);

    // Height 0 is replaced by a drawn height (see the loader test), but the source's front stays
    // 0.
    addRamp(200, 202, 0);  // a drawn height still sounds at ground level only
    EXPECT_EQ(soundSourceInfo(0, ramps[2].loopSound).front, 0);
}

// Each step moves the bike and updates once; a sound silenced at one step stays silent at every
// later step in the table.
TEST_F(ElementSounds, RampSoundsFallSilentOnceTheBikeHasPassed) {
    addRamp(100, 103, 3);
    addRamp(200, 220, 3);
    const int32_t shortBody = ramps[0].loopSound;
    const int32_t longBody = ramps[1].loopSound;
    const int32_t longEnd = ramps[1].endSound;
    const struct {
        int32_t bikeX;
        bool shortBody, longBody, longEnd;
    } path[] = {
        {114, true, true, true},   {115, false, true, true},   {201, false, false, true},
        {233, false, false, true}, {234, false, false, false},
    };
    for (const auto& step : path) {
        raceBike.x = step.bikeX;
        updateRampSounds();
        EXPECT_EQ(isSoundPlaying(0, shortBody) != 0, step.shortBody) << step.bikeX;
        EXPECT_EQ(isSoundPlaying(0, longBody) != 0, step.longBody) << step.bikeX;
        EXPECT_EQ(isSoundPlaying(0, longEnd) != 0, step.longEnd) << step.bikeX;
    }
    raceBike.x = 150;  // back within reach: the silenced sounds start again
    restartRampSounds();
    EXPECT_EQ(isSoundPlaying(0, ramps[0].loopSound), 1);
    EXPECT_EQ(isSoundPlaying(0, ramps[1].loopSound), 1);
    EXPECT_EQ(isSoundPlaying(0, ramps[1].endSound), 1);
    // After the restart the long body has the same right extent, 15, that it had when the ramp was
    // added.
    EXPECT_EQ(soundSourceInfo(0, ramps[1].loopSound).right, 15);
}

// Each case is a speed and power-trip value; the table marks which ones must give the
// perfect-destroy sound rather than one of the smallblockbowl variants.
TEST_F(ElementSounds, ASmashedBoxPlaysItsKindWithTheSpeedsSound) {
    const struct {
        double speed;
        int32_t powerTrip;
        bool perfect;
    } cases[] = {{100, 0, false}, {110, 0, true}, {20, 1, true}};
    for (const auto& c : cases) {
        // A fresh track per case, so boxes[0] is always the box added just below.
        freshTrack();
        raceBike.speed = c.speed;
        currentRace.series.powerTrip = static_cast<PowerTrip>(c.powerTrip);
        addBox(100, 2, 4, "");
        const int32_t hum = boxes[0].sound;
        // The box's y, 2, lands in the source's y; its size, 4, shows in no extent.
        expectArea(soundSourceInfo(0, hum), {"blockloop.flac", 100, 0, 2, 0, 1});
        // Clears the hum's start so played() reports only what the smash plays.
        headless::clearEvents();
        smashBoxes(100, 2, 2);
        EXPECT_FALSE(soundSourceInfo(0, hum).found);
        const auto sources = played();
        ASSERT_EQ(sources.size(), 1u);
        if (c.perfect) {
            EXPECT_EQ(sources[0].name, "smallblockperfectdestroy.flac") << c.speed;
        } else {
            // The first 14 characters match any of smallblockbowl1..3.
            EXPECT_EQ(sources[0].name.substr(0, 14), "smallblockbowl") << c.speed;
        }
        EXPECT_EQ(sources[0].x, 100);
        EXPECT_GE(sources[0].pitch, 85);
        EXPECT_LE(sources[0].pitch, 135);
    }
}

// A bike at 107 has left the box at 100 behind, the first square scored as a miss in the box
// tests; the buzz is the only source and is not positioned.
TEST_F(ElementSounds, AMissedBoxBuzzes) {
    addBox(100, 0, 2, "");
    headless::clearEvents();
    smashBoxes(107, 0, 2);
    const auto sources = played();
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0].name, "buzz.flac");
    EXPECT_EQ(sources[0].positioned, 0);
}

// The box is smashed by the bike and the barrier is worn down by a projectile, run in 5 ms passes
// for at most 40 passes or until the projectile is spent.
TEST_F(ElementSounds, RestartStandsBoxesAndBarriersUpWithTheirHum) {
    addBox(100, 0, 4, "");
    addBarrier(150, 152, 0, 10, 40);
    smashBoxes(100, 0, 2);
    projectiles[0] = Projectile{1, 149, 5, 10, 40, 50, 0, 0, 1, 0};
    for (int pass = 0; pass < 40 && projectiles[0].active != 0; ++pass) {
        headless::advance(5);
        updateProjectiles();
    }
    // ASSERT so the checks below only run once the barrier is really down.
    ASSERT_EQ(barriers[0].strength, 0);
    EXPECT_FALSE(soundSourceInfo(0, boxes[0].sound).found);
    EXPECT_FALSE(soundSourceInfo(0, barriers[0].sound).found);

    restartTrack();

    const SoundSourceInfo box = soundSourceInfo(0, boxes[0].sound);
    const SoundSourceInfo wall = soundSourceInfo(0, barriers[0].sound);
    expectArea(box, {"blockloop.flac", 100, 0, 0, 0, 1});
    // The wall's area is its span 150..152 (right 2) and its height 10.
    expectArea(wall, {"wall.flac", 150, 2, 0, 10, 1});
    EXPECT_GE(wall.pitch, 90);
    EXPECT_LE(wall.pitch, 175);
}

// One update at clock 1100 starts exactly one tick, stoplt2, as a one-shot (loop 0) at square 60
// with front 40.
TEST_F(ElementSounds, ALightTicksWithItsStateFromTheGroundUp) {
    addStopLight(60, 1, 1);
    headless::clearEvents();
    raceClock.now = 1100;
    updateStopLights();
    const auto sources = played();
    ASSERT_EQ(sources.size(), 1u);
    expectArea(sources[0], {"stoplt2.flac", 60, 0, 0, 40, 0});
    EXPECT_FLOAT_EQ(sources[0].pitch, 100);
}

// Six beeps give seven beep sources, counts 6 down to 0, each 4 higher in pitch than the one
// before, from 216 to 240; bomb_pre plays once and an explosion variant comes last.
TEST_F(ElementSounds, ABombBeepsHigherWarnsAtFiveAndExplodesOnTheSecondPool) {
    addBomb(100, 110, 2, 5, 3, 10, 6);
    armBombs(100, 5);
    headless::clearEvents();
    std::vector<SoundSourceInfo> sources;
    // At most 4000 passes of 5 ms, stopping as soon as the bomb is no longer armed.
    for (int pass = 0; pass < 4000 && bombs[0].armed == 1; ++pass) {
        headless::advance(5);
        updateBombs();
        for (const auto& source : played()) sources.push_back(source);
    }
    std::vector<float> beepPitches;
    int warnings = 0;
    for (const auto& source : sources) {
        if (source.name == "bombbeep.flac") {
            beepPitches.push_back(source.pitch);
            EXPECT_EQ(source.x, 100);
            EXPECT_EQ(source.right, 10);
            EXPECT_EQ(source.y, 2);
            EXPECT_EQ(source.front, 8);  // up to twice the top height
        } else if (source.name == "bomb_pre.flac") {
            ++warnings;
            EXPECT_EQ(beepPitches.size(), 2u);  // after the beep at count 5
        }
    }
    const std::vector<float> expected = {216, 220, 224, 228, 232, 236, 240};
    EXPECT_EQ(beepPitches, expected);
    EXPECT_EQ(warnings, 1);
    // The blast covers the bomb's area with left 5, right 10, front 3.
    EXPECT_TRUE(sources.back().name.rfind("bomb_explode", 0) == 0) << sources.back().name;
    EXPECT_EQ(sources.back().x, 100);
    EXPECT_EQ(sources.back().left, 5);
    EXPECT_EQ(sources.back().right, 10);
    EXPECT_EQ(sources.back().front, 3);
}

// The barrier starts at strength 100 and has 60, 20 and 0 left after shots 1 to 3.
TEST_F(ElementSounds, EachHitIsHeardInFourLayersThatGrowLouderAsTheWallWeakens) {
    addBarrier(105, 106, 0, 10, 100);
    for (int shot = 1; shot <= 3; ++shot) {
        projectiles[0] = Projectile{1, 100, 5, 10, 40, 50, 0, 0, 1, headless::clock()};
        headless::clearEvents();
        for (int pass = 0; pass < 100 && projectiles[0].active != 0; ++pass) {
            headless::advance(5);
            updateProjectiles();
        }
        const auto sources = played();
        ASSERT_GE(sources.size(), 4u) << shot;
        // Layers 1 and 2 stay at 0; layers 3 and 4 get -left*0.5 and -left*0.75: shot 1 gives -30
        // and -45, shot 2 gives -10 and -15, shot 3 gives 0 and 0.
        const double left = shot == 1 ? 60 : shot == 2 ? 20 : 0;
        const float volumes[] = {0, 0, static_cast<float>(-left * 0.5), static_cast<float>(-left * 0.75)};
        for (int layer = 0; layer < 4; ++layer) {
            EXPECT_EQ(sources[layer].name.substr(0, 8), "wgen-l" + std::to_string(layer + 1) + "-") << shot;
            EXPECT_FLOAT_EQ(sources[layer].baseVolume, volumes[layer]) << shot << " layer " << layer + 1;
            EXPECT_EQ(sources[layer].x, 105);
        }
        // Only the shot that brings strength to 0 adds a fifth source, wgen-dest.
        EXPECT_EQ(sources.size(), shot == 3 ? 5u : 4u);
        if (shot == 3) {
            EXPECT_EQ(sources[4].name, "wgen-dest.flac");
        }
    }
}

TEST_F(ElementSounds, ARammedBarrierLeavesItsWreckageSounding) {
    addBarrier(100, 104, 0, 10, 100);
    const int32_t hum = barriers[0].sound;
    headless::clearEvents();
    ramBarrier(99, 5);
    EXPECT_FALSE(soundSourceInfo(0, hum).found);
    const auto sources = played();
    ASSERT_EQ(sources.size(), 1u);
    expectArea(sources[0], {"wgen-dest.flac", 100, 4, 0, 10, 1});
}

// Strip 100..110 at height 3 gives {100, 10, 3, 4}; destroyer 200..230 at height 12 gives {200,
// 30, 9, 43}; both loop.
TEST_F(ElementSounds, StripsAndDestroyersHumOverTheirAreas) {
    addCoolingStrip(100, 110, 3);
    addSkyDestroyer(200, 230, 12);
    expectArea(soundSourceInfo(0, coolingStrips[0].sound), {"vent.flac", 100, 10, 3, 4, 1});
    expectArea(soundSourceInfo(0, skyDestroyers[0].sound), {"sky_destroyer.flac", 200, 30, 9, 43, 1});
}

}  // namespace
}  // namespace tarvex

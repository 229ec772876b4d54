// The shipped tracks loaded through the game's own loader from the built packs.
#include <gtest/gtest.h>

#include <set>

#include "audio/sound_loader.h"
#include "audio/sound_pool.h"
#include "economy/bike.h"
#include "platform/headless/headless.h"
#include "shipped_files.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "support/test_support.h"
#include "tracks/elements.h"
#include "tracks/terrain.h"
#include "tracks/track_list.h"
#include "tracks/track_loader.h"

namespace tarvex::test {
namespace {

// Each test gets a fresh folder linked to the built packs, a sound pool 0 reading sounds.dat, a
// track list holding every shipped track, and a script of 40 Return presses 300 ms apart that
// closes the story pages and refusal dialogs that loading may bring up.
struct ShippedTrackLoadTest : ::testing::Test {
    TempWorkDir dir;
    void SetUp() override {
        resetPlatform();
        for (const char* pack : {"sounds.dat", "map.dat"})
            std::filesystem::create_symlink(shippedPackDir() + "/" + pack, pack);
        createPool(0, 0, 1.05f, 0.85f, 6.0f, 600);
        setPoolPack(0, "sounds.dat");
        trackList.clear();
        for (const TrackFile& t : shippedTracks()) addTrack(t.name + ".mpp", 0, 0, 0);
        settings.skipReadDialogs = 0;
        // Pages of stories and refusal dialogs are each closed with Return.
        std::string script, error;
        for (int i = 0; i < 40; ++i) script += "wait 300\npress Return\n";
        ASSERT_TRUE(headless::loadScript(script, error)) << error;
    }
    // The track is cleared after each test so the next one starts with empty element tables.
    void TearDown() override { clearTrack(); }
};

// With these bike values every shipped track must load with both its music layers playing, and the
// later tracks together must use every element kind and surface.
TEST_F(ShippedTrackLoadTest, EveryTrackLoadsWithItsMusicForABikeThatMeetsEverything) {
    currentBike = Bike{};
    currentBike.maxspeed = 225;
    currentBike.accelTime = 60;
    currentBike.strikeout = 1;
    std::set<std::string> kindsOnLaterTracks;
    for (const TrackFile& t : shippedTracks()) {
        // Clearing first makes the element tables below hold only this track's elements.
        clearTrack();
        ASSERT_EQ(loadTrack(t.name + ".mpp"), LoadResult::Loaded) << t.name;
        // The loader's length must match the file's "length" line.
        EXPECT_EQ(currentTrack.length, std::stoi(trackValue(t, "length"))) << t.name;
        EXPECT_EQ(isSoundPlaying(0, currentTrack.music), 1) << t.name;
        EXPECT_EQ(isSoundPlaying(0, currentTrack.musicAlt), 1) << t.name;
        // The first track is left out of the survey, so every kind counted must appear on a later
        // track.
        if (t.name == "Copperhead Training Fields") continue;
        auto any = [](const auto& table, auto used) { return std::any_of(table.begin(), table.end(), used); };
        // An element counts as present when its end coordinate, or its single x for boxes and stop
        // lights, is positive.
        if (any(ramps, [](const Ramp& r) { return r.x2 > 0; })) kindsOnLaterTracks.insert("ramp");
        if (any(skyDestroyers, [](const SkyDestroyer& d) { return d.x2 > 0; })) kindsOnLaterTracks.insert("destroyer");
        if (any(bombs, [](const Bomb& b) { return b.x2 > 0; })) kindsOnLaterTracks.insert("bomb");
        if (any(coolingStrips, [](const CoolingStrip& c) { return c.x2 > 0; })) kindsOnLaterTracks.insert("cooling");
        if (any(boxes, [](const Box& b) { return b.x > 0; })) kindsOnLaterTracks.insert("box");
        if (any(stopLights, [](const StopLight& s) { return s.x > 0; })) kindsOnLaterTracks.insert("stoplight");
        if (any(barriers, [](const Barrier& b) { return b.x2 > 0; })) kindsOnLaterTracks.insert("barrier");
        for (const TerrainRegion& r : terrainRegions) kindsOnLaterTracks.insert(r.surface);
    }
    // Five surfaces are named here; each one must turn up in some later track's terrain regions.
    for (const char* kind : {"ramp", "destroyer", "bomb", "cooling", "box", "stoplight", "barrier", "mud", "gravel", "grass",
                             "sand", "snow"})
        EXPECT_TRUE(kindsOnLaterTracks.count(kind)) << "no later track has " << kind;
}

// The first bike as bought: the first two tracks take it, the later ones ask
// for upgrades.
TEST_F(ShippedTrackLoadTest, TheStartingBikeMayRaceOnlyTheFirstTracks) {
    // With these values the first two tracks must load and all four later ones must be refused.
    currentBike = Bike{};
    currentBike.maxspeed = 115;
    currentBike.accelTime = 260;
    const std::pair<const char*, LoadResult> cases[] = {
        {"Copperhead Training Fields", LoadResult::Loaded}, {"Rustwater Quarry", LoadResult::Loaded},
        {"Saltmarsh Causeway", LoadResult::Refused},        {"Frostline Pass", LoadResult::Refused},
        {"Cinder Ridge Works", LoadResult::Refused},        {"Skyfall Summit", LoadResult::Refused},
    };
    // Each track is cleared before loading, so a refused track is not judged with elements left
    // over from the one before.
    for (const auto& [name, expected] : cases) {
        clearTrack();
        EXPECT_EQ(loadTrack(std::string(name) + ".mpp"), expected) << name;
    }
}

}  // namespace
}  // namespace tarvex::test

// Every shipped track loads through the real track pack and parser.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shipped_files.h"
#include "audio/sound_loader.h"
#include "audio/sound_pool.h"
#include "economy/bike.h"
#include "economy/upgrades.h"
#include "platform/headless/headless.h"
#include "race/race_state.h"
#include "shell/globals.h"
#include "support/test_support.h"
#include "tracks/elements.h"
#include "tracks/track_list.h"
#include "tracks/track_loader.h"

namespace tarvex::test {
namespace {

TEST(ShippedTracksLoad, EveryTrackLoadsWithoutAFailure) {
    TempWorkDir dir;
    for (const char* pack : {"sounds.dat", "map.dat"}) {
        std::filesystem::copy_file(std::filesystem::path(shippedPackDir()) / pack, pack);
    }
    resetPlatform();
    for (int pool : {0, 1}) {
        createPool(pool, 0, 1.05f, 0.85f, 6.0f, 600);
        setPoolPack(pool, "sounds.dat");
    }
    // The best bike the shop can make: every requirement of every track is met.
    bikeCatalogue.clear();
    upgradeList.clear();
    fillBikeCatalogue();
    currentBike = bikeCatalogue.back();
    currentBike.maxspeed = currentBike.maxspeedCap;
    currentBike.accelTime = currentBike.accelTimeMin;
    currentBike.strikeout = 1;
    skipReadDialogs = 0;

    const auto tracks = shippedTracks();
    ASSERT_GE(tracks.size(), 6u);
    for (const auto& shipped : tracks) {
        const std::string name = shipped.name + ".mpp";
        resetPlatform();
        std::string script;
        for (int i = 0; i < 20; ++i) script += "wait 50\npress Return\n";  // story pages and notices
        std::string error;
        ASSERT_TRUE(headless::loadScript(script, error)) << error;
        trackList.clear();
        addTrack(name, 0, 0, 0);
        clearTrack();
        trackLength = 0;
        LoadResult result = LoadResult::NoEntry;
        try {
            result = loadTrack(name);
        } catch (const headless::ScriptEnded&) {
            FAIL() << name << " was still loading when the script ran out";
        }
        EXPECT_EQ(result, LoadResult::Loaded) << name;
        EXPECT_TRUE(headless::eventsOf("msgbox").empty()) << name;
        for (const auto& text : headless::spoken()) {
            EXPECT_EQ(text.find("could not validate"), std::string::npos) << name;
            EXPECT_EQ(text.find("does not meet"), std::string::npos) << name;
        }
        EXPECT_GT(trackLength, 0) << name;
        EXPECT_GT(rewardLeft, 0) << name;
        EXPECT_EQ(isSoundPlaying(0, trackMusic), 1) << name;
        EXPECT_EQ(isSoundPlaying(0, trackMusicAlt), 1) << name;
    }
}

}  // namespace
}  // namespace tarvex::test

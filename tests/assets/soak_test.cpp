// A shortened soak: four minutes of virtual racing for every shipped track,
// on every track with every plan of keys. The test program runs under LeakSanitizer, which fails
// it at the end for any leak the races left.
#include <gtest/gtest.h>

#include <filesystem>

#include "economy/bike.h"
#include "economy/weapons.h"
#include "app/startup.h"
#include "shipped_files.h"
#include "support/soak.h"
#include "support/test_support.h"

namespace tarvex::test {
namespace {

TEST(Soak, FourMinutesOfRacingForEveryShippedTrackWithEveryPlan) {
    TempWorkDir dir;
    for (const char* pack : {"sounds.dat", "map.dat"}) {
        std::filesystem::copy_file(std::filesystem::path(shippedPackDir()) / pack, pack);
    }
    resetPlatform(5);
    ASSERT_TRUE(initialiseGame());
    weaponCatalogue.clear();
    initWeapons();
    fillBikeCatalogue();
    const std::vector<std::string> tracks = soak::packTrackNames();
    ASSERT_EQ(tracks.size(), shippedTracks().size());
    for (const std::string& track : tracks) addTrack(track, 0, 0, 0);

    const soak::Totals totals = soak::run(tracks, static_cast<int64_t>(tracks.size()) * 4 * 60 * 1000);
    EXPECT_GE(totals.races, 2 * static_cast<int64_t>(tracks.size()));
    EXPECT_GT(totals.finished, 0);
    EXPECT_GT(totals.left, 0);
    EXPECT_GT(totals.refused, 0);
    EXPECT_TRUE(std::filesystem::exists("TerrainData.dat"));
}

}  // namespace
}  // namespace tarvex::test

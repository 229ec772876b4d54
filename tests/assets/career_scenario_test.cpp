// A new player's first career steps survive a restart of the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/startup.h"
#include "economy/bike.h"
#include "platform/headless/headless.h"
#include "shipped_files.h"
#include "state/globals.h"
#include "support/test_support.h"
#include "tracks/track_list.h"

namespace tarvex::test {
namespace {

// The test runs the game twice in the same temporary folder, so whatever the second run shows it
// can only have read back from that folder, and the globals it checks are compared with values
// taken after the first run.
TEST(CareerScenario, ABikeBoughtAndARaceWonAreThereAtTheNextStart) {
    TempWorkDir dir;
    // Both packs are copied, not linked, into the fresh folder before the first start; copy_file
    // with default options throws if the file is already there.
    for (const char* pack : {"sounds.dat", "map.dat"}) {
        std::filesystem::copy_file(std::filesystem::path(shippedPackDir()) / pack, pack);
    }
    // A return of 0 means the story script ended with the game quitting normally from the main
    // menu.
    ASSERT_EQ(runGame(storyScript("first_career")), 0);  // quit from the main menu
    ASSERT_TRUE(spokenContaining("What a ride! You completed the track in "));
    ASSERT_TRUE(std::filesystem::exists("TerrainData.dat"));
    const int32_t balance = career.money;
    const int32_t bikeId = currentBike.id;

    // scriptRanOut means the script ended while the game was still running, after the welcome menu
    // was spoken.
    ASSERT_EQ(runGame("until Welcome\nwait 100\n"), scriptRanOut);
    EXPECT_TRUE(spokenContaining("Welcome! Select an option and press enter to activate. Single race"));
    ASSERT_EQ(garage.size(), 1u);
    EXPECT_EQ(currentBike.name, "the testerface 123");
    EXPECT_EQ(currentBike.id, bikeId);
    EXPECT_EQ(career.money, balance);
    ASSERT_GE(trackList.size(), 1u);
    EXPECT_EQ(trackList[0].name, firstTrackName);
    EXPECT_EQ(trackList[0].clears, 1);
    EXPECT_GT(trackList[0].bestTime, 0);
}

}  // namespace
}  // namespace tarvex::test

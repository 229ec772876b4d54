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

// Runs the game from start-up until the script runs out or the game ends.
void runGame(const std::string& script) {
    resetPlatform();
    std::string error;
    ASSERT_TRUE(headless::loadScript(script, error)) << error;
    ASSERT_TRUE(initialiseGame());
    try {
        startGame();
    } catch (const headless::ScriptEnded&) {
    } catch (const headless::ProgramEnded&) {
    }
}

TEST(CareerScenario, ABikeBoughtAndARaceWonAreThereAtTheNextStart) {
    TempWorkDir dir;
    for (const char* pack : {"sounds.dat", "map.dat"}) {
        std::filesystem::copy_file(std::filesystem::path(shippedPackDir()) / pack, pack);
    }
    // Every key waits a moment after the speech it answers, as a player would.
    runGame("until Enter the shop\nwait 200\npress Return\n"
            "until Purchase a new bike 10000\nwait 200\npress Return\n"
            "until the testerface 123 for 1500 tarvs\nwait 200\npress Return\n"
            "until That's a new bike\nwait 200\npress Return\n"
            "until the testerface 123\nwait 200\npress Escape\n"
            "until Shop: You have\nwait 200\npress Escape\n"
            "until Single race 10000\nwait 200\npress Return\n"
            "until no saved record\nwait 200\npress Return\n"
            "until Press enter to continue\nwait 200\npress LeftShift Return\n"
            "wait 300\ndown X\n"
            "until What a ride! 600000\nup X\nwait 200\npress Return\n"
            "until Single race 20000\nwait 200\npress Escape\nwait 500\n");
    ASSERT_TRUE(spokenContaining("What a ride! You completed the track in "));
    ASSERT_TRUE(std::filesystem::exists("TerrainData.dat"));
    const int32_t balance = career.money;
    const int32_t bikeId = currentBike.id;

    runGame("until Welcome\nwait 100\n");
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

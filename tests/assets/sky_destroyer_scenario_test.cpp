// A run into a sky destroyer on the shipped tracks ends the race with its text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/startup.h"
#include "economy/bike.h"
#include "persistence/save_file.h"
#include "platform/headless/headless.h"
#include "shipped_files.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "support/test_support.h"
#include "tracks/track_list.h"

namespace tarvex::test {
namespace {

TEST(SkyDestroyerScenario, FlyingIntoADestroyerEndsTheRun) {
    TempWorkDir dir;
    // A tuned DynoRat on Frostline Pass, whose first ramp throws a fast bike
    // up towards the destroyer hanging high after it, above a stock bike's jump.
    prepareCareer("Frostline Pass.mpp", 3, [](Bike& bike) {
        bike.maxspeed = bike.maxspeedCap;
        bike.accelTime = bike.accelTimeMin;
        bike.weight = bike.weightMin;
    });

    // Whether a flight meets the destroyer at its height depends on the
    // random draws of the run: ride with one seed after another until one does.
    bool collided = false;
    for (unsigned long long seed = 1; seed <= 40 && !collided; ++seed) {
        runGame(
            "until Single race\nwait 200\npress Return\n"
            "until Frostline Pass\nwait 200\npress Return\n"
            "until Press enter to continue\nwait 200\npress LeftShift Return\n"
            "wait 1000\ndown X\n"
            "until run has come 200000\nwait 100\n",
            seed);
        collided = headless::spoken().back().find("You collided with a sky destroyer.") != std::string::npos;
    }
    ASSERT_TRUE(collided) << "no run of 40 met a sky destroyer";
    EXPECT_EQ(headless::spoken().back(),
              "crashy smash!Your run has come To an End, my friend. And the reason is simple, You collided with a "
              "sky destroyer. Sky destroyers look quite spectacular when someone knocks them down do they not? "
              "People build these things out of all kinds of materials so that when racers collide with them... it "
              "looks simply amazing as they come crumbling down to the ground! You managed a score of " +
                  std::to_string(currentRace.score) +
                  " Press enter or escape to close this dialog. Press c to copy this "
                  "prompt to your clipboard.");
    bool skyfall = false;
    for (const auto& sound : headless::eventsOf("sound")) skyfall = skyfall || sound.get("name") == "skyfall.flac";
    EXPECT_TRUE(skyfall);
    EXPECT_EQ(trackList[0].losses, 1);
}

}  // namespace
}  // namespace tarvex::test

// A player with a bike picks a single race on the shipped tracks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/startup.h"
#include "economy/bike.h"
#include "persistence/save_file.h"
#include "platform/headless/headless.h"
#include "shipped_files.h"
#include "state/globals.h"
#include "support/test_support.h"
#include "tracks/track_list.h"

namespace tarvex::test {
namespace {

TEST(SingleRaceScenario, TheTrackListLeadsToTheFirstTracksStory) {
    TempWorkDir dir;
    prepareCareer(firstTrackName, 0);  // the first bike bought

    resetPlatform();
    std::string error;
    // Each key waits a moment after the speech it answers: a player never
    // presses within the very first pass of a screen.
    ASSERT_TRUE(headless::loadScript("until Single race\n"
                                     "wait 100\n"
                                     "press Return\n"
                                     "until no saved record\n"
                                     "wait 100\n"
                                     "press Return\n"
                                     "until Press enter to continue\n"
                                     "wait 100\n",
                                     error))
        << error;
    ASSERT_TRUE(initialiseGame());
    EXPECT_THROW(startGame(), headless::ScriptEnded);
    EXPECT_TRUE(wasSpoken("Welcome! Select an option and press enter to activate. Single race"));
    EXPECT_TRUE(
        wasSpoken("Select a track.  Copperhead Training Fields: successful clears: 0, losses: 0, no saved "
                  "record on this track yet. Why not make one!"));
    EXPECT_NE(headless::spoken().back().find("Welcome to Copperhead Training Fields"), std::string::npos);
    EXPECT_NE(headless::spoken().back().find(" Press enter to continue, add shift to skip."), std::string::npos);
}

}  // namespace
}  // namespace tarvex::test

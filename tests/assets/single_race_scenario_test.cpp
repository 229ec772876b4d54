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

// Runs the single_race story script on a career holding the first bike, then checks what the game
// spoke on the way to the first track's story.
TEST(SingleRaceScenario, TheTrackListLeadsToTheFirstTracksStory) {
    TempWorkDir dir;
    prepareCareer(firstTrackName, 0);  // the first bike bought

    EXPECT_EQ(runGame(storyScript("single_race")), scriptRanOut);

    // The greeting and the chosen menu item are heard as one spoken line.
    EXPECT_TRUE(wasSpoken("Welcome! Select an option and press enter to activate. Single race"));
    EXPECT_TRUE(
        wasSpoken("Select a track.  Copperhead Training Fields: successful clears: 0, losses: 0, no saved "
                  "record on this track yet. Why not make one!"));
    // The last spoken line is the first track's story page; the two finds check its welcome and
    // its closing prompt and leave the text between them free.
    EXPECT_NE(headless::spoken().back().find("Welcome to Copperhead Training Fields"), std::string::npos);
    EXPECT_NE(headless::spoken().back().find(" Press enter to continue, add shift to skip."), std::string::npos);
}

}  // namespace
}  // namespace tarvex::test

// A tour on the shipped tracks: three wins on the training fields open the next track.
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

TEST(TourScenario, ThreeWinsOpenTheNextTrackAndTheMenuOffersToResume) {
    TempWorkDir dir;
    prepareCareer(firstTrackName, 0);  // the first bike bought

    // X stays down for the whole tour; Return closes every dialog and story
    // page that comes between two races (a new record, the next track).
    std::string betweenRaces;
    for (int i = 0; i < 14; ++i) betweenRaces += "wait 1000\npress Return\n";
    std::string script = "until Single race\nwait 200\npress Down\nuntil Start new tour\nwait 200\npress Return\n"
                         "until Press enter to continue 20000\nwait 200\npress Return\nwait 300\npress Return\n"
                         "wait 300\npress Return\nwait 300\ndown X\n";
    for (int win = 0; win < 3; ++win) script += "until What a ride! 600000\n" + betweenRaces;
    script += "wait 1000\nup X\npress Escape\nuntil Exit?\nwait 200\npress Down\nwait 200\npress Return\n"
              "until Single race\nwait 200\npress Down\nuntil current tour\nwait 200\n";
    resetPlatform();
    std::string error;
    ASSERT_TRUE(headless::loadScript(script, error)) << error;
    ASSERT_TRUE(initialiseGame());
    EXPECT_THROW(startGame(), headless::ScriptEnded);

    EXPECT_EQ(countSpokenContaining("What a ride! You completed the track in "), 3);
    EXPECT_EQ(countSpokenContaining("Welcome to Rustwater Quarry!"), 1);
    ASSERT_EQ(trackList.size(), 2u);
    EXPECT_EQ(trackList[0].tourClears, 3);
    EXPECT_EQ(trackList[0].clears, 3);
    EXPECT_EQ(trackList[1].name, "Rustwater Quarry.mpp");
    EXPECT_EQ(headless::spoken().back(), "Resume current tour");
}

}  // namespace
}  // namespace tarvex::test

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

    EXPECT_EQ(runGame(storyScript("tour")), scriptRanOut);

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

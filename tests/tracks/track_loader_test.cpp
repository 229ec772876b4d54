/*
 * Tests loadTrack on track packs written for each test: every track is registered with addTrack,
 * stored with writeTrackPack, then loaded and judged by its LoadResult, the element tables, the
 * spoken text and the message-box events. Dialogs are answered by scripted key presses loaded
 * before the load starts. Stories, bike requirements, case rules, random fields and arbitrary
 * bytes are covered.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "audio/pack.h"
#include "audio/sound_pool.h"
#include "core/blob.h"
#include "economy/bike.h"
#include "platform/headless/headless.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "support/test_support.h"
#include "tracks/elements.h"
#include "tracks/track_list.h"
#include "tracks/track_loader.h"

namespace tarvex {
namespace {

using test::TrackFiles;
using test::writeTrackPack;

// Joins lines with CR LF, as track files are written.
std::string track(const std::vector<std::string>& lines) {
    // Lines are joined with CR LF and nothing follows the last one; the loader refuses files with
    // bare line feeds.
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

// Closes the one dialog or message box the load is expected to open.
void answerOneDialog() {
    // Waits 50 ms, presses Return, then waits again; it must be loaded before the load that opens
    // the dialog.
    std::string error;
    ASSERT_TRUE(headless::loadScript("wait 50\npress Return\nwait 50\n", error)) << error;
}

class TrackLoaderTest : public ::testing::Test {
protected:
    // The bike gets a fixed maxspeed of 190, which the requirement cases compare against, and
    // skipReadDialogs is 0 so stories are told.
    void SetUp() override {
        test::resetPlatform();
        trackList.clear();
        currentBike = Bike{};
        currentBike.maxspeed = 190;
        currentBike.accelTime = 150;
        clearTrack();
        currentTrack.length = 0;
        currentTrack.rewardLeft = 0;
        settings.skipReadDialogs = 0;
    }

    // Registers the name, writes a pack holding only this track, and loads it.
    LoadResult load(const std::string& name, const std::string& text) {
        addTrack(name, 0, 0, 0);
        writeTrackPack({{name, text}});
        return loadTrack(name);
    }

    test::TempWorkDir dir;
};

// Keywords match in any case; in "ramp  10 20 3" the two spaces make an empty field read as 0, so
// every later value moves one field on.
TEST_F(TrackLoaderTest, ReadsKeywordsWhateverTheirCaseAndFieldsAtSingleSpaces) {
    ASSERT_EQ(load("Test Run.mpp", track({"Test Run", "length 500", "RAMP 100 120 3", "ramp  10 20 3"})),
              LoadResult::Loaded);
    EXPECT_EQ(currentTrack.name, "Test Run.mpp");
    EXPECT_EQ(currentTrack.length, 500);
    EXPECT_EQ(ramps[0].x1, 100);
    EXPECT_EQ(ramps[0].x2, 120);
    EXPECT_EQ(ramps[0].height, 3);
    // Two spaces make an empty second field: x1 0, x2 10, height 20.
    EXPECT_EQ(ramps[1].x1, 0);
    EXPECT_EQ(ramps[1].x2, 10);
    EXPECT_EQ(ramps[1].height, 20);
}

TEST_F(TrackLoaderTest, RefusesAFileWithLineFeedsOnly) {
    answerOneDialog();
    EXPECT_EQ(load("Test Run.mpp", "Test Run\nlength 500\n"), LoadResult::Refused);
    EXPECT_TRUE(test::spokenContaining("Error, could not validate requested data."));
}

// The title line "Ramp Road" begins with a keyword, so it adds a ramp: its fields are not numbers,
// x1 and x2 are 0, and the height is drawn in 1..5.
TEST_F(TrackLoaderTest, ReadsTheFirstLineAsAnOrdinaryLineToo) {
    ASSERT_EQ(load("Ramp Road.mpp", track({"Ramp Road", "length 300"})), LoadResult::Loaded);
    EXPECT_EQ(ramps[0].x1, 0);
    EXPECT_EQ(ramps[0].x2, 0);
    EXPECT_GE(ramps[0].height, 1);
    EXPECT_LE(ramps[0].height, 5);
}

// random(5,5) gives 5; in random(9,3) the upper bound is the lower one, and the value is that
// bound, 3.
TEST_F(TrackLoaderTest, ExpandsRandomFieldsWithTheUpperBoundWhenItIsLower) {
    ASSERT_EQ(load("Dice.mpp", track({"Dice", "length random(5,5)", "reward random(9,3)"})), LoadResult::Loaded);
    EXPECT_EQ(currentTrack.length, 5);
    EXPECT_EQ(currentTrack.rewardLeft, 3);
}

// With no length line the length stays at its earlier 0, and the load is refused with one message
// box.
TEST_F(TrackLoaderTest, KeepsTheLengthOfTheTrackBeforeWhenAFileHasNone) {
    currentTrack.length = 0;
    answerOneDialog();
    EXPECT_EQ(load("Short.mpp", track({"Short", "reward 500000"})), LoadResult::Refused);
    ASSERT_EQ(headless::eventsOf("msgbox").size(), 1u);
    EXPECT_EQ(headless::eventsOf("msgbox")[0].get("text"), "Map length value is not set.");
}

// A pack without the asked-for entry gives NoEntry, with nothing spoken and no message box.
TEST_F(TrackLoaderTest, ReturnsWithNothingLoadedWhenThePackHasNoSuchTrack) {
    addTrack("Other.mpp", 0, 0, 0);
    writeTrackPack({{"Other.mpp", track({"Other", "length 1000"})}});
    EXPECT_EQ(loadTrack("Missing.mpp"), LoadResult::NoEntry);
    EXPECT_TRUE(headless::spoken().empty());
    EXPECT_TRUE(headless::eventsOf("msgbox").empty());
}

TEST_F(TrackLoaderTest, ReportsAMissingTrackPack) {
    answerOneDialog();
    EXPECT_EQ(loadTrack("Any.mpp"), LoadResult::Refused);
    ASSERT_EQ(headless::eventsOf("msgbox").size(), 1u);
    EXPECT_EQ(headless::eventsOf("msgbox")[0].get("title"), "Game error");
    EXPECT_EQ(headless::eventsOf("msgbox")[0].get("text"), "Map data is not defined or is deleted.");
}

// The entry is stored in capitals and still found.
TEST_F(TrackLoaderTest, FindsTheEntryIgnoringCase) {
    addTrack("Test Run.mpp", 0, 0, 0);
    writeTrackPack({{"TEST RUN.MPP", track({"Test Run", "length 40"})}});
    EXPECT_EQ(loadTrack("Test Run.mpp"), LoadResult::Loaded);
    EXPECT_EQ(currentTrack.length, 40);
}

// The same bike values are copied to raceBike; each case adds its lines after the title and
// length, and a case that loads silently still has a queued keypress.
TEST_F(TrackLoaderTest, ChecksTheBikeAgainstTheRequirements) {
    struct Case {
        double maxspeed;
        int32_t strikeout;
        std::vector<std::string> lines;
        LoadResult result;
        std::string spoken;
    };
    const Case cases[] = {
        {190, 0, {"speedreq 200 180"}, LoadResult::Loaded,
         "Grace limits, your bike is within grace limitations of our track. maximum speed borders acceptable "
         "limitations."},
        {170, 0, {"speedreq 200 180"}, LoadResult::Refused,
         "Your bike does not meet the requirements to race here. maximum speed insufficient."},
        {170, 0, {"strikereq 0 1", "speedreq 0 180"}, LoadResult::Refused,
         "Your bike does not meet the requirements to race here. maximum speed insufficient, Strikeout Kit not "
         "installed and is required."},
        {170, 1, {"strikereq 1 1", "speedreq 0 100"}, LoadResult::Loaded, ""},
    };
    for (const auto& c : cases) {
        SetUp();
        currentBike.maxspeed = c.maxspeed;
        currentBike.strikeout = c.strikeout;
        raceBike = currentBike;
        answerOneDialog();
        std::vector<std::string> lines = {"Checked", "length 100"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(load("Checked.mpp", track(lines)), c.result) << c.spoken;
        if (c.spoken.empty()) {
            EXPECT_TRUE(headless::spoken().empty());
        } else {
            EXPECT_TRUE(test::spokenContaining(c.spoken)) << c.spoken;
        }
    }
}

// Boxes added before the load stay until the ramp line is read; the box 2 squares before the ramp
// is cleared (x 0), while the one 4 before and the one on its first square stay.
TEST_F(TrackLoaderTest, TakesAwayBoxesJustBeforeARamp) {
    addTrack("Boxes.mpp", 0, 0, 0);
    currentTrack.length = 500;
    addBox(98, 0, 3, "");
    addBox(96, 0, 3, "");
    addBox(100, 0, 3, "");
    writeTrackPack({{"Boxes.mpp", track({"Boxes", "ramp 100 110 3"})}});
    // The boxes added above stand when the file's own lines are read.
    ASSERT_EQ(loadTrack("Boxes.mpp"), LoadResult::Loaded);
    EXPECT_EQ(boxes[0].x, 0) << "2 squares before the ramp";
    EXPECT_EQ(boxes[1].x, 96) << "4 squares before the ramp";
    EXPECT_EQ(boxes[2].x, 100) << "at the ramp's first square";
}

// Each page is spoken and waits for Return; after a story ends normally reading stops, so the ramp
// line is never read, and the story is marked heard.
TEST_F(TrackLoaderTest, TellsAStoryAndStopsReadingAfterItEndsNormally) {
    std::string error;
    ASSERT_TRUE(headless::loadScript("until Welcome\npress Return\nuntil Second\npress Return\nwait 500\n", error));
    ASSERT_EQ(load("Told.mpp",
                   track({"Told", "length 100", "story intro", "Welcome.", "Second page.", "endstory",
                          "ramp 50 60 3"})),
              LoadResult::Loaded);
    const auto spoken = headless::spoken();
    ASSERT_GE(spoken.size(), 2u);
    EXPECT_EQ(spoken[0], "Welcome. Press enter to continue, add shift to skip.");
    EXPECT_EQ(spoken[1], "Second page.");
    EXPECT_EQ(ramps[0].x1, 0) << "the line after the story is never read";
    EXPECT_EQ(storyHeard("Told.mpp", "intro"), 1);
}

// Shift with Return skips the rest of the story: only the first page is spoken, and reading goes
// on to the ramp line.
TEST_F(TrackLoaderTest, ReadsOnAfterAStorySkippedWithShift) {
    std::string error;
    ASSERT_TRUE(headless::loadScript("until Welcome\npress LeftShift Return\nwait 500\n", error));
    ASSERT_EQ(load("Skipped.mpp",
                   track({"Skipped", "length 100", "story intro", "Welcome.", "Never spoken.", "endstory",
                          "ramp 50 60 3"})),
              LoadResult::Loaded);
    EXPECT_EQ(headless::spoken().size(), 1u);
    EXPECT_EQ(ramps[0].x1, 50);
    EXPECT_EQ(storyHeard("Skipped.mpp", "intro"), 1);
}

// With skipReadDialogs 1 and the story already heard, nothing is spoken.
TEST_F(TrackLoaderTest, DoesNotRetellAHeardStoryWhenAskedNotTo) {
    settings.skipReadDialogs = 1;
    addTrack("Heard.mpp", 0, 0, 0);
    markStoryHeard("Heard.mpp", "intro");
    ASSERT_EQ(load("Heard.mpp", track({"Heard", "length 100", "story intro", "Welcome.", "endstory",
                                       "ramp 50 60 3"})),
              LoadResult::Loaded);
    EXPECT_TRUE(headless::spoken().empty());
    EXPECT_EQ(ramps[0].x1, 50) << "the untold story's lines are read as ordinary lines";
}

// Three packs: 200000 bytes of every value, a line of about a million digits with an unclosed
// random( and an overflowing length, and 200000 lines.
TEST_F(TrackLoaderTest, SurvivesAnyBytes) {
    std::string junk;
    for (int i = 0; i < 200000; ++i) junk += static_cast<char>((i * 7919) % 256);
    const std::string hugeLine = "Huge\r\nramp " + std::string(1 << 20, '9') + " random(5\r\nlength 99999999999";
    std::string manyLines = "Many\r\nlength 10";
    for (int i = 0; i < 200000; ++i) manyLines += "\r\nx";
    const TrackFiles files = {{"Junk.mpp", junk}, {"Huge.mpp", hugeLine}, {"Many.mpp", manyLines}};
    for (const auto& [name, text] : files) {
        SetUp();
        answerOneDialog();
        addTrack(name, 0, 0, 0);
        writeTrackPack({{name, text}});
        try {
            loadTrack(name);  // must not crash or hang; the result does not matter here
        } catch (const headless::ScriptEnded&) {
        }
    }
    // Reaching here means all three loads returned.
    SUCCEED();
}

}  // namespace
}  // namespace tarvex

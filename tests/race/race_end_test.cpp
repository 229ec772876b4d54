/*
 * Tests how endRace and startTour settle a race by setting currentRace, raceBike, tour and
 * trackList directly, calling the routine, then checking the returned screen, the money, the track
 * records and the dialog text spoken. The script loaded in SetUp presses Return once a second,
 * twelve times, to close the result dialogs. Tour tests set tour.active themselves and clear it at
 * the end, since SetUp only resets it when it runs again.
 */
#include "race_fixture.h"

namespace tarvex::test {
namespace {

class RaceEnd : public RaceTest {
protected:
    TempWorkDir folder;  // the won race saves the game here

    void SetUp() override {
        RaceTest::SetUp();
        // One track, First.mpp, as both the list entry and the current track, with the tour off.
        addTrack("First.mpp", 0, 0, 0);
        currentTrack.name = "First.mpp";
        tour.active = 0;
        tour.completed = 0;
        // Closes each result dialog in turn.
        std::string script;
        for (int i = 0; i < 12; ++i) script += "wait 1000\npress Return\n";
        std::string error;
        ASSERT_TRUE(headless::loadScript(script, error)) << error;
    }

    std::string said(const std::string& start) {
        const std::string text = test::firstSpokenStartingWith(start).value_or("");
        // With no match, value_or gives "" and the substring of "" is "", so a missing text
        // compares as empty.
        return text.substr(0, text.find(" Press enter or escape to close this dialog."));
    }
};

TEST(RaceReward, StaysBetween1And35000) {
    struct Case {
        int32_t score, left, luck, reward;
    };
    // raceReward is expected to clamp to 1..35000; a score of 101 with 20 left and luck 5 gives
    // 76.
    for (const Case c : {Case{-100000, 50, 50, 1}, Case{100000, 300, 0, 35000}, Case{101, 20, 5, 76},
                         Case{-40, 0, 0, 1}}) {
        EXPECT_EQ(raceReward(c.score, c.left, c.luck), c.reward) << c.score;
    }
}

TEST_F(RaceEnd, WinPaysTheRewardAndRecordsTheTime) {
    currentRace.finished = 1;
    currentRace.score = 1001;
    currentTrack.rewardLeft = 100;
    // 75500 ms before now is said as "1 minute and 15.5 seconds" and stored as the best time.
    currentTrack.raceStart = raceClock.now - 75500;
    const int32_t before = career.money;
    const Screen next = endRace();
    EXPECT_EQ(next.kind, ScreenKind::MainMenu);
    const int32_t reward = career.money - before;
    EXPECT_GE(reward, 600);
    EXPECT_LE(reward, 650);
    EXPECT_EQ(said("What a ride!"), "What a ride! You completed the track in 1 minute and 15.5 seconds, obtaining a "
                                    "total score of 1001! " + std::to_string(reward) +
                                    " Tarvs have been deposited into your account. Your new balance is " +
                                    std::to_string(career.money) + " tarvs.");
    EXPECT_EQ(trackList[0].clears, 1);
    EXPECT_EQ(trackList[0].bestTime, 75500);
    EXPECT_NE(said("Congratulations, that is a new record!"), "");
    // The new-record flag is cleared once the record has been announced.
    EXPECT_EQ(currentRace.newRecord, 0);
}

TEST_F(RaceEnd, ThreeRedLightsVoidAFinishedRace) {
    currentRace.finished = 1;
    currentRace.score = 5000;
    // Three red lights void even a finished race: no money, a loss instead of a clear, and a fine
    // of 3 x 5000.
    raceBike.redLights = 3;
    const int32_t before = career.money;
    EXPECT_EQ(endRace().kind, ScreenKind::MainMenu);
    EXPECT_EQ(career.money, before);
    EXPECT_EQ(trackList[0].losses, 1);
    EXPECT_EQ(trackList[0].clears, 0);
    EXPECT_EQ(said("crashy smash!"),
              "crashy smash!Your run has come To an End, my friend. And the reason is simple,  You passed 3 stop "
              "lights. Stop lights must never be ignored when they are red. Due To this, you have scored no points, "
              "And have been fined 15000 Tarvs.");
}

TEST_F(RaceEnd, BombWithFourRedLightsGivesBothTexts) {
    currentRace.fatalCause = FatalCause::Bomb;
    // Four red lights add their own sentence after the bomb text, with a fine of 4 x 5000 = 20000.
    raceBike.redLights = 4;
    endRace();
    EXPECT_EQ(said("crashy smash!"),
              "crashy smash!Your run has come To an End, my friend. And the reason is simple, The mysterious beeping "
              "just ended your race. Oopsie! You passed 4 stop lights. Stop lights must never be ignored when they are "
              "red. Due To this, you have scored no points, And have been fined 20000 Tarvs.");
}

TEST_F(RaceEnd, SkyDestroyerEndsTheTourWithItsText) {
    tour.active = 1;
    currentRace.fatalCause = FatalCause::SkyDestroyer;
    currentRace.score = -25;
    EXPECT_EQ(endRace().kind, ScreenKind::MainMenu);
    EXPECT_EQ(tour.active, 0);
    EXPECT_NE(said("crashy smash!").find("simple, You collided with a sky destroyer."), std::string::npos);
    EXPECT_NE(said("crashy smash!").find("ground! You managed a score of -25"), std::string::npos);
}

TEST_F(RaceEnd, TourRacesOnUntilTheThirdWinOpensTheNextTrack) {
    tour.active = 1;
    trackList[0].travelPoint = "Second Place.mpp";
    for (int win = 1; win <= 3; ++win) {
        // SetUp runs again for each win, so the tour fields are set anew before each endRace.
        SetUp();
        tour.active = 1;
        trackList[0].travelPoint = "Second Place.mpp";
        // tourClears win - 1 makes this endRace the win-th win; only the third opens Second
        // Place.mpp.
        trackList[0].tourClears = win - 1;
        currentRace.finished = 1;
        const Screen next = endRace();
        ASSERT_EQ(next.kind, ScreenKind::SetUpRace);
        if (win < 3) {
            EXPECT_EQ(next.text, "First.mpp");
        } else {
            EXPECT_EQ(next.text, "Second Place.mpp");
            EXPECT_NE(said("Welcome to Second Place!"), "");
            ASSERT_EQ(trackList.size(), 2u);
            EXPECT_EQ(trackList[1].name, "Second Place.mpp");
        }
    }
    tour.active = 0;
}

TEST_F(RaceEnd, LastTourTrackCompletesTheTour) {
    tour.active = 1;
    // Two clears plus this win make three on a track with no next track, which ends the tour and
    // sets its clears back to 0.
    trackList[0].tourClears = 2;
    currentRace.finished = 1;
    EXPECT_EQ(endRace().kind, ScreenKind::MainMenu);
    EXPECT_NE(said("You have completed an entire tour! Great work!"), "");
    EXPECT_EQ(trackList[0].tourClears, 0);
    EXPECT_EQ(tour.active, 0);
}

TEST_F(RaceEnd, TourStartRacesTheFirstUnclearedTrackOrANewSeason) {
    addTrack("Second.mpp", 0, 0, 0);
    trackList[0].tourClears = 3;
    // The first track has three clears, so the tour starts on Second.mpp; once both have three,
    // clears are reset and a new season starts from First.mpp.
    Screen next = startTour();
    EXPECT_EQ(next.kind, ScreenKind::SetUpRace);
    EXPECT_EQ(next.text, "Second.mpp");
    EXPECT_EQ(tour.active, 1);
    trackList[1].tourClears = 3;
    next = startTour();
    EXPECT_EQ(next.text, "First.mpp");
    EXPECT_EQ(trackList[1].tourClears, 0);
    EXPECT_NE(said("You are about to start a new season. Good luck!"), "");
    trackList.clear();
    // With no tracks left, no tour starts and the main menu comes back.
    EXPECT_EQ(startTour().kind, ScreenKind::MainMenu);
    tour.active = 0;
}

}  // namespace
}  // namespace tarvex::test

// Whole races on tracks read from a track pack: set-up, the loop with the
// player's keys, and the race end, handed over as the screen loop does.
#include <string>

#include "race_fixture.h"

namespace tarvex::test {
namespace {

// The pack holds two tracks, Flat Run pointing on to Sky Run through tpoint, but only Flat Run is
// in trackList at first.
class LoadedRace : public RaceTest {
protected:
    // A member, so it exists before SetUp writes the pack into it.
    TempWorkDir folder;

    void SetUp() override {
        RaceTest::SetUp();
        writeTrackPack({
            {"Flat Run.mpp", "Flat Run\r\nlength 150\r\nreward 40\r\ntpoint Sky Run.mpp"},
            {"Sky Run.mpp", "Sky Run\r\nlength 400\r\nreward 40\r\ndestroyer 60 64 0"},
        });
        addTrack("Flat Run.mpp", 0, 0, 0);
    }

    void play(const std::string& script) {
        std::string error;
        // A failed load ends only this helper, not the test that called it.
        ASSERT_TRUE(headless::loadScript(script, error)) << error;
    }

    // Set-up, loop and end, as the screen loop runs them; the screen after the end.
    Screen race(const std::string& track) {
        Screen screen{ScreenKind::SetUpRace, track};
        while (screen.kind == ScreenKind::SetUpRace || screen.kind == ScreenKind::RaceLoop ||
               screen.kind == ScreenKind::EndRace) {
            // Read before runScreen so exactly one EndRace screen runs; without the break a tour's
            // next SetUpRace would start another race instead of being returned.
            const bool ending = screen.kind == ScreenKind::EndRace;
            screen = runScreen(screen);
            if (ending) break;
        }
        return screen;
    }
};

TEST_F(LoadedRace, FullThrottleWinsAndPaysTheReward) {
    play("down X\nuntil What a ride! 120000\nup X\nwait 100\npress Return\nuntil Congratulations 10000\n"
         "wait 100\npress Return\nwait 100\n");
    const int32_t before = career.money;
    EXPECT_EQ(race("Flat Run.mpp").kind, ScreenKind::MainMenu);
    EXPECT_GT(career.money, before);
    // At most the track reward 40, plus 50, plus half a positive score, plus 1.
    EXPECT_LE(career.money - before, 40 + 50 + std::max(0, currentRace.score / 2) + 1);
    EXPECT_EQ(trackList[0].clears, 1);
    EXPECT_GT(trackList[0].bestTime, 0);
}

TEST_F(LoadedRace, RunningIntoASkyDestroyerEndsTheRaceWithItsText) {
    addTrack("Sky Run.mpp", 0, 0, 0);
    play("down X\nuntil crashy smash! 120000\nup X\nwait 100\npress Return\nwait 3000\n");
    EXPECT_EQ(race("Sky Run.mpp").kind, ScreenKind::MainMenu);
    EXPECT_TRUE(test::firstSpokenStartingWith(
                    "crashy smash!Your run has come To an End, my friend. And the reason is simple, You "
                    "collided with a sky destroyer.")
                    .has_value());
    EXPECT_EQ(trackList[1].losses, 1);
}

TEST_F(LoadedRace, ThirdTourWinOpensTheNextTrack) {
    tour.active = 1;
    // Full throttle throughout; each result dialog is closed within a second.
    std::string script = "down X\n";
    // 300 Return presses a second apart close every result dialog of the three races.
    for (int i = 0; i < 300; ++i) script += "wait 1000\npress Return\n";
    play(script);
    Screen next = race("Flat Run.mpp");
    ASSERT_EQ(next.kind, ScreenKind::SetUpRace);
    EXPECT_EQ(next.text, "Flat Run.mpp");  // a tour track is raced until it has been won three times
    next = race(next.text);
    EXPECT_EQ(next.text, "Flat Run.mpp");
    next = race(next.text);
    EXPECT_EQ(next.kind, ScreenKind::SetUpRace);
    EXPECT_EQ(next.text, "Sky Run.mpp");
    EXPECT_TRUE(test::firstSpokenStartingWith("Welcome to Sky Run!").has_value());
    ASSERT_EQ(trackList.size(), 2u);
    EXPECT_EQ(trackList[0].tourClears, 3);
    tour.active = 0;
}

TEST_F(LoadedRace, TheResultNamesTheRedLightFinesOfTheRace) {
    writeTrackPack({{"Two Reds.mpp", "Two Reds\r\nlength 150\r\nreward 40\r\nstoplight 40 3 100000\r\n"
                                     "stoplight 80 3 100000"}});
    addTrack("Two Reds.mpp", 0, 0, 0);
    for (const bool on : {true, false}) {
        settings.extraRaceAnnouncements = on;
        headless::clearEvents();
        // Money is reset each round so both rounds start from the same balance.
        career.money = 15281;
        play("down X\nuntil What a ride! 120000\nup X\nwait 100\npress Return\nwait 6000\npress Return\n"
             "wait 1000\n");
        race("Two Reds.mpp");
        const auto result = test::firstSpokenStartingWith("What a ride!");
        ASSERT_TRUE(result.has_value());
        // Two red lights at 5000 each make 10000; the sentence is expected only with the setting
        // on.
        EXPECT_EQ(result->find("You were fined 10000 Tarvs for 2 red lights.") != std::string::npos, on) << *result;
    }
    // Restores the default settings for later tests.
    settings = Settings{};
}

TEST_F(LoadedRace, TrackMissingFromThePackIsNotRaced) {
    play("wait 500\npress Return\nwait 500\n");
    const int32_t before = career.money;
    // Calls setUpRace alone: a track missing from the pack sends the player back to the main menu
    // with the money untouched.
    EXPECT_EQ(setUpRace("Nowhere.mpp").kind, ScreenKind::MainMenu);
    EXPECT_TRUE(test::firstSpokenStartingWith("This track could not be found in the track pack.").has_value());
    EXPECT_EQ(career.money, before);
}

}  // namespace
}  // namespace tarvex::test

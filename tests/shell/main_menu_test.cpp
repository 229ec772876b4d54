/*
 * Drives the main menu, the in-race exit prompt and the sound-learning screen through scripted key
 * presses on the headless platform, checking the items each player state is offered, the screen
 * each choice returns and what is spoken. Each test loads a script of presses and waits, then
 * calls a screen function that either returns the next Screen or throws headless::ProgramEnded
 * when the game quits. Tests that loop over cases call SetUp again themselves, so every case
 * starts from the same key, menu, garage, career, track and settings state. All cases of one test
 * share the fixture's temporary folder, where quitting writes its files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/learn_sounds.h"
#include "race/bike_physics.h"
#include "app/main_menu.h"
#include "economy/bike.h"
#include "platform/headless/headless.h"
#include "race/race.h"
#include "shell/shell_sounds.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "support/test_support.h"
#include "tracks/track_list.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/screens.h"

namespace tarvex {
namespace {

class ScreenTest : public ::testing::Test {
protected:
    // Settings is a global shared by every test, so the announcement flag and anything else a test
    // changes is put back here and cannot leak into later tests.
    void TearDown() override { settings = Settings{}; }
    void SetUp() override {
        test::resetPlatform();
        clearKeyLatches();
        keyState.fill(0);
        menuState = MenuState{};
        garage.clear();
        currentBike = Bike{};
        trackList.clear();
        // A new player starts with 1000 Tarvs, enough for the shop to be offered; cases that need
        // a broke player overwrite this after SetUp.
        career.money = 1000;
        trackToolsEnabled = false;  // the shipped game
        settings = Settings{};
        settings.extraRaceAnnouncements = false;  // the classic screens; the additions' tests turn it on
        shelltest::writeSoundPack();
        shelltest::useSoundPack();
    }
    // ASSERT_TRUE inside a void helper only returns from the helper, so a script that fails to
    // load fails the test while the caller keeps running.
    static void script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(headless::loadScript(text, error)) << error;
    }
    // For example, downs = 2 gives "press Down, wait 10, press Down, wait 10, press Return, wait
    // 5000": the Downs move to index 2, and the long last wait gives the screen time to finish
    // after Enter before the script runs out.
    static std::string downsThenReturn(int downs) {
        std::string text;
        for (int i = 0; i < downs; ++i) text += "press Down\nwait 10\n";
        return text + "press Return\nwait 5000\n";
    }
    // Reads the global menuState, so it reports the menu most recently built; the tests call it
    // after Escape has left that menu.
    static std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (const MenuItem& item : menuState.items) out.push_back(item.label);
        return out;
    }
    // The owned bike always has id 1, so selectedId 0 means a bike is owned but none is selected
    // (hangar offered, no races), while 1 selects it.
    static void giveBike(int32_t selectedId) {
        Bike owned;
        owned.id = 1;
        garage.push_back(owned);
        currentBike.id = selectedId;
    }

    test::TempWorkDir dir;  // quitting writes the settings and the save here
};

// Each case quits with Escape and then checks the items that were built; the first spoken line is
// the greeting joined to the first label, whichever item that is.
TEST_F(ScreenTest, MainMenuOffersWhatThePlayerCanUse) {
    struct Case {
        const char* name;
        bool ownsBike;
        int32_t selected, money, tourClears;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"new player", false, 0, 1000, 0, {"Enter the shop", "Learn game sounds", "Options", "quit the game"}},
        {"broke new player", false, 0, 0, 0, {"Learn game sounds", "Options", "quit the game"}},
        {"bike not selected", true, 0, 1000, 0, {"Visit your hangar", "Enter the shop", "Learn game sounds", "Options", "quit the game"}},
        {"bike selected", true, 1, 1000, 0,
         {"Single race", "Start new tour", "Visit your hangar", "Enter the shop", "Learn game sounds", "Options", "quit the game"}},
        {"tour under way", true, 1, 0, 2,
         {"Single race", "Resume current tour", "Visit your hangar", "Learn game sounds", "Options", "quit the game"}},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.ownsBike) giveBike(c.selected);
        career.money = c.money;
        // The second track's third field carries the case's tour clears; with 2 and a selected
        // bike the menu offers "Resume current tour" instead of "Start new tour".
        trackList.push_back(TrackRecord{"a.mpp"});
        trackList.push_back(TrackRecord{"b.mpp", 0, c.tourClears});
        script("press Escape\nwait 5000\n");
        // Escape on the main menu ends the program by throwing ProgramEnded; EXPECT_THROW catches
        // it, so the checks below still run for this case.
        EXPECT_THROW(mainMenu(), headless::ProgramEnded) << c.name << ": Escape quits";
        EXPECT_EQ(labels(), c.expected) << c.name;
        EXPECT_EQ(headless::spoken().at(0), "Welcome! Select an option and press enter to activate. " + c.expected[0]);
        // Checked by relative path, so the settings file must land in the current working
        // directory.
        EXPECT_TRUE(std::filesystem::exists("zodezaro.ini")) << c.name;
    }
}

// The switch inserts two items after "Learn game sounds"; without it the new player's list is the
// same four items as in the test above.
TEST_F(ScreenTest, TrackToolsAreOfferedOnlyWithTheirSwitch) {
    for (const bool tools : {false, true}) {
        SetUp();
        trackToolsEnabled = tools;
        script("press Escape\nwait 5000\n");
        EXPECT_THROW(mainMenu(), headless::ProgramEnded);
        const std::vector<std::string> expected =
            tools ? std::vector<std::string>{"Enter the shop", "Learn game sounds", "create a track",
                                             "pack maps from maps folder", "Options", "quit the game"}
                  : std::vector<std::string>{"Enter the shop", "Learn game sounds", "Options", "quit the game"};
        EXPECT_EQ(labels(), expected) << tools;
    }
    // With no bike, index 0 is "Enter the shop", so 2 Downs land on "create a track" and 3 on
    // "pack maps from maps folder".
    for (const auto& [downs, kind] : {std::pair{2, ScreenKind::CreateTrack}, {3, ScreenKind::PackTracks}}) {
        SetUp();
        trackToolsEnabled = true;
        script(downsThenReturn(downs));
        EXPECT_EQ(mainMenu().kind, kind) << downs;
    }
    // trackToolsEnabled is a global that TearDown does not reset, so it is turned off here before
    // the next test.
    trackToolsEnabled = false;
}

// With a selected bike and 1000 Tarvs the list has seven items, so the number of Downs is the
// index of the item chosen.
TEST_F(ScreenTest, MainMenuHandsEachChoiceToItsScreen) {
    struct Case {
        int downs;
        ScreenKind kind;
    };
    const Case cases[] = {
        {0, ScreenKind::SelectTrack}, {1, ScreenKind::StartTour}, {2, ScreenKind::Hangar},
        {3, ScreenKind::Shop},        {4, ScreenKind::LearnSounds}, {5, ScreenKind::Options},
    };
    for (const auto& c : cases) {
        SetUp();
        giveBike(1);
        script(downsThenReturn(c.downs));
        const Screen next = mainMenu();
        EXPECT_EQ(next.kind, c.kind) << c.downs;
        if (c.kind == ScreenKind::Shop) {
            EXPECT_EQ(next.number, 1);
            EXPECT_EQ(next.text, "");
        }
    }
    // A new player's list is "Enter the shop", "Learn game sounds", "Options", "quit the game", so
    // 3 Downs reach quit.
    SetUp();
    script(downsThenReturn(3));  // "quit the game" for a new player
    EXPECT_THROW(mainMenu(), headless::ProgramEnded);
}

// The prompt opens on "no": Return and Escape both keep racing, and only Down then Return chooses
// yes. On yes, all five race flags set before the call are cleared to 0; on no they stay at 1.
TEST_F(ScreenTest, ExitPromptGoesOnOrLeavesTheRace) {
    struct Case {
        const char* keys;
        bool leaves;
    };
    const Case cases[] = {{"press Return", false}, {"press Escape", false}, {"press Down\nwait 10\npress Return", true}};
    for (const auto& c : cases) {
        SetUp();
        builder.editMode = EditMode::Builder;
        tour.active = 1;
        currentRace.newRecord = 1;
        currentRace.nextTrackUnlocked = 1;
        tour.completed = 1;
        script(std::string(c.keys) + "\n");
        EXPECT_EQ(exitPrompt(), c.leaves) << c.keys;
        EXPECT_EQ(headless::spoken().at(0), "Exit? no");
        const int32_t expectedFlag = c.leaves ? 0 : 1;
        // editMode is cast so it can sit among the int flags; since the "stays" cases expect 1,
        // EditMode::Builder must convert to 1, and leaving must set a mode that converts to 0.
        for (const int32_t flag :
             std::initializer_list<int32_t>{static_cast<int32_t>(builder.editMode), tour.active, currentRace.newRecord,
                                            currentRace.nextTrackUnlocked, tour.completed}) {
            EXPECT_EQ(flag, expectedFlag) << c.keys;
        }
    }
}

// Escape returns to the main menu at once; the labels are those of the list that was built before
// Escape.
TEST_F(ScreenTest, LearnSoundsListsTheSixteenItemsAndExplainsOne) {
    script("press Escape\n");
    EXPECT_EQ(learnSounds(Screen{ScreenKind::LearnSounds}).kind, ScreenKind::MainMenu);
    const std::vector<std::string> expected = {
        "ramp indicator", "End of ramp indicator", "clear a ramp", "you hit a ramp successfully", "Tilt indicator",
        "you are flying through the air", "you land your bike", "You fail a power trip", "sky destroyer ahead.",
        "Sky destroyer", "temperature warning.", "cooling strip", "Green stop light", "Orange stop light",
        "Red stop light", "Return To main menu"};
    EXPECT_EQ(labels(), expected);
    EXPECT_EQ(headless::spoken().at(0),
              "Learn game sounds. Select a sound and press enter to learn about it's function. ramp indicator");

    SetUp();
    // End jumps to the last item, "Return To main menu", and Return on it also leads to the main
    // menu.
    script("press End\nwait 10\npress Return\n");
    EXPECT_EQ(learnSounds(Screen{ScreenKind::LearnSounds}).kind, ScreenKind::MainMenu);

    SetUp();
    // Eleven Downs reach "cooling strip"; Return opens its explanation, the long wait keeps it
    // open, and the extra Return closes it, after which the screen asks to be shown again.
    script(downsThenReturn(11) + "press Return\n");
    EXPECT_EQ(learnSounds(Screen{ScreenKind::LearnSounds}).kind, ScreenKind::LearnSounds);
    EXPECT_EQ(headless::spoken().back(),
              "This is the sound of a cooling strip. You will hear this sound as you're driving to indicate it's "
              "position on the track. Drive over it to cool your engine, do note you must be traveling at least 15 "
              "or higher for this to be effective. Press enter or escape to close this dialog.");

    // The red light's legend names the fine a race takes for it.
    SetUp();
    // Fourteen Downs reach "Red stop light".
    script(downsThenReturn(14) + "press Return\n");
    learnSounds(Screen{ScreenKind::LearnSounds});
    // The legend is checked against redLightFine itself, so changing the fine keeps this test in
    // step.
    EXPECT_NE(headless::spoken().back().find("lose massive points and " + std::to_string(redLightFine) + " Tarvs"),
              std::string::npos)
        << headless::spoken().back();
}

// With the announcements on, a balance below 1 keeps the shop in the list but replaces its label
// with the reason; the balance is written with a thousands separator, -4717 becoming "-4,717".
TEST_F(ScreenTest, ABrokePlayerHearsWhyTheShopIsMissing) {
    settings.extraRaceAnnouncements = true;
    giveBike(1);
    career.money = -4717;
    // Three Downs reach the closed shop item; Return on it leaves the menu running, so only the
    // later Escape ends the program.
    script("press Down\nwait 10\npress Down\nwait 10\npress Down\nwait 10\npress Return\nwait 10\npress Escape\n"
           "wait 5000\n");
    EXPECT_THROW(mainMenu(), headless::ProgramEnded) << "Return on the closed shop stays in the menu";
    const std::string closed =
        "The shop is closed: your balance is -4,717 Tarvs. Win a race to earn Tarvs, and the shop opens again once "
        "your balance is above 0.";
    EXPECT_EQ(labels(), (std::vector<std::string>{"Single race", "Start new tour", "Visit your hangar", closed,
                                                  "Learn game sounds", "Options", "quit the game"}));
    EXPECT_TRUE(test::wasSpoken(closed));
}

// Each explanation of the first list heard once: Return, the dialog closed,
// Down to the next; the screen comes back to the item just explained.
TEST_F(ScreenTest, LearnSoundsKeepsThePlaceAndHearsTheFirstListIn14Downs) {
    // The flag is needed for the fifteenth item and its description; without it the list has the
    // sixteen classic items.
    settings.extraRaceAnnouncements = true;
    std::string keys;
    // Fifteen items need fourteen Downs: the first item is explained without moving, and each
    // later one is one Down, a Return to open and a Return to close.
    for (int item = 0; item < 15; ++item) {
        if (item > 0) keys += "press Down\nwait 10\n";
        keys += "press Return\nwait 10\npress Return\nwait 10\n";
    }
    script(keys + "press Escape\nwait 10\n");
    Screen screen{ScreenKind::LearnSounds};
    int explained = 0;
    // After each explanation learnSounds returns a LearnSounds screen, which is passed back in so
    // the list reopens where it was; the final Escape returns MainMenu and ends the loop.
    while (screen.kind == ScreenKind::LearnSounds) {
        screen = learnSounds(screen);
        if (screen.kind == ScreenKind::LearnSounds) ++explained;
    }
    EXPECT_EQ(explained, 15);
    // Reopening the list after each of the fifteen explanations must not repeat its intro.
    EXPECT_EQ(test::countSpokenContaining("Learn game sounds."), 1) << "the intro once";
    EXPECT_TRUE(test::spokenContaining("It ticks in threes, high and harsh."));
    EXPECT_EQ(headless::spoken().back(), "Red stop light") << "back on the last item explained";
}

// End then Up reaches "more sounds", which sits just above "Return To main menu" when the
// announcements are on.
TEST_F(ScreenTest, MoreSoundsOpensTheSecondListAndComesBackToIt) {
    settings.extraRaceAnnouncements = true;
    // End goes to "Return To main menu"; Up to "more sounds".
    script("press End\nwait 10\npress Up\nwait 10\npress Return\nwait 10\n"
           "press Down\nwait 10\npress Return\nwait 10\npress Return\nwait 10\n"
           "press Escape\nwait 10\npress Escape\nwait 10\n");
    std::vector<Screen> screens;
    Screen screen{ScreenKind::LearnSounds};
    while (screen.kind == ScreenKind::LearnSounds) {
        screen = learnSounds(screen);
        screens.push_back(screen);
    }
    // Four calls: opening the second list, the explanation inside it, Escape back to the first
    // list, and Escape to the main menu.
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_EQ(screens[0].text, "more");
    EXPECT_EQ(screens[1].text, "more") << "the second list again, after the explanation";
    EXPECT_EQ(screens[1].number, 2);
    EXPECT_EQ(screens[2].text, "") << "Escape goes back to the first list";
    EXPECT_EQ(screens[3].kind, ScreenKind::MainMenu);
    EXPECT_TRUE(test::spokenContaining("this strained, buzzier sound"));
    const std::vector<std::string> heard = headless::spoken();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "engine under strain"), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "more sounds"), heard.end()) << "back on the item that opened it";
}

}  // namespace
}  // namespace tarvex

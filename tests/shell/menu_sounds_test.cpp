// What the menus, dialogs and the sound-learning screen play, heard through a
// small sound pack of generated tones.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/learn_sounds.h"
#include "app/main_menu.h"
#include "audio/sound_loader.h"
#include "audio/sound_pool.h"
#include "core/random.h"
#include "platform/headless/headless.h"
#include "race/race.h"
#include "state/globals.h"
#include "shell/shell_sounds.h"
#include "support/test_support.h"
#include "ui/dialogs.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/screens.h"

namespace tarvex {
namespace {

// One "sound" event: its clock time, the file name, the id that isSoundActive and isSoundPlaying
// take, and whether it loops.
struct Played {
    int32_t t;
    std::string name;
    int32_t id;
    bool loop;
};

// Pool 1 is the default because the menus play there; the exit-prompt test uses pool 0 for the
// engine. An event without an "id" value would make stoi throw.
std::vector<Played> soundsPlayed(int pool = 1) {
    std::vector<Played> out;
    for (const auto& event : headless::eventsOf("sound")) {
        if (event.get("pool") != std::to_string(pool)) continue;
        out.push_back({event.t, event.get("name"), std::stoi(event.get("id")), event.get("loop") == "true"});
    }
    return out;
}

std::vector<std::string> namesPlayed(int pool = 1) {
    std::vector<std::string> out;
    for (const auto& played : soundsPlayed(pool)) out.push_back(played.name);
    return out;
}

class MenuSounds : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::writeSoundPack();
        fresh();
    }
    // The platform, the pools and the menu as at start-up, without running it.
    static void fresh(unsigned long long seed = 1) {
        test::resetPlatform(seed);
        clearKeyLatches();
        keyState.fill(0);
        clearPool(0, 1);
        clearPool(1, 1);
        createPool(0, 0, 1.05f, 0.85f, 6.0f, 600);
        createPool(1, 0, 1.05f, 0.85f, 6.0f, 600);
        setPoolPack(0, "sounds.dat");
        setPoolPack(1, "sounds.dat");
        menuState = MenuState{};
    }
    static void script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(headless::loadScript(text, error)) << error;
    }
    test::TempWorkDir dir;
};

TEST_F(MenuSounds, MainMenuPlaysItsOpenMoveEnterSoundsAndMusic) {
    settings.musicVolume = -6;
    addMenuItem("a", "A", "", 1);
    addMenuItem("b", "B", "", 1);
    // Open plays at once, music starts, Down plays the move sound at 100 ms, Return plays the
    // enter sound, and the 5000 ms wait lets the music fade before the script ends.
    script("wait 100\npress Down\nwait 10\npress Return\nwait 5000\n");
    EXPECT_EQ(runMenu("Hi.", {.moveSound = "menu1_move.flac",
                              .openSound = "menu1_open.flac",
                              .enterSound = "menu1_close.flac",
                              .music = "menumusic.flac",
                              .repeatInterval = 130}),
              "b");
    const auto played = soundsPlayed();
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0].name, "menu1_open.flac");
    EXPECT_EQ(played[1].name, "menumusic.flac");
    EXPECT_TRUE(played[1].loop);
    EXPECT_EQ(played[2].name, "menu1_move.flac");
    EXPECT_EQ(played[3].name, "menu1_close.flac");
    // Checked by the music's id, so a fade that never stopped the loop would leave it active.
    EXPECT_EQ(isSoundActive(1, played[1].id), 0) << "the music faded out and stopped";
}

// Return on "Buy" plays the enter sound; Return on "Back", the last item, plays shopclose instead,
// and so does Escape, which also skips the move sound.
TEST_F(MenuSounds, TheLastItemOfAMenuWithABackSoundPlaysItInsteadOfTheEnterSound) {
    struct Case {
        const char* keys;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"press Return", {"menu3_enter.flac"}},
        {"press Down\nwait 10\npress Return", {"menu3_move.flac", "shopclose.flac"}},
        {"press Escape", {"shopclose.flac"}},
    };
    for (const auto& c : cases) {
        fresh();
        addMenuItem("buy", "Buy", "", 1);
        addMenuItem("back", "Back", "", 1);
        menuState.backSound = "shopclose.flac";
        script(std::string(c.keys) + "\n");
        runMenu("Shop.", {.moveSound = "menu3_move.flac", .enterSound = "menu3_enter.flac", .repeatInterval = 40});
        EXPECT_EQ(namesPlayed(), c.expected) << c.keys;
    }
}

TEST_F(MenuSounds, PageKeysSetTheMusicVolumeOneStepPerFadeStep) {
    settings.musicVolume = -6;
    addMenuItem("a", "A", "", 1);
    // Volume steps fall every 45 ms from the start of the menu, held key or
    // not: 135, 180 and 225 ms with Page Down held, 405 ms with Page Up.
    script("wait 100\nhold PageDown 130\nwait 170\nhold PageUp 20\npress Escape\nwait 5000\n");
    runMenu("Hi.", {.music = "menumusic.flac", .repeatInterval = 130});
    // Three steps down while Page Down is held and one step up while Page Up is held: -6 - 3 + 1 =
    // -8.
    EXPECT_EQ(settings.musicVolume, -8);
}

// The first dialog plays its open sound, the one-shot, two replays from P and its close sound,
// five in all; the second has no open or close sound, and P does not restart its loop, so only one
// sound plays.
TEST_F(MenuSounds, DialogReplaysAOneShotWithPButNotALoop) {
    script("press P\nwait 10\npress P\nwait 10\npress Return\n");
    readOutDialog("Listen.", {.openSound = "dlgopen1.flac", .closeSound = "dlgclose1.flac", .sound = "rfail.flac"});
    EXPECT_EQ(namesPlayed(), (std::vector<std::string>{"dlgopen1.flac", "rfail.flac", "rfail.flac", "rfail.flac",
                                                       "dlgclose1.flac"}));

    fresh();
    script("press P\nwait 10\npress Escape\n");
    readOutDialog("Listen.", {.sound = "vent.flac", .soundVolume = -12, .soundLoops = true});
    const auto played = soundsPlayed();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_TRUE(played[0].loop);
    EXPECT_EQ(isSoundActive(1, played[0].id), 0) << "the loop stops when the dialog closes";
}

// Twelve seeds: each run makes six moves, all variants of menu4_move, and one explanation dialog
// whose landing sound is chosen once and replayed unchanged by P.
TEST_F(MenuSounds, LearnSoundsVariesTheMoveSoundAndKeepsOneLandingPerDialog) {
    std::vector<std::string> landings;
    for (unsigned long long seed = 1; seed <= 12; ++seed) {
        fresh(seed);
        std::string keys;
        for (int i = 0; i < 6; ++i) keys += "press Down\nwait 10\n";
        script(keys + "press Return\nwait 10\npress P\nwait 10\npress P\nwait 10\npress Return\n");
        EXPECT_EQ(learnSounds(Screen{ScreenKind::LearnSounds}).kind, ScreenKind::LearnSounds);
        std::vector<std::string> moves, dialog;
        for (const std::string& name : namesPlayed()) {
            (name.rfind("menu4_move", 0) == 0 ? moves : dialog).push_back(name);
        }
        ASSERT_EQ(moves.size(), 6u);
        ASSERT_EQ(dialog.size(), 4u);
        EXPECT_EQ(dialog[0], "menu4_open.flac");
        EXPECT_TRUE(dialog[1] == "land1.flac" || dialog[1] == "land2.flac") << dialog[1];
        EXPECT_EQ(dialog[2], dialog[1]) << "P replays the same landing";
        EXPECT_EQ(dialog[3], dialog[1]);
        landings.push_back(dialog[1]);
        for (const std::string& move : moves) {
            // "menu4_move" is ten characters, so substr(10) starts at the number and stoi stops at
            // ".flac"; for example "menu4_move12.flac" gives 12.
            const int variant = std::stoi(move.substr(10));
            EXPECT_TRUE(variant >= 1 && variant <= 16) << move;
        }
    }
    // Over the twelve seeds both landing variants must turn up at least once.
    EXPECT_NE(std::find(landings.begin(), landings.end(), "land1.flac"), landings.end());
    EXPECT_NE(std::find(landings.begin(), landings.end(), "land2.flac"), landings.end());
}

TEST_F(MenuSounds, ExitPromptPausesTheRaceAndClearsItOnYes) {
    // A looping engine on pool 0 stands in for a race in progress while the prompt is open.
    const int32_t engine = playSound(0, "engine1.flac", {.loop = 1});
    ASSERT_GT(engine, 0);
    script("press Escape\n");
    EXPECT_FALSE(exitPrompt());
    // Answering no pauses the engine only while the prompt is shown; it must be playing again
    // afterwards.
    EXPECT_EQ(isSoundPlaying(0, engine), 1) << "resumed";
    script("press Down\nwait 10\npress Return\n");
    EXPECT_TRUE(exitPrompt());
    EXPECT_EQ(isSoundActive(0, engine), 0);
}

TEST_F(MenuSounds, PageDownInTheMainMenuIsWhatQuittingWrites) {
    // Runs the whole game, so the written settings file shows the volume left by the same 130 ms
    // Page Down hold used in the volume test above.
    ASSERT_EQ(test::runGame("wait 100\nhold PageDown 130\nwait 100\npress Escape\nwait 5000\n"), 0);
    EXPECT_EQ(test::readFile("zodezaro.ini"), "\xEF\xBB\xBF\r\nMusicVolume = -9\r\nSkipReadDialogs = 0\r\n");
    const auto played = namesPlayed();
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(played[0], "menu1_open.flac");
    EXPECT_EQ(played[1], "menumusic.flac");
}

// The first item, "ramp indicator", demonstrates itself with a looping sound, which must be
// inactive once its dialog is closed by the second Return.
TEST_F(MenuSounds, ALoopingDemonstrationStopsWhenItsDialogCloses) {
    script("press Return\nwait 200\npress Return\n");
    EXPECT_EQ(learnSounds(Screen{ScreenKind::LearnSounds}).kind, ScreenKind::LearnSounds);
    const auto played = soundsPlayed();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].name, "menu4_open.flac");
    EXPECT_EQ(played[1].name, "ramploop.flac");
    EXPECT_TRUE(played[1].loop);
    EXPECT_EQ(isSoundActive(1, played[1].id), 0);
}

}  // namespace
}  // namespace tarvex

/*
 * Exercises the generic menu runner on its own: tests add items to the global menuState, load a
 * headless key script and call runMenu, then check the returned id (empty on Escape), the spoken
 * lines and their times on the headless clock. Between them they cover moving, key repeat, page
 * jumps, disabled and empty menus, the music fade on Escape, descriptions after a rest, letter
 * search, typed characters, and a key still held from an earlier screen. SetUp clears the key
 * latches and state and then resets the menu, so each test starts with one empty slot that the
 * first added item fills.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless.h"
#include "state/globals.h"
#include "support/test_support.h"
#include "ui/input.h"
#include "ui/menu.h"

namespace tarvex {
namespace {

using SpokenAt = std::pair<int32_t, std::string>;

// Pairs each speak event's clock time with its text, for the tests that check when something was
// said.
std::vector<SpokenAt> spokenWithTimes() {
    std::vector<SpokenAt> out;
    for (const auto& event : headless::eventsOf("speak")) out.emplace_back(event.t, event.get("text"));
    return out;
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetPlatform();
        clearKeyLatches();
        keyState.fill(0);
        menuState = MenuState{};
        resetMenu();
    }

    static void script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(headless::loadScript(text, error)) << error;
    }

    // Items labelled as given; ids are "id" + index, all enabled.
    static void addItems(const std::vector<std::string>& labels) {
        // Ids are "id0", "id1" and so on, which is what run returns when an item is chosen with
        // Return.
        for (size_t i = 0; i < labels.size(); ++i) addMenuItem("id" + std::to_string(i), labels[i], "", 1);
    }

    // Items labelled item0, item1, ...
    static void addNumberedItems(int count) {
        for (int i = 0; i < count; ++i) addMenuItem("id" + std::to_string(i), "item" + std::to_string(i), "", 1);
    }

    // Separate presses, 10 ms apart.
    static std::string presses(const std::vector<std::string>& keys) {
        std::string text;
        for (const auto& k : keys) text += "press " + k + "\nwait 10\n";
        return text;
    }

    // Repeat interval 130 ms unless a test passes another; a music name turns on the menu's music.
    static std::string run(const std::string& music = "", int32_t repeatInterval = 130) {
        return runMenu("Pick.", {.music = music, .repeatInterval = repeatInterval});
    }
};

// After a reset the menu holds one empty slot, so the first item fills it and the second grows the
// list to two, lastIndex 1.
TEST_F(MenuTest, ItemsFillTheEmptySlotThenGrowAndAnEmptyLabelIsTheId) {
    EXPECT_EQ(menuState.lastIndex, 0);
    addMenuItem("first", "", "help", 1);
    addMenuItem("second", "Second", "", 0);
    ASSERT_EQ(menuState.items.size(), 2u);
    EXPECT_EQ(menuState.lastIndex, 1);
    EXPECT_EQ(menuState.items[0].label, "first");
    EXPECT_EQ(menuState.items[0].description, "help");
    EXPECT_EQ(menuState.items[1].enabled, 0);
}

// keepMusic protects the music through one reset only, because the reset also clears keepMusic;
// the repeat interval returns to 50, random move sounds go off, and the music volume, held in
// settings, is never touched.
TEST_F(MenuTest, ResetKeepsTheVolumeAndKeptMusicOnly) {
    settings.musicVolume = -9;
    menuState.musicName = "shop.flac";
    menuState.musicSound = 77;
    menuState.keepMusic = 1;
    menuState.repeatInterval = 150;
    menuState.randomMoveSound = 1;
    addMenuItem("a", "A", "", 1);
    addMenuItem("b", "B", "", 1);
    resetMenu();
    EXPECT_EQ(settings.musicVolume, -9);
    EXPECT_EQ(menuState.musicName, "shop.flac");
    EXPECT_EQ(menuState.musicSound, 77);
    EXPECT_EQ(menuState.keepMusic, 0);
    EXPECT_EQ(menuState.repeatInterval, 50);
    EXPECT_EQ(menuState.randomMoveSound, 0);
    EXPECT_EQ(menuState.items.size(), 1u);
    resetMenu();  // without keepMusic the music is forgotten
    EXPECT_EQ(menuState.musicName, "");
    EXPECT_EQ(menuState.musicSound, 0);
    EXPECT_EQ(settings.musicVolume, -9);
}

// Trace: Down to Beta, Down to Gamma, Down at the end says Gamma again, Home to Alpha, Up at the
// top says Alpha again, End to Gamma, Return chooses id2.
TEST_F(MenuTest, ArrowsStopAtTheEndsRepeatingTheEndItemAndHomeEndJump) {
    addItems({"Alpha", "Beta", "Gamma"});
    script(presses({"Down", "Down", "Down", "Home", "Up", "End", "Return"}));
    EXPECT_EQ(run(), "id2");
    const std::vector<std::string> expected = {"Pick. Alpha", "Beta", "Gamma", "Gamma", "Alpha", "Alpha", "Gamma"};
    EXPECT_EQ(headless::spoken(), expected);
    EXPECT_EQ(menuState.items.size(), 1u) << "Enter resets the menu";
}

// Down is held from 100 to 1100 ms: the move at 100, the first repeat 350 ms later at 450, then
// every 130 ms at 580 and 710. Later repeats at the last item say nothing, but the separate press
// at 1200 repeats "e".
TEST_F(MenuTest, HeldDownRepeatsAfterTheHoldDelayAndStopsAtTheLastItem) {
    addItems({"a", "b", "c", "d", "e"});
    script("wait 100\nhold Down 1000\nwait 100\npress Down\nwait 100\npress Escape\n");
    EXPECT_EQ(run("", 130), "");
    const std::vector<SpokenAt> expected = {
        {0, "Pick. a"}, {100, "b"}, {450, "c"}, {580, "d"}, {710, "e"}, {1200, "e"},
    };
    EXPECT_EQ(spokenWithTimes(), expected);
}

// Page keys act at passes every 45 ms, so each 50 ms hold, at 0, 100 and 200 ms, covers exactly
// one pass and one jump.
TEST_F(MenuTest, PageKeysJumpTwentyOneItemsPerPassWithoutMusic) {
    addNumberedItems(60);
    script("hold PageDown 50\nwait 50\nhold PageUp 50\nwait 50\nhold PageUp 50\npress Escape\n");
    run();
    const std::vector<std::string> expected = {"Pick. item0", "item21", "item42", "item21"};
    EXPECT_EQ(headless::spoken(), expected);
}

// From item21 a second jump of 21 would land past item29, the last of 30, so the rest of the 200
// ms hold moves nothing.
TEST_F(MenuTest, PageDownNeverJumpsOntoTheLastItems) {
    addNumberedItems(30);
    script("hold PageDown 200\npress Escape\n");
    run();
    const std::vector<std::string> expected = {"Pick. item0", "item21"};
    EXPECT_EQ(headless::spoken(), expected);
}

// With music the page keys work the volume instead, so nothing beyond the intro is spoken.
TEST_F(MenuTest, PageKeysDoNotJumpInAMenuWithMusic) {
    addNumberedItems(30);
    script("hold PageDown 200\npress Escape\nwait 3000\n");
    run("menumusic.flac");
    EXPECT_EQ(headless::spoken().size(), 1u);
}

// Return at 0 ms on the disabled first item is ignored; a clock of at least 50 shows the menu did
// not end before the wait.
TEST_F(MenuTest, EnterOnADisabledItemDoesNothing) {
    addMenuItem("off", "Off", "", 0);
    addMenuItem("on", "On", "", 1);
    script("press Return\nwait 50\n" + presses({"Down", "Return"}));
    EXPECT_EQ(run(), "on");
    EXPECT_GE(headless::clock(), 50);
}

// With no items Return chooses nothing, so only Escape at 20 ms ends the menu, returning an empty
// id.
TEST_F(MenuTest, AnEmptyMenuCanOnlyBeLeftWithEscape) {
    script("press Return\nwait 20\npress Escape\n");
    EXPECT_EQ(run(), "");
    EXPECT_GE(headless::clock(), 20);
}

// Escape at 100 ms starts 45 fade steps of 45 ms, 2025 ms in all, so the menu returns between 2125
// and 2135 ms.
TEST_F(MenuTest, EscapeWithMusicFadesForFortyFiveStepsBeforeReturning) {
    addItems({"a"});
    script("wait 100\npress Escape\nwait 5000\n");
    EXPECT_EQ(run("menumusic.flac"), "");
    EXPECT_GE(headless::clock(), 100 + 45 * 45);
    EXPECT_LT(headless::clock(), 100 + 45 * 45 + 10);
}

// With keepMusic set the music goes on after the menu, so there is no fade and the menu returns at
// the moment of Escape.
TEST_F(MenuTest, EscapeWithoutMusicOrWithKeptMusicReturnsAtOnce) {
    addItems({"a"});
    menuState.keepMusic = 1;
    script("wait 100\npress Escape\n");
    EXPECT_EQ(run("shop.flac"), "");
    EXPECT_EQ(headless::clock(), 100);
}

// Trace: "Two" at 100, its description at 100 + 1095 = 1195 and not again during the long wait;
// back to "Two" at 3150 restarts the rest, giving 3150 + 1095 = 4245.
TEST_F(MenuTest, DescriptionIsSpokenOnceAfterTheRestTime) {
    // Rest time: 10 x intro length (5) + 15 x id length (3) + 1000 = 1095 ms.
    addMenuItem("one", "One", "", 1);
    addMenuItem("two", "Two", "About two.", 1);
    script("wait 100\npress Down\nwait 3000\npress Up\nwait 50\npress Down\nwait 1200\npress Escape\n");
    run();
    const std::vector<SpokenAt> expected = {
        {0, "Pick. One"}, {100, "Two"}, {1195, "About two."}, {3100, "One"}, {3150, "Two"}, {4245, "About two."},
    };
    EXPECT_EQ(spokenWithTimes(), expected);
}

// The first run shows the description waiting past its 1600 ms rest until the greeting's own
// duration, then following within 10 ms; the second shows a Down at 1000 ms cutting the greeting
// short, so the shop description is never said.
TEST_F(MenuTest, DescriptionWaitsForTheIntroAndItemToBeSaidAndAKeyCutsThemOff) {
    // The rest (10 x 54 + 15 x 4 + 1000 = 1600 ms) is over long before the
    // greeting and its first item have been said.
    const std::string greeting = "Welcome! Select an option and press enter to activate.";
    addMenuItem("shop", "Enter the shop", "About the shop.", 1);
    addMenuItem("lgs", "Learn game sounds", "", 1);
    script("wait 6000\npress Escape\n");
    runMenu(greeting);
    auto said = headless::eventsOf("speak");
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0].get("cut"), "");
    const int32_t saidToItsEnd = std::stoi(said[0].get("dur"));
    EXPECT_GT(saidToItsEnd, 1600);
    EXPECT_GE(said[1].t, saidToItsEnd);
    EXPECT_LT(said[1].t, saidToItsEnd + 10);
    EXPECT_EQ(said[1].get("text"), "About the shop.");

    // A player who moves on at once hears only the start of the greeting.
    SetUp();
    addMenuItem("shop", "Enter the shop", "About the shop.", 1);
    addMenuItem("lgs", "Learn game sounds", "", 1);
    script("wait 1000\npress Down\nwait 100\npress Escape\n");
    runMenu(greeting);
    said = headless::eventsOf("speak");
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0].get("cut"), "true");
    EXPECT_EQ(said[0].get("heard"), "Welcome! Select an");
    EXPECT_EQ(said[1].get("text"), "Learn game sounds");
}

// Trace: S from Start skips it and takes Single race; S from Single race takes Start, the first
// other match in list order; S again gives Single race; E gives exit; E on exit finds only itself
// and X finds nothing, so both are silent; shifted S still matches Start. Shop, coming after Start
// and Single race, is never reached, and with no Return or Escape the script runs out.
TEST_F(MenuTest, LetterSearchSkipsTheCurrentItemAndTakesTheFirstOtherMatch) {
    addItems({"Start", "Single race", "Shop", "exit"});
    script(presses({"S", "S", "S", "E", "E", "X", "LeftShift S"}));
    EXPECT_THROW(run(), headless::ScriptEnded);
    const std::vector<std::string> expected = {"Pick. Start", "Single race", "Start", "Single race", "exit", "Start"};
    EXPECT_EQ(headless::spoken(), expected);
}

TEST_F(MenuTest, TypedCharacterFollowsTheUsLayoutWithAndWithoutShift) {
    const int keys[] = {key::Grave, key::D1, key::D2, key::D3, key::D4, key::D5, key::D6, key::D7, key::D8,
                        key::D9, key::D0, key::Minus, key::Equals, key::Q, key::W, key::E, key::R, key::T, key::Y,
                        key::U, key::I, key::O, key::P, key::LeftBracket, key::RightBracket, key::A, key::S,
                        key::D, key::F, key::G, key::H, key::J, key::K, key::L, key::Semicolon, key::Apostrophe,
                        key::Backslash, key::Z, key::X, key::C, key::V, key::B, key::N, key::M, key::Comma,
                        key::Period, key::Slash, key::Space, 96};
    // Three passes: no shift, left shift and right shift; both shifts must give the same
    // characters.
    for (const int shift : {0, key::LeftShift, key::RightShift}) {
        std::string typed;
        for (const int code : keys) {
            if (shift != 0) headless::setKey(shift, true);
            headless::setKey(code, true);
            pollEvents();
            typed += typedCharacter();
            // A second call for the same press returns nothing, so each press types one character.
            EXPECT_EQ(typedCharacter(), "") << "one character per press";
            headless::setKey(code, false);
            if (shift != 0) headless::setKey(shift, false);
            pollEvents();
            // Called after the release so nothing is left over when the next key goes down.
            typedCharacter();
        }
        EXPECT_EQ(typed, shift == 0 ? "`1234567890-=qwertyuiop[]asdfghjkl;'\\zxcvbnm,./ ~"
                                    : "~!@#$%^&*()_+QWERTYUIOP{}ASDFGHJKL:\"|ZXCVBNM<>? :");
    }
    // Return produces no character, so typing code can treat it as a command key.
    headless::setKey(key::Return, true);
    pollEvents();
    EXPECT_EQ(typedCharacter(), "");
}

// Return is already down, and its press consumed, before the menu starts; releasing and pressing
// Down then Return must choose id1, showing the held Return did not choose id0.
TEST_F(MenuTest, AKeyStillHeldFromTheLastScreenIsNoPress) {
    addItems({"a", "b"});
    headless::setKey(key::Return, true);
    pollEvents();
    ASSERT_EQ(keyHit(key::Return), 1);  // consumed by the screen before
    script("wait 100\nup Return\nwait 100\n" + presses({"Down", "Return"}));
    EXPECT_EQ(run(), "id1");
}

}  // namespace
}  // namespace tarvex

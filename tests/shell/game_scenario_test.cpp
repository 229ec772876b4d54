// The whole game from start-up, driven by key scripts exactly as the
// simulator drives it, in a folder of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless.h"
#include "shell/shell_sounds.h"
#include "support/test_support.h"

namespace tarvex {
namespace {

using SpokenAt = std::pair<int32_t, std::string>;

using namespace std::string_literals;

// The UTF-8 byte order mark that starts each settings file the game writes in these tests.
const std::string bom = "\xEF\xBB\xBF";

// The member dir is built before SetUp runs, so the sound pack and the settings file go into a
// fresh folder for each test.
class GameScenario : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::writeSoundPack();
    }

    // Runs the whole game on the script and returns its exit code; each test expects 0.
    static int play(const std::string& script) { return test::runGame(script); }

    static std::vector<SpokenAt> spokenWithTimes() {
        std::vector<SpokenAt> out;
        // Pairs each speak event with its virtual time in ms, so tests check when a line was said
        // as well as what was said.
        for (const auto& event : headless::eventsOf("speak")) out.emplace_back(event.t, event.get("text"));
        return out;
    }

    static std::string settingsWritten() { return test::readFile("zodezaro.ini"); }

    test::TempWorkDir dir;
};

TEST_F(GameScenario, ANewPlayerFindsTheirWayAndEscapeQuitsWritingTheSettings) {
    // Down at 200 ms, a second Down at 2200 ms and Escape at 2300 ms.
    ASSERT_EQ(play("wait 200\npress Down\nwait 2000\npress Down\nwait 100\npress Escape\nwait 5000\n"), 0);
    const std::string description =
        "Learn all the game's sounds. If you're new to this game and this concept, it is highly advised to stop by "
        "here and familiarize yourself with each one, and also read the readme. On every screen, F1 says its keys.";
    // The rest before a description: 10 x 54 intro characters + 15 x 3 id characters + 1000 ms.
    const std::vector<SpokenAt> expected = {
        {0, "Welcome! Select an option and press enter to activate. Enter the shop"},
        {200, "Learn game sounds"},
        {200 + 1585, description},
        {2200, "Options"},
    };
    EXPECT_EQ(spokenWithTimes(), expected);
    const auto exits = headless::eventsOf("exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_LT(exits[0].t, 2300 + 45 * 45 + 10) << "no question, only the music fade";
    // The quit writes the default settings: music at -6, dialogs not skipped, after a BOM and with
    // CRLF line ends.
    EXPECT_EQ(settingsWritten(), bom + "\r\nMusicVolume = -6\r\nSkipReadDialogs = 0\r\n");
}

TEST_F(GameScenario, AutoRepeatStopsOnTheLastItemButSinglePressesRepeatIt) {
    // Holding Down from 100 ms steps at 100, 450 and 580 ms. It then stays on the last item,
    // silent, until the release at 1600 ms, and the presses at 1610 and 1620 ms each speak that
    // item again.
    ASSERT_EQ(play("wait 100\nhold Down 1500\nwait 10\npress Down\nwait 10\npress Down\nwait 10\npress Escape\nwait 5000\n"), 0);
    const std::vector<SpokenAt> expected = {
        {0, "Welcome! Select an option and press enter to activate. Enter the shop"},
        {100, "Learn game sounds"},
        {450, "Options"},
        {580, "quit the game"},
        {1610, "quit the game"},
        {1620, "quit the game"},
    };
    EXPECT_EQ(spokenWithTimes(), expected);
}

TEST_F(GameScenario, LetterSearchMovesBetweenTwoItemsAndNeverReachesTheThird) {
    // In the sound list three labels start with "you" and three with "r"; the
    // letter moves between the first two only.
    ASSERT_EQ(play("wait 100\npress Down\nwait 10\npress Return\nuntil Learn game sounds. 5000\n"
                   "press Y\nwait 10\npress Y\nwait 10\npress Y\nwait 10\npress R\nwait 10\npress R\nwait 10\npress R\nwait 10\n"
                   "press Escape\nwait 10\npress Escape\nwait 5000\n"),
              0);
    std::vector<std::string> spoken = headless::spoken();
    // Finds the sound list's intro line with a prefix match, rfind at position 0, so only what
    // came after it is checked.
    const auto intro = std::find_if(spoken.begin(), spoken.end(),
                                    [](const std::string& text) { return text.rfind("Learn game sounds. ", 0) == 0; });
    ASSERT_NE(intro, spoken.end());
    const std::vector<std::string> expected = {
        "you hit a ramp successfully", "you are flying through the air", "you hit a ramp successfully",
        "ramp indicator", "Red stop light", "ramp indicator", "Welcome! Select an option and press enter to activate. Enter the shop"};
    // Y alternates between the first two labels that start with "you", and R alternates between
    // ramp indicator and Red stop light. The second Escape reaches the main menu, which speaks its
    // intro.
    EXPECT_EQ(std::vector<std::string>(intro + 1, spoken.end()), expected);
}

TEST_F(GameScenario, SettingsFilesStartTheGameWithClampedValues) {
    struct Case {
        const char* name;
        std::string content;
        const char* written;
    };
    // MusicVolume is kept within -10 to 0 and SkipReadDialogs within 0 to 1, and -6.5 becomes -6.
    // Text where a number belongs reads as 0. Missing keys and unreadable bytes give the defaults
    // of -6 and 0. A file without a BOM or CRLF line ends is still read.
    const Case cases[] = {
        {"too loud", bom + "\r\nMusicVolume = 7\r\nSkipReadDialogs = 5\r\n", "MusicVolume = 0\r\nSkipReadDialogs = 1"},
        {"too quiet", bom + "\r\nMusicVolume = -30\r\nSkipReadDialogs = -2\r\n", "MusicVolume = -10\r\nSkipReadDialogs = 0"},
        {"half", bom + "\r\nMusicVolume = -6.5\r\nSkipReadDialogs = 1\r\n", "MusicVolume = -6\r\nSkipReadDialogs = 1"},
        {"not a number", bom + "\r\nMusicVolume = abc\r\n", "MusicVolume = 0\r\nSkipReadDialogs = 0"},
        {"keys missing", bom + "\r\n", "MusicVolume = -6\r\nSkipReadDialogs = 0"},
        {"without BOM", "MusicVolume = -2\nSkipReadDialogs = 1\n", "MusicVolume = -2\r\nSkipReadDialogs = 1"},
        {"binary", "\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\xff\xfe\n\n\xc0\xaf"s,
         "MusicVolume = -6\r\nSkipReadDialogs = 0"},
    };
    // The cases share one folder. Each one writes its file, runs the game to Escape, and reads
    // back what the game rewrote with a BOM and CRLF line ends.
    for (const auto& c : cases) {
        test::writeFile("zodezaro.ini", c.content);
        ASSERT_EQ(play("press Escape\nwait 5000\n"), 0) << c.name;
        EXPECT_EQ(settingsWritten(), bom + "\r\n" + c.written + "\r\n") << c.name;
    }
}

TEST_F(GameScenario, TheSoundListStartsAgainAfterEachExplanation) {
    test::writeFile("zodezaro.ini", "ExtraRaceAnnouncements = 0\r\n");  // the classic screen
    // End and then Up select the second-to-last sound, and Return opens its explanation. Two
    // Escapes at the end lead back to the main menu.
    ASSERT_EQ(play("wait 100\npress Down\nwait 10\npress Return\nuntil Learn game sounds. 5000\n"
                   "press End\nwait 10\npress Up\nwait 10\npress Return\nwait 100\npress Return\nwait 100\n"
                   "press Escape\nwait 10\npress Escape\nwait 5000\n"),
              0);
    const std::vector<std::string> spoken = headless::spoken();
    ASSERT_GE(spoken.size(), 3u);
    EXPECT_EQ(spoken[spoken.size() - 3].rfind("A red stop light.", 0), 0u);
    EXPECT_EQ(spoken[spoken.size() - 2],
              "Learn game sounds. Select a sound and press enter to learn about it's function. ramp indicator");
    EXPECT_EQ(spoken.back(), "Welcome! Select an option and press enter to activate. Enter the shop");
}

}  // namespace
}  // namespace tarvex

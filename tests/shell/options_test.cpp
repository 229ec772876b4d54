// The Options menu from the main menu, the settings it writes and reads back
// after a restart, and F1 and F2 on the screens of the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/sound_pool.h"
#include "platform/headless/headless.h"
#include "platform/speech_time.h"
#include "shell/shell_sounds.h"
#include "support/test_support.h"

namespace tarvex {
namespace {

const std::string bom = "\xEF\xBB\xBF";

// "Options" is the item before the last of a new player's main menu.
const std::string toOptions =
    "wait 100\npress End\nwait 10\npress Up\nwait 10\npress Return\nuntil change a setting.\nwait 100\n";
const std::string leaveAndQuit = "press Escape\nuntil Welcome\nwait 100\npress Escape\nwait 5000\n";

std::string presses(const std::string& key, int count) {
    std::string keys;
    for (int i = 0; i < count; ++i) keys += "press " + key + "\nwait 10\n";
    return keys;
}

class Options : public ::testing::Test {
protected:
    void SetUp() override { shelltest::writeSoundPack(); }
    void TearDown() override { test::resetPlatform(); }  // the volumes of the last start go
    static std::vector<std::string> spokenSince(const std::string& text) {
        const std::vector<std::string> spoken = headless::spoken();
        for (size_t i = 0; i < spoken.size(); ++i) {
            if (spoken[i].find(text) != std::string::npos) return {spoken.begin() + i, spoken.end()};
        }
        return {};
    }
    test::TempWorkDir dir;
};

TEST_F(Options, EachItemSaysAndChangesItsValueAndTheFileKeepsIt) {
    ASSERT_EQ(test::runGame(toOptions + "press Down\nwait 10\n" + presses("Right", 3) + "press Down\nwait 10\n" +
                            presses("Left", 11) + "press Down\nwait 10\npress Down\nwait 10\npress Down\nwait 10\n"
                            "press Return\nwait 10\npress Down\nwait 10\npress Left\nwait 10\n" + leaveAndQuit),
              0);
    const std::vector<std::string> expected = {
        "Options. Left and Right change a setting. music volume, -6 dB",
        "bike volume, 0 dB",
        "bike volume, +3 dB",
        "bike volume, +6 dB",
        "bike volume, +6 dB",
        "track volume, 0 dB",
        "track volume, -3 dB", "track volume, -6 dB", "track volume, -9 dB", "track volume, -12 dB",
        "track volume, -15 dB", "track volume, -18 dB", "track volume, -21 dB", "track volume, -24 dB",
        "track volume, -27 dB", "track volume, -30 dB", "track volume, off",
        "ambience and wind volume, 0 dB",
        "interface volume, 0 dB",
        "skip stories already heard, off",
        "skip stories already heard, on",
        "extra race announcements, on",
        "extra race announcements, off",
    };
    std::vector<std::string> spoken = spokenSince("Options. Left");
    ASSERT_GE(spoken.size(), expected.size());
    spoken.resize(expected.size());
    EXPECT_EQ(spoken, expected);
    // Each change of a volume plays its kind's sample at the new level.
    int samples = 0;
    for (const auto& sound : headless::eventsOf("sound")) samples += sound.get("name") == "land1.flac" ? 1 : 0;
    EXPECT_EQ(samples, 3);
    EXPECT_EQ(test::readFile("zodezaro.ini"), bom + "\r\nMusicVolume = -6\r\nSkipReadDialogs = 1\r\nBikeVolume = 6\r\n"
                                                    "TrackVolume = -100\r\nExtraRaceAnnouncements = 0\r\n");

    // A restart reads every value back and hands the volumes to the pool.
    ASSERT_EQ(test::runGame(toOptions + "press Down\nwait 10\npress Down\nwait 10\n" + leaveAndQuit), 0);
    spoken = spokenSince("Options. Left");
    ASSERT_GE(spoken.size(), 3u);
    EXPECT_EQ(spoken[1], "bike volume, +6 dB");
    EXPECT_EQ(spoken[2], "track volume, off");
    EXPECT_EQ(groupVolume(SoundGroup::Bike), 6);
    EXPECT_EQ(groupVolume(SoundGroup::Track), groupVolumeOff);
}

// The music goes one step below the Page keys' quietest, to off; Page Up
// brings it back at the quietest, and the file says each.
TEST_F(Options, MusicTurnsOffAndThePageKeysBringItBack) {
    ASSERT_EQ(test::runGame(toOptions + presses("Left", 5) + leaveAndQuit), 0);
    std::vector<std::string> spoken = spokenSince("Options. Left");
    ASSERT_GE(spoken.size(), 6u);
    EXPECT_EQ(spoken[4], "music volume, -10 dB");
    EXPECT_EQ(spoken[5], "music volume, off");
    EXPECT_EQ(test::readFile("zodezaro.ini"), bom + "\r\nMusicVolume = -10\r\nSkipReadDialogs = 0\r\nMusicOff = 1\r\n");
    EXPECT_EQ(groupVolume(SoundGroup::Music), groupVolumeOff);

    ASSERT_EQ(test::runGame("wait 300\nhold PageUp 20\nwait 100\npress Escape\nwait 5000\n"), 0);
    EXPECT_EQ(test::readFile("zodezaro.ini"), bom + "\r\nMusicVolume = -10\r\nSkipReadDialogs = 0\r\n");
    EXPECT_EQ(groupVolume(SoundGroup::Music), 0);
}

// The game's own voice speaks faster from the text that says its new rate,
// and a restart keeps the rate; the speech server's rate moves in its steps.
TEST_F(Options, TheVoiceRateIsHeardAtOnceAndKept) {
    const std::string toRate = toOptions + presses("Down", 7);
    ASSERT_EQ(test::runGame(toRate + presses("Right", 2) + "press Down\nwait 10\npress Left\nwait 10\n" + leaveAndQuit),
              0);
    std::vector<std::string> spoken = spokenSince("game voice rate, 220");
    ASSERT_GE(spoken.size(), 5u);
    EXPECT_EQ(spoken[1], "game voice rate, 240 words a minute");
    EXPECT_EQ(spoken[2], "game voice rate, 260 words a minute");
    EXPECT_EQ(spoken[3], "speech server rate, as you set it");
    EXPECT_EQ(spoken[4], "speech server rate, -10");
    // The same text takes the time its rate gives it.
    const auto duration = [](const std::string& text) {
        for (const auto& event : headless::eventsOf("speak")) {
            if (event.get("text") == text) return std::stoi(event.get("dur"));
        }
        return -1;
    };
    EXPECT_EQ(duration("game voice rate, 260 words a minute"),
              platform::speechDurationMs("game voice rate, 260 words a minute", 260));
    EXPECT_EQ(test::readFile("zodezaro.ini"),
              bom + "\r\nMusicVolume = -6\r\nSkipReadDialogs = 0\r\nSpeechRate = 260\r\nServerSpeechRate = -10\r\n");

    // Back to the usual rate, the file is the one of a player who never changed it.
    ASSERT_EQ(test::runGame(toRate + presses("Left", 2) + leaveAndQuit), 0);
    spoken = spokenSince("game voice rate, 260");
    ASSERT_GE(spoken.size(), 3u);
    EXPECT_EQ(spoken[2], "game voice rate, 220 words a minute");
    EXPECT_EQ(test::readFile("zodezaro.ini"),
              bom + "\r\nMusicVolume = -6\r\nSkipReadDialogs = 0\r\nServerSpeechRate = -10\r\n");
}

TEST_F(Options, F1SaysTheScreensKeysAndF2RepeatsTheLastText) {
    ASSERT_EQ(test::runGame("wait 100\npress F1\nwait 100\npress F2\nwait 100\npress Down\nwait 10\npress Return\n"
                            "until Learn game sounds.\nwait 100\npress Return\nwait 100\npress F1\nwait 100\n"
                            "press Escape\nwait 100\npress F2\nwait 100\npress Escape\nwait 100\npress Escape\n"
                            "wait 5000\n"),
              0);
    const std::vector<std::string> spoken = spokenSince("Escape quits the game.");
    ASSERT_GE(spoken.size(), 2u);
    EXPECT_EQ(spoken[0].rfind("Escape quits the game. Up, Down: move.", 0), 0u) << spoken[0];
    EXPECT_NE(spoken[0].find("Page Down, Page Up: music quieter, louder."), std::string::npos);
    EXPECT_EQ(spoken[1], spoken[0]);
    const std::vector<std::string> inDialog = spokenSince("Return or Escape: close.");
    ASSERT_GE(inDialog.size(), 3u);
    EXPECT_EQ(inDialog[0], "Return or Escape: close. R: say it again. F2: say the last text again.");
    EXPECT_EQ(inDialog[2], inDialog[1]) << "F2 in the list says its first item again";
}

}  // namespace
}  // namespace tarvex

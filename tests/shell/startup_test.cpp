/*
 * Runs game start-up, and the tarvex-sim binary, end to end on the headless platform. The tests
 * cover speech dropped while the window is out of focus, the values initialiseGame sets, the
 * refusal to start without usable sound and track packs, the track list of a first run, the
 * handling of an unreadable save, and how the simulator process ends and what it reports. filesIn
 * lists a folder's names sorted, so listings taken before and after a run compare equal whatever
 * the directory order.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/headless/headless.h"
#include "state/globals.h"
#include "support/test_support.h"
#include "tracks/track_list.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/speech.h"

namespace tarvex {
namespace {

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // Only the file names are kept, not whole paths.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Speak, SaysEveryTextOnlyWhileTheWindowIsInFront) {
    test::resetPlatform();
    speak("first");
    speak("second");
    headless::setFocus(false);
    speak("while away");
    headless::setFocus(true);
    pollEvents();
    speak("back");
    // A text dropped in the background is not replayed when the window returns.
    EXPECT_EQ(headless::spoken(), (std::vector<std::string>{"first", "second", "back"}));
}

TEST(StartUp, DrawsMoneyAsAMultipleOfTenInItsRange) {
    // Forty seeds each give a fresh random stream, so the range and the multiple of ten are
    // checked over many draws.
    for (unsigned long long seed = 1; seed <= 40; ++seed) {
        test::resetPlatform(seed);
        ASSERT_TRUE(initialiseGame());
        EXPECT_EQ(career.money % 10, 0) << seed;
        EXPECT_GE(career.money, 12100) << seed;
        EXPECT_LE(career.money, 17500) << seed;
    }
    // The menu and volume defaults are checked once, after the last seed.
    EXPECT_EQ(menuState.holdDelay, 350);
    EXPECT_EQ(menuState.repeatInterval, 50);
    EXPECT_EQ(settings.musicVolume, -6);
    EXPECT_EQ(menuState.fadeStep, 45);
}

TEST(StartUp, RefusesToStartWithoutBothPacksAndWritesNothing) {
    struct Case {
        const char* what;
        const char* sounds;  // nullptr: absent, "/": a folder, else the contents
        const char* tracks;
    };
    const Case cases[] = {
        {"no packs", nullptr, nullptr},
        {"no track pack", "x", nullptr},
        {"empty sound pack", "", "x"},
        {"sound pack is a folder", "/", "x"},
        {"track pack is a folder", "x", "/"},
    };
    for (const auto& c : cases) {
        test::TempWorkDir dir;
        // Leaves the name absent, makes a folder, or writes the given text, as the case says.
        auto place = [](const char* name, const char* contents) {
            if (contents == nullptr) return;
            if (std::string(contents) == "/") {
                std::filesystem::create_directory(name);
            } else {
                test::writeFile(name, contents);
            }
        };
        place("sounds.dat", c.sounds);
        place("map.dat", c.tracks);
        // Listing taken before the run, so comparing it afterwards shows the refused start created
        // nothing, not even a settings file.
        const auto before = filesIn(dir.path());
        // The press answers the error box, and the run still ends with status 0.
        EXPECT_EQ(test::runGame("press Return"), 0) << c.what;
        const auto boxes = headless::eventsOf("msgbox");
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].get("title"), "Error");
        EXPECT_NE(boxes[0].get("text").find("No assets were found"), std::string::npos);
        EXPECT_EQ(filesIn(dir.path()), before) << c.what;
    }
}

TEST(StartUp, FirstRunOpensExactlyTheFirstTrack) {
    test::TempWorkDir dir;
    test::writeFile("sounds.dat", "2zlp");  // a sound pack without entries: every sound is silent
    test::writeFile("map.dat", "x");
    // scriptRanOut means the script ended while the game was still running.
    EXPECT_EQ(test::runGame("wait 10"), test::scriptRanOut);  // waiting in the main menu
    // The stand-in sound pack holds no sounds, so only the missing-sound boxes may show.
    for (const auto& box : headless::eventsOf("msgbox")) EXPECT_EQ(box.get("text").rfind("no file ", 0), 0u);
    // A first run with no save gives a track list holding exactly the first track.
    ASSERT_EQ(trackList.size(), 1u);
    EXPECT_EQ(trackList[0].name, firstTrackName);
}

// A save that could not be read is kept, and the player hears so, and where,
// before the new career begins in the main menu.
TEST(StartUp, TellsThePlayerASaveCouldNotBeReadAndWhereItWasKept) {
    test::TempWorkDir dir;
    test::writeFile("sounds.dat", "2zlp");
    test::writeFile("map.dat", "x");
    const std::vector<uint8_t> noise = test::randomBytes(300, 3);
    test::writeFile("TerrainData.dat", std::string(noise.begin(), noise.end()));
    // The until line waits for the message; Return then closes the dialog.
    EXPECT_EQ(test::runGame("until could not be read 5000\nwait 200\npress Return\nwait 500\n"), test::scriptRanOut);
    const auto spoken = headless::spoken();
    const auto told = std::find_if(spoken.begin(), spoken.end(), [](const std::string& text) {
        return text.find("could not be read") != std::string::npos;
    });
    ASSERT_NE(told, spoken.end());
    EXPECT_NE(told->find("kept unchanged in the game folder as TerrainData.dat.unreadable"), std::string::npos) << *told;
    // The kept copy must hold the unreadable bytes unchanged.
    EXPECT_EQ(test::readFile("TerrainData.dat.unreadable"), std::string(noise.begin(), noise.end()));
    ASSERT_EQ(trackList.size(), 1u);
    EXPECT_EQ(trackList[0].name, firstTrackName);
    // The main menu follows the dialog.
    EXPECT_NE(std::find_if(told, spoken.end(), [](const std::string& text) {
                  return text.find("Enter the shop") != std::string::npos;
              }), spoken.end());
}

TEST(Simulator, WithoutPacksShowsTheErrorBoxAndEndsCleanly) {
    // Every way of answering the box ends the game through the same door.
    for (const char* answer : {"press Return", "press Escape", "close"}) {
        test::TempWorkDir dir;
        const std::filesystem::path game = dir.path() / "game";
        std::filesystem::create_directory(game);
        // The game folder is empty, so both packs are missing.
        const test::SimulatorRun run = test::runSimulator(game, std::string("wait 50\n") + answer + "\nwait 1000\n", 7);
        ASSERT_EQ(run.status, 0) << answer;
        // Exactly two output lines: the error box at time 0 and the exit event with code 0.
        ASSERT_EQ(run.lines.size(), 2u) << answer;
        EXPECT_EQ(run.lines[0].rfind("{\"t\":0,\"ev\":\"msgbox\",\"title\":\"Error\",\"text\":\"No assets were found.", 0), 0u)
            << run.lines[0];
        EXPECT_NE(run.lines[1].find("\"ev\":\"exit\",\"code\":0}"), std::string::npos) << run.lines[1];
        // Nothing may be written into the game folder, whatever the answer.
        EXPECT_TRUE(filesIn(game).empty()) << answer;
    }
}

TEST(Simulator, ItsOwnEndsAreNotTheGames) {
    // The script running out and an until waiting in vain are the simulator's
    // ends, each with its event; the game's own end alone is "exit".
    const struct {
        const char* script;
        const char* event;
        int status;
    } cases[] = {
        {"wait 50\n", "\"ev\":\"scriptend\",\"code\":0}", 0},
        {"until never said 40\n", "\"ev\":\"untilfailed\",\"code\":3}", 3},
    };
    for (const auto& c : cases) {
        test::TempWorkDir dir;
        const std::filesystem::path game = dir.path() / "game";
        std::filesystem::create_directory(game);
        const test::SimulatorRun run = test::runSimulator(game, c.script, 7);
        // Check that the process ended normally, not by a signal, before reading its exit code.
        ASSERT_TRUE(WIFEXITED(run.status)) << c.script;
        EXPECT_EQ(WEXITSTATUS(run.status), c.status) << c.script;
        ASSERT_FALSE(run.lines.empty()) << c.script;
        EXPECT_NE(run.lines.back().find(c.event), std::string::npos) << run.lines.back();
        // No line in these runs may report the game's own exit.
        for (const std::string& line : run.lines) EXPECT_EQ(line.find("\"ev\":\"exit\""), std::string::npos) << line;
    }
}

TEST(Simulator, HelpGoesToStandardOutputAndSucceeds) {
    // Standard error is discarded, so only what reaches standard output is captured and checked.
    FILE* pipe = popen(TARVEX_BINARY_DIR "/tarvex-sim --help 2>/dev/null", "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    // pclose returns the command's wait status; 0 means it exited normally with code 0.
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output.rfind("usage: tarvex-sim", 0), 0u) << output;
}

}  // namespace
}  // namespace tarvex

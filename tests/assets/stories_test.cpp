// Each player story is a script file under tests/stories that the scenario
// tests run in the game and tarvex-sim runs from the command line: both must
// tell the same story, word for word and at the same moments, and no sound
// may play on where it does not belong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "shipped_files.h"
#include "sound_leaks.h"
#include "state/globals.h"
#include "support/test_support.h"

namespace tarvex::test {
namespace {

std::vector<std::string> spokenLines(const std::vector<std::string>& events) {
    std::vector<std::string> spoken;
    for (const std::string& event : events) {
        if (event.find("\"ev\":\"speak\"") != std::string::npos) spoken.push_back(event);
    }
    return spoken;
}

const struct Story {
    const char* name;
    bool withBike;  // a career with the first bike bought, else a new player
    int end;
    const char* simulatorEnd;
    int shopVisits;  // each a single loop of the shop's music, started and stopped
} stories[] = {
    {"first_career", false, 0, "\"ev\":\"exit\",\"code\":0}", 1},
    {"single_race", true, scriptRanOut, "\"ev\":\"scriptend\",\"code\":0}", 0},
    {"tour", true, scriptRanOut, "\"ev\":\"scriptend\",\"code\":0}", 0},
};

// The story's game folder in the working folder: the packs, and the career.
void prepareStory(const Story& story) {
    if (story.withBike) {
        prepareCareer(firstTrackName, 0);
    } else {
        for (const char* pack : {"sounds.dat", "map.dat"}) {
            std::filesystem::create_symlink(std::filesystem::path(shippedPackDir()) / pack, pack);
        }
    }
}

TEST(Stories, TheSimulatorTellsEachStoryAsTheGameDoesAndNoSoundOutlivesItsOwner) {
    int races = 0;
    for (const auto& story : stories) {
        TempWorkDir dir;
        prepareStory(story);
        // The simulator plays first, in a copy of the folder (the packs linked).
        SimulatorRun simulated;
        {
            TempWorkDir copy;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
                const auto name = entry.path().filename();
                if (name == "sounds.dat" || name == "map.dat") {
                    std::filesystem::create_symlink(std::filesystem::canonical(entry.path()), name);
                } else {
                    std::filesystem::copy(entry.path(), name);
                }
            }
            simulated = runSimulatorOn(copy.path(), storyPath(story.name), 1, "--hear");
        }
        ASSERT_EQ(runGame(storyScript(story.name)), story.end) << story.name;
        std::vector<std::string> heard;
        for (const auto& event : headless::eventsOf("speak")) heard.push_back(event.json());

        EXPECT_GE(heard.size(), 3u) << story.name;
        EXPECT_EQ(spokenLines(simulated.lines), heard) << story.name;
        ASSERT_FALSE(simulated.lines.empty()) << story.name;
        EXPECT_NE(simulated.lines.back().find(story.simulatorEnd), std::string::npos)
            << story.name << ": " << simulated.lines.back();
        SoundLeakCheck leaks;
        for (const std::string& line : simulated.lines) leaks.take(line);
        EXPECT_EQ(leaks.leaks(), std::vector<std::string>{}) << story.name;
        EXPECT_GE(leaks.greetings(), 1) << story.name;
        races += leaks.races();
        for (const char* what : {"start", "stop"}) {
            const std::string voiceOfShop = std::string("\"what\":\"") + what + "\",\"v\":";
            EXPECT_EQ(std::count_if(simulated.lines.begin(), simulated.lines.end(),
                                    [&](const std::string& line) {
                                        return line.find(voiceOfShop) != std::string::npos &&
                                               line.find("\"name\":\"shop.flac\"") != std::string::npos;
                                    }),
                      story.shopVisits)
                << story.name << ": shop.flac voices, " << what;
        }
    }
    EXPECT_GE(races, 4) << "the leak check saw the stories' races";
}

// With the extra announcements setting off the game says what the classic
// game says: each story is heard, text for text and moment for moment, as
// tests/stories/NAME.heard holds it (virtual ms, a tab, the text; a line
// each). TARVEX_WRITE_STORY_TRANSCRIPTS=1 writes them anew, after a
// deliberate change of the classic texts.
TEST(Stories, WithTheAdditionsOffEachStoryIsHeardAsTheClassicGameTellsIt) {
    const bool rewrite = std::getenv("TARVEX_WRITE_STORY_TRANSCRIPTS") != nullptr;
    for (const auto& story : stories) {
        TempWorkDir dir;
        prepareStory(story);
        writeFile("zodezaro.ini", "ExtraRaceAnnouncements = 0\r\n");
        ASSERT_EQ(runGame(storyScript(story.name)), story.end) << story.name;
        std::string heard;
        for (const auto& event : headless::eventsOf("speak")) {
            heard += std::to_string(event.t) + "\t" + event.get("text") + "\n";
        }
        const std::filesystem::path transcript = storyPath(story.name).replace_extension(".heard");
        if (rewrite) writeFile(transcript, heard);
        EXPECT_EQ(heard, readFile(transcript)) << story.name;
    }
}

}  // namespace
}  // namespace tarvex::test

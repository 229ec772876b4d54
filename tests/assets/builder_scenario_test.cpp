// A track author builds a track by ear with the track tools on, play-tests
// and saves it, packs it, and a player races it in a fresh run of the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "app/startup.h"
#include "platform/headless/headless.h"
#include "shipped_files.h"
#include "state/globals.h"
#include "support/test_support.h"

namespace tarvex::test {
namespace {

// The tools switch for one test; the shipped game has it off.
struct TrackTools {
    TrackTools() { trackToolsEnabled = true; }
    ~TrackTools() { trackToolsEnabled = false; }
};

// Opens the build menu, picks an item with the keys given, and waits for its form.
std::string buildMenu(const std::string& keys, const std::string& form) {
    return "press P\nuntil build menu\nwait 100\n" + keys + "wait 100\npress Return\nuntil " + form + "\nwait 50\n";
}

// Types the values into the fields one after the other and presses OK.
std::string fields(std::initializer_list<const char*> values) {
    std::string text;
    for (const char* value : values) {
        if (*value != '\0') text += std::string("type ") + value + "\nwait 20\n";
        text += "press Tab\nwait 20\n";
    }
    return text + "press LeftShift Tab\nwait 20\npress Return\nwait 300\n";
}

const char* const buildScript =
    "until Welcome\nwait 100\npress C\nwait 100\npress Return\nwait 3000\n"
    // A name that would leave the maps folder is refused and offered again.
    "type ../x\nwait 50\npress Return\nuntil cannot be used\nwait 100\n"
    "press Backspace\nwait 20\npress Backspace\nwait 20\npress Backspace\nwait 20\npress Backspace\nwait 20\n"
    "type Test Run\nwait 50\npress Return\nwait 500\n"
    // A length that is not above 0 is asked again.
    "press Backspace\nwait 20\npress Backspace\nwait 20\npress Backspace\nwait 20\ntype abc\nwait 20\npress Return\n"
    "until at least 1 square\nwait 100\n"
    "press Backspace\nwait 20\npress Backspace\nwait 20\npress Backspace\nwait 20\ntype 300\nwait 20\npress Return\n"
    "wait 1000\n";

std::string authorScript() {
    std::string script = buildScript;
    script += buildMenu("press R\n", "ramp. leftmost x") + fields({"5", "9", "2"});
    script += buildMenu("press S\nwait 50\npress S\n", "stop light. x") + fields({"40", "1", ""});
    script += buildMenu("press T\n", "terrain. leftmost x") + fields({"0", "100", "0", "10", "mud"});
    script += buildMenu("press B\nwait 50\npress B\nwait 50\npress Down\n", "Barrier group. leftmost x") +
              fields({"20", "21", "0", "0", "150", "150"});
    // The ambience: the OK button comes only once the picker gave a sound.
    script += buildMenu("press A\n", "ambience. leftmost x") +
              "type 0\nwait 20\npress Tab\nwait 20\ntype 300\nwait 20\npress Tab\nwait 20\npress Tab\nwait 20\n"
              "type 5\nwait 20\npress Tab\nwait 20\npress Tab\nwait 20\npress Tab\nwait 20\npress Return\n"
              "until Select a sound\nwait 100\npress V\nwait 100\npress Return\nuntil ambience.\nwait 50\n"
              "press Tab\nwait 20\npress Return\nwait 300\n";
    script += buildMenu("press End\nwait 50\npress Up\nwait 50\npress Up\nwait 50\npress Up\n", "reward, edit, 1000") +
              "press Backspace\nwait 20\npress Backspace\nwait 20\npress Backspace\nwait 20\npress Backspace\n"
              "wait 20\n" + fields({"1500", "music2.flac", ""});
    // Play-test: from square 290 the bike reaches the end, which only beeps
    // and puts it back.
    script += "press F5\nuntil playtest mode.\nwait 200\n";
    script += "press P\nuntil build menu\nwait 100\npress M\nwait 100\npress Return\nwait 500\ntype 290\nwait 50\n"
              "press Return\nwait 300\nhold X 8000\nwait 500\npress C\nwait 100\n";
    script += "press F5\nuntil builder mode.\nwait 200\n";
    script += buildMenu("press End\nwait 50\npress Up\n", "Welcome");
    // Back in the main menu: pack the maps folder, without the career's first track.
    script += "press P\nwait 100\npress Return\nuntil Pack without it?\nwait 100\npress Down\nwait 50\npress Return\n"
              "until maps were packed\nwait 100\npress Return\nuntil Welcome\n"
              "wait 100\npress Escape\nwait 5000\n";
    return script;
}

TEST(BuilderScenario, ATrackBuiltByEarIsSavedPackedAndRacedInAFreshRun) {
    TempWorkDir dir;
    prepareCareer(firstTrackName, 0);
    {
        TrackTools tools;
        ASSERT_EQ(runGame(authorScript()), 0) << "the author quits from the main menu";
    }
    EXPECT_TRUE(wasSpoken("playtest mode."));
    bool finishBeep = false;
    for (const auto& event : headless::eventsOf("beep")) {
        finishBeep = finishBeep || (event.get("hz") == "880" && event.get("ms") == "100");
    }
    EXPECT_TRUE(finishBeep) << "the end of the track beeps in play-test";
    const auto report = firstSpokenStartingWith("driving on ");
    ASSERT_TRUE(report.has_value());
    const int at = std::stoi(report->substr(11));
    EXPECT_GE(at, 290);
    EXPECT_LT(at, 300) << "thrown back from the end";

    // The command lines in the order of placing, then reward and music, then
    // the barriers and ramps in table order. The barrier group's drawn
    // width and height are checked by their range.
    const std::string saved = readFile("maps/Test Run.mpp");
    const std::regex expected(
        "Test Run\r\nlength 300\r\nstoplight 40 1 10\r\nterrain 0 100 0 10 mud\r\n"
        "amb 0 300 0 5 100 0 vent\\.flac\r\nreward 1500\r\nmusic music2\\.flac\r\n"
        "barrier 20 2[1-3] 0 (1[0-9][0-9]|200) 150\r\nramp 5 9 2\r\n");
    EXPECT_TRUE(std::regex_match(saved, expected)) << saved;
    EXPECT_TRUE(spokenContaining("1 maps were packed.")) << "only the new track is in the maps folder";

    // A player's fresh run: the packed track, opened in the career, is raced.
    const std::string packed = readFile("map.dat");
    std::filesystem::remove("map.dat");
    std::filesystem::remove("sounds.dat");
    prepareCareer("Test Run.mpp", 0);
    writeFile("map.dat", packed);
    const int ended = runGame(
        "until Single race\nwait 100\npress Return\nuntil Test Run\nwait 100\npress Return\nwait 2000\n"
        "hold X 3000\npress C\nwait 100\n");
    EXPECT_EQ(ended, scriptRanOut) << "the race is still on";
    EXPECT_TRUE(headless::eventsOf("msgbox").empty());
    EXPECT_FALSE(spokenContaining("could not be found"));
    bool music = false, vent = false;
    for (const auto& event : headless::eventsOf("sound")) {
        music = music || event.get("name") == "music2.flac";
        vent = vent || event.get("name") == "vent.flac";
    }
    EXPECT_TRUE(music && vent) << "the track's music and ambience play";
    // C answers from the track: riding, flying or getting up after a crash.
    const std::regex position("(driving|flying|crashed, recovering) on [0-9]+, [0-9]+");
    bool answered = false;
    for (const std::string& text : headless::spoken()) answered = answered || std::regex_match(text, position);
    EXPECT_TRUE(answered) << "the race runs";
}

}  // namespace
}  // namespace tarvex::test

// The track builder on an empty track: the forms place what they say, Cancel
// places nothing, the series keep to their rules, and a save writes the track
// file or says why it could not.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/sound_pool.h"
#include "builder/builder.h"
#include "race/race_fixture.h"
#include "shell/shell_sounds.h"
#include "tracks/elements.h"
#include "tracks/terrain.h"
#include "tracks/track_text.h"

namespace tarvex::test {
namespace {

// Tests run on a fresh race fixture, with a sound pack written and both pools reading from it.
// Loops here call SetUp again for each case, so each case starts from an empty track.
class BuilderTest : public RaceTest {
protected:
    // The pack file must exist before setPoolPack names it. The track is reset to name T and
    // length 10000, with no reward, music or travel point, and its text uses the CRLF line ends of
    // a track file.
    void SetUp() override {
        shelltest::writeSoundPack();
        RaceTest::SetUp();
        for (int32_t pool : {racePool, interfacePool}) {
            createPool(pool, 0, 1.05f, 0.85f, 6.0f, 600);
            setPoolPack(pool, "sounds.dat");
        }
        builder.editMode = EditMode::Builder;
        currentTrack.name = "T";
        builder.text = "T\r\nlength 10000\r\n";
        currentTrack.rewardLeft = 0;
        builder.musicName.clear();
        builder.travelPoint.clear();
    }
    // The appended wait 2000 gives the scripted keys time to play out. A failed ASSERT in this
    // static function returns only from script, not from the test.
    static void script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(headless::loadScript(text + "wait 2000\n", error)) << error;
    }
    // Types each value into its field in turn; the last key ends the form.
    static std::string fill(const std::vector<std::string>& values, const std::string& last = "Return") {
        std::string text = "wait 10\n";
        for (const std::string& value : values) {
            if (!value.empty()) text += "type " + value + "\nwait 10\n";
            text += "press Tab\nwait 10\n";
        }
        return text + "press " + last + "\n";
    }
    // Counts the entries in an element table whose x2 is above zero, so a slot with x2 of 0 counts
    // as empty. It works for any table whose elements have an x2 field.
    static int count(auto& table) {
        int placed = 0;
        for (const auto& element : table) placed += element.x2 > 0 ? 1 : 0;
        return placed;
    }

    TempWorkDir dir;
};

// Only terrain, manyboxes and stoplight append a line to the builder text. The other kinds change
// only their element tables, so their expected line is empty.
TEST_F(BuilderTest, EachFormPlacesItsElementAndOnlyCommandKindsAddALine) {
    using Fields = std::vector<int32_t>;
    struct Case {
        const char* kind;
        std::vector<std::string> values;
        std::string line;               // appended to the track text, or ""
        std::function<Fields()> placed;  // what the first element of the kind holds
        Fields expected;
    };
    // Boxes have no x2, so they are counted by x above zero: a series of 5 gives 6.
    const auto boxCount = [] {
        int32_t placed = 0;
        for (const Box& box : boxes) placed += box.x > 0 ? 1 : 0;
        return Fields{placed};
    };
    const Case cases[] = {
        {"ramp", {"5", "9", "2"}, "", [] { return Fields{ramps[0].x1, ramps[0].x2, ramps[0].height}; }, {5, 9, 2}},
        {"skydest", {"10", "20", "30"}, "",
         [] { return Fields{skyDestroyers[0].x1, skyDestroyers[0].x2, skyDestroyers[0].height}; }, {10, 20, 30}},
        {"cstrip", {"3", "4", "1"}, "",
         [] { return Fields{coolingStrips[0].x1, coolingStrips[0].x2, coolingStrips[0].y}; }, {3, 4, 1}},
        {"bomb", {"1", "2", "3", "4", "5", "6", "7"}, "",
         [] {
             const Bomb& b = bombs[0];
             return Fields{b.x1, b.x2, b.y1, b.y2, b.triggerReach, b.triggerHeight, b.beeps};
         },
         {1, 2, 3, 4, 5, 6, 7}},
        {"barrier", {"5", "6", "0", "50", "300"}, "",
         [] {
             const Barrier& b = barriers[0];
             return Fields{b.x1, b.x2, b.y1, b.y2, b.maxStrength};
         },
         {5, 6, 0, 50, 300}},
        // Mud from 0 to 10 high; the blank lower y reads 0.
        {"terrain", {"0", "100", "", "10", "mud"}, "terrain 0 100 0 10 mud\r\n",
         [] { return Fields{surfaceAt(50, 0) == "mud", surfaceAt(50, 10) == "mud", surfaceAt(50, 11) == "mud"}; },
         {1, 1, 0}},
        // A series of 5 holds boxes 0..5, as a track file's does.
        {"manyboxes", {"100", "200", "0", "5", "1", "3"}, "manyboxes 100 200 0 5 1 3\r\n", boxCount, {6}},
        {"stoplight", {"40", "1"}, "stoplight 40 1 10\r\n",
         [] { return Fields{stopLights[0].x, stopLights[0].state, stopLights[0].ticksLeft}; }, {40, 1, 10}},
    };
    // SetUp per case clears what the previous form placed, so index 0 of each table holds this
    // case's element.
    for (const Case& c : cases) {
        SetUp();
        const std::string before = builder.text;
        script(fill(c.values));
        if (std::string(c.kind) == "stoplight") {
            stopLightOrSeriesForm(c.kind);
        } else {
            elementForm(c.kind);
        }
        EXPECT_EQ(builder.text, before + c.line) << c.kind;
        EXPECT_EQ(c.placed(), c.expected) << c.kind;
    }
}

// Every kind is closed in two ways: Escape after filling every field, and Return on Cancel. Both
// must leave the track text, the terrain, box and stop-light tables and the count of sound events
// as they were, the count covering ambience.
TEST_F(BuilderTest, CancelPlacesNothing) {
    const char* kinds[] = {"ramp",      "skydest", "cstrip", "bomb",      "barrier", "manybarriers",
                           "terrain",   "manyboxes", "amb",  "stoplight", "ramps"};
    for (const char* kind : kinds) {
        // Escape after filling every field, and Return on Cancel (the last
        // control, reached by going up from the first).
        for (const std::string& keys : {fill({"5", "40", "0", "3", "1", "2", "3"}, "Escape"),
                                        std::string("wait 10\ntype 5\nwait 10\npress Up\nwait 10\npress Return\n")}) {
            SetUp();
            // An earlier ramp makes the track text not empty, so a Cancel that cleared the track
            // would also fail the comparison.
            addRamp(1, 2, 1);  // something placed before
            const std::string before = trackFileText();
            const size_t soundsBefore = headless::eventsOf("sound").size();
            script(keys);
            if (std::string(kind) == "stoplight" || std::string(kind) == "ramps") {
                stopLightOrSeriesForm(kind);
            } else {
                elementForm(kind);
            }
            EXPECT_EQ(trackFileText(), before) << kind << " closed with " << keys;
            for (const TerrainRegion& region : terrainRegions) EXPECT_EQ(region.surface, "") << kind;
            EXPECT_EQ(boxes[0].x, 0) << kind;
            EXPECT_EQ(stopLights[0].x, 0) << kind;
            EXPECT_EQ(headless::eventsOf("sound").size(), soundsBefore) << kind << ": no ambience placed";
        }
    }
}

TEST_F(BuilderTest, RampSeriesKeepsToOneToFifteenRamps) {
    // The ramp count is held to 1..15: 40 gives 15, while 0 and a blank field both give 1.
    for (const auto& [amount, expected] : {std::pair{"40", 15}, {"0", 1}, {"", 1}, {"4", 4}}) {
        SetUp();
        script(fill({"100", amount}));
        stopLightOrSeriesForm("ramps");
        EXPECT_EQ(count(ramps), expected) << amount;
        for (int i = 0; i < expected; ++i) {
            // The first ramp starts exactly at the typed 100, and each later one starts 5 to 7
            // squares after the one before.
            const int32_t gap = i == 0 ? ramps[0].x1 - 100 : ramps[i].x1 - ramps[i - 1].x1;
            EXPECT_TRUE(i == 0 ? gap == 0 : gap >= 5 && gap <= 7) << amount << " ramp " << i;
            EXPECT_GE(ramps[i].x2 - ramps[i].x1, 1);
            EXPECT_LE(ramps[i].x2 - ramps[i].x1, 3);
            EXPECT_GE(ramps[i].height, 1);
            EXPECT_LE(ramps[i].height, 3);
        }
    }
}

// In the second case the end is min(400, 60 - 5) = 55. Its strongest of 200 is below its weakest
// of 500, so every barrier gets 200. The third case's end of 4995 would allow more than 51 steps,
// which shows the cap of 51.
TEST_F(BuilderTest, BarrierGroupStaysBeforeItsEndAndTheTracksEnd) {
    struct Case {
        int32_t x1, x2, length, weakest, strongest;
    };
    for (const Case& c : {Case{10, 30, 10000, 100, 300}, Case{10, 400, 60, 500, 200}, Case{10, 5000, 10000, 50, 50}}) {
        SetUp();
        currentTrack.length = c.length;
        placeBarrierGroup(c.x1, c.x2, c.weakest, c.strongest);
        const int placed = count(barriers);
        ASSERT_GE(placed, 1);
        EXPECT_LE(placed, 51);
        EXPECT_EQ(barriers[0].x1, c.x1);
        for (int i = 0; i < placed; ++i) {
            const Barrier& b = barriers[i];
            EXPECT_LT(b.x1, std::min(c.x2, c.length - 5)) << i;
            if (i > 0) {
                EXPECT_TRUE(b.x1 - barriers[i - 1].x1 >= 5 && b.x1 - barriers[i - 1].x1 <= 8) << i;
            }
            EXPECT_TRUE(b.x2 - b.x1 >= 1 && b.x2 - b.x1 <= 3);
            EXPECT_TRUE(b.y1 == 0 && b.y2 >= 100 && b.y2 <= 200);
            if (c.strongest < c.weakest) {
                EXPECT_EQ(b.maxStrength, c.strongest);
            } else {
                EXPECT_TRUE(b.maxStrength >= c.weakest && b.maxStrength <= c.strongest) << b.maxStrength;
            }
        }
        // The next step would have passed the end.
        const int32_t end = std::min(c.x2, c.length - 5);
        // A step is at most 8, so when fewer than 51 barriers were placed, the last start plus 8
        // must reach the end, or another barrier would have fit.
        if (placed < 51) {
            EXPECT_GE(barriers[placed - 1].x1 + 8, end);
        }
    }
}

// The script types 1 and 2, skips a field, types 3, replaces a field with 90 and another with -5,
// then presses Return before any sound is chosen. It then tabs to the picker, takes its first
// sound and confirms. The skipped field is written as 0.
TEST_F(BuilderTest, AmbienceCannotBeConfirmedBeforeASoundIsChosen) {
    script("wait 10\ntype 1\nwait 10\npress Tab\nwait 10\ntype 2\nwait 10\npress Tab\nwait 10\npress Tab\nwait 10\n"
           "type 3\nwait 10\npress Tab\nwait 10\npress Backspace\nwait 10\npress Backspace\nwait 10\n"
           "press Backspace\nwait 10\ntype 90\nwait 10\npress Tab\nwait 10\npress Backspace\nwait 10\ntype -5\n"
           "wait 10\npress Return\nwait 10\npress Tab\nwait 10\npress Return\n"
           // The picker: its first sound.
           "until Select a sound\nwait 10\npress Return\nuntil ambience.\nwait 10\npress Tab\nwait 10\npress Return\n");
    elementForm("amb");
    EXPECT_TRUE(wasSpoken("OK is not available yet."));
    EXPECT_TRUE(wasSpoken("select sound, button"));
    EXPECT_TRUE(wasSpoken("OK, button")) << "OK is there once a sound was chosen";
    EXPECT_EQ(builder.text, "T\r\nlength 10000\r\namb 1 2 0 3 90 -5 menu1_move.flac\r\n");
    // Looks for a looped play of the chosen sound in pool 0 among all recorded sound events.
    bool looped = false;
    for (const auto& event : headless::eventsOf("sound")) {
        looped = looped || (event.get("name") == "menu1_move.flac" && event.get("pool") == "0" &&
                            event.get("loop") == "true");
    }
    EXPECT_TRUE(looped) << "the ambience is heard at once";
}


// The length cases come from NAME.mpp.tmp: 247 + 8 = 255 bytes fits, and 248 does not. The
// accented name is 5 bytes in UTF-8, so 5 + 242 = 247 fits.
TEST(TrackName, OnlyNamesThatStayOneFileInTheMapsFolderAreTaken) {
    const std::pair<std::string, bool> cases[] = {
        {"Test Run", true},  {"...", true},    {".hidden", true},         {"Caf\xC3\xA9", true},
        {"", false},         {".", false},     {"..", false},             {"../x", false},
        {"a/b", false},      {"/etc", false},  {std::string("a\0b", 3), false}, {"Tab\there", false},
        // NAME.mpp.tmp, written first by the save, must fit in 255 bytes.
        {std::string(247, 'a'), true},         {std::string(248, 'a'), false},
        {"Caf\xC3\xA9" + std::string(242, 'a'), true}, {"Caf\xC3\xA9" + std::string(243, 'a'), false},
    };
    for (const auto& [name, taken] : cases) EXPECT_EQ(trackNameProblem(name).empty(), taken) << name;
    // Exactly one trailing .mpp is removed, in any letter case, so ".mpp" leaves an empty name.
    for (const auto& [typed, name] : {std::pair{"Run.mpp", "Run"}, {"Run.MPP", "Run"}, {"Run", "Run"},
                                      {".mpp", ""}, {"Run.mpp.mpp", "Run.mpp"}}) {
        EXPECT_EQ(withoutTrackExtension(typed), name) << typed;
    }
}

// The file keeps the UTF-8 name, while its contents are written in Windows-1252: the accented
// letter becomes E9 and the three-byte sign before mud becomes 80. The builder text comes first,
// then reward, tpoint and music, then barriers, ramps, destroyers, cooling pads and bombs.
TEST_F(BuilderTest, SaveWritesTheTrackFileInItsLineOrderAndLeavesTheBuilder) {
    currentTrack.name = "Caf\xC3\xA9 Run";
    builder.text = currentTrack.name + "\r\nlength 300\r\nterrain 0 10 0 5 \xE2\x82\xAC" "mud\r\n";
    currentTrack.rewardLeft = 1500;
    builder.musicName = "music2.flac";
    builder.travelPoint = "Next.mpp";
    addBomb(1, 2, 3, 4, 5, 6, 7);
    addCoolingStrip(3, 4, 1);
    addSkyDestroyer(10, 20, 30);
    addRamp(5, 9, 2);
    addBarrier(5, 6, 0, 50, 300);
    // The barrier with no maximum strength is left out, while the first one is written with its
    // maximum of 300 even though its current strength is 0.
    addBarrier(8, 9, 0, 50, 0);  // no strength: never written
    barriers[0].strength = 0;    // shot down while play-testing
    ASSERT_TRUE(saveTrack());
    EXPECT_EQ(readFile("maps/Caf\xC3\xA9 Run.mpp"),
              "Caf\xE9 Run\r\nlength 300\r\nterrain 0 10 0 5 \x80mud\r\nreward 1500\r\ntpoint Next.mpp\r\n"
              "music music2.flac\r\nbarrier 5 6 0 50 300\r\nramp 5 9 2\r\ndestroyer 10 20 30\r\ncpad 3 4 1\r\n"
              "bomb 1 2 3 4 5 6 7\r\n");
    // A successful save returns to racing and empties the element tables.
    EXPECT_EQ(builder.editMode, EditMode::Racing);
    EXPECT_EQ(ramps[0].x2, 0) << "the track is cleared";
}

// A folder at the target path makes the write fail with the system's "Is a directory" message. The
// builder text, the ramp and builder mode all remain, and the retry writes the stop-light line
// only once, from the text.
TEST_F(BuilderTest, AFailedSaveIsSaidAndTheBuilderGoesOnWithEverything) {
    std::filesystem::create_directories("maps/T.mpp");  // a folder stands where the file goes
    addRamp(5, 9, 2);
    builder.text += "stoplight 40 1 10\r\n";
    const std::string before = builder.text;
    script("until could not be saved\nwait 10\npress Return\n");
    EXPECT_FALSE(saveTrack());
    EXPECT_TRUE(spokenContaining("The track could not be saved: Is a directory"));
    EXPECT_EQ(builder.text, before);
    EXPECT_EQ(ramps[0].x2, 9);
    EXPECT_EQ(builder.editMode, EditMode::Builder);
    // Once the way is free the same track saves, with its lines once.
    std::filesystem::remove("maps/T.mpp");
    ASSERT_TRUE(saveTrack());
    EXPECT_EQ(readFile("maps/T.mpp"), before + "reward 0\r\nramp 5 9 2\r\n");
}

// M opens the move prompt. Any typed answer sets x to its first number, or to 0 when there is
// none, and sets y to 0. Escape on an empty answer leaves both x of 50 and y of 4 as they were.
TEST_F(BuilderTest, MoveTakesTheFirstNumberOfTheAnswer) {
    for (const auto& [answer, x] : {std::pair{"abc", 0}, {"120", 120}, {"70 5", 70}, {"", 50}}) {
        SetUp();
        raceBike.x = 50;
        raceBike.y = 4;
        const std::string typed = *answer != '\0' ? std::string("type ") + answer + "\nwait 10\n" : "";
        script("wait 10\npress M\nwait 10\npress Return\nwait 500\n" + typed + "press " +
               (*answer != '\0' ? "Return" : "Escape") + "\n");
        EXPECT_FALSE(buildMenu());
        EXPECT_EQ(raceBike.x, x) << answer;
        EXPECT_EQ(raceBike.y, *answer != '\0' ? 0 : 4) << answer;
    }
}

// The first form is closed with Escape, so the typed 5 is dropped. The second clears the reward
// field with Backspace before typing 1500, then names a music that cannot be played, so the music
// name is cleared and no music plays.
TEST_F(BuilderTest, AttributesSetTheRewardAndMusicAndSayWhenTheMusicIsMissing) {
    currentTrack.rewardLeft = 7;
    script("wait 10\ntype 5\nwait 10\npress Escape\n");
    attributesForm();
    EXPECT_EQ(currentTrack.rewardLeft, 7) << "Cancel keeps the attributes";
    EXPECT_TRUE(builder.musicName.empty());

    script("wait 10\npress Backspace\nwait 10\npress Backspace\nwait 10\npress Backspace\nwait 10\n"
           "press Backspace\nwait 10\ntype 1500\nwait 10\npress Tab\nwait 10\ntype menumusic.flac\nwait 10\n"
           "press Tab\nwait 10\ntype Next.mpp\nwait 10\npress Return\nuntil music improperly set\nwait 10\n"
           "press Return\n");
    attributesForm();
    EXPECT_EQ(currentTrack.rewardLeft, 1500);
    EXPECT_EQ(builder.travelPoint, "Next.mpp");
    EXPECT_TRUE(spokenContaining("Error, music improperly set")) << "menumusic-b.flac is not in the pack";
    EXPECT_EQ(builder.musicName, "") << "a music that cannot play is not kept";
    EXPECT_EQ(isSoundPlaying(racePool, currentTrack.music), 0);
}


// press holds a key down for one call of handleRaceKeys, releases it for a second call, and
// returns the first call's result. F5 switches between play-test and builder mode, F3 pauses and
// resumes both music sounds, and P opens the build menu.
TEST_F(BuilderTest, RaceKeysSwitchModesPauseTheMusicAndOpenTheBuildMenu) {
    registerBuilder();
    const auto press = [](int code) {
        keyState[code] = 1;
        const bool left = handleRaceKeys();
        keyState[code] = 0;
        handleRaceKeys();
        return left;
    };
    raceBike.x = 40;
    press(key::F5);
    EXPECT_EQ(builder.editMode, EditMode::PlayTest);
    EXPECT_TRUE(wasSpoken("playtest mode."));
    EXPECT_EQ(raceBike.x, 0) << "a play-test starts from the start";
    raceBike.x = 40;
    press(key::F5);
    EXPECT_EQ(builder.editMode, EditMode::Builder);
    EXPECT_TRUE(wasSpoken("builder mode."));
    EXPECT_EQ(raceBike.x, 40) << "back to building where the bike is";

    builder.musicName = "menumusic.flac";
    currentTrack.music = playSound(racePool, "menumusic.flac", {.loop = 1, .volume = -60});
    currentTrack.musicAlt = playSound(racePool, "menu1_open.flac", {.loop = 1, .volume = -50});
    press(key::F3);
    EXPECT_EQ(isSoundPlaying(racePool, currentTrack.music), 0);
    EXPECT_EQ(isSoundPlaying(racePool, currentTrack.musicAlt), 0);
    press(key::F3);
    EXPECT_EQ(isSoundPlaying(racePool, currentTrack.music), 1);
    EXPECT_EQ(isSoundPlaying(racePool, currentTrack.musicAlt), 1);

    script("wait 10\npress Escape\n");
    EXPECT_FALSE(press(key::P)) << "Escape in the build menu goes on riding";
    EXPECT_TRUE(wasSpoken("build menu. Select an element to build positioned at 40"));
}

}  // namespace
}  // namespace tarvex::test

namespace tarvex::test {
namespace {

// Byte 0 and the five undefined bytes are left out, so every remaining byte must survive the trip
// to UTF-8 and back. A character outside the code page, a lone lead byte and byte FF each become a
// single question mark.
TEST(TrackFileCodePage, EveryByteOfTheCodePageComesBackAndOthersBecomeQuestionMarks) {
    std::string bytes;
    for (int c = 1; c < 256; ++c) {
        // The five gaps of the 0x80..0x9F row have no character to come back to.
        if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) continue;
        bytes += static_cast<char>(c);
    }
    EXPECT_EQ(trackfile::utf8ToWindows1252(trackfile::windows1252ToUtf8(bytes)), bytes);
    // A character outside the code page, and bytes that are not UTF-8.
    EXPECT_EQ(trackfile::utf8ToWindows1252("a\xE2\x88\x9E" "b\xC3" "c\xFF"), "a?b?c?");
}

}  // namespace
}  // namespace tarvex::test

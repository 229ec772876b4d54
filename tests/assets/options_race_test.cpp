// The Options on the shipped packs: each volume moves its own kind of sound
// and nothing else, heard where the sound device mixes; a throttle put on a
// key of the player's own drives the bike and the old key does nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "audio/sound_pool.h"
#include "platform/headless/headless.h"
#include "shipped_files.h"
#include "state/globals.h"
#include "support/test_support.h"

namespace tarvex::test {
namespace {

const std::string bom = "\xEF\xBB\xBF";

// From the main menu of a career with the first bike to the first track's
// start, its story skipped.
const std::string toTheStart =
    "until Single race\nwait 100\npress Return\nuntil no saved record\nwait 100\npress Return\n"
    "until Press enter to continue\nwait 200\npress LeftShift Return\nwait 300\n";

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The kind of sound a voice is, by its file name.
SoundGroup groupOf(const std::string& name) {
    for (const char* music : {"music", "menumusic", "track_selection", "youwin", "youfail"}) {
        if (startsWith(name, music)) return SoundGroup::Music;
    }
    for (const char* interface : {"menu", "dlg", "story", "smenu", "shopopen", "shopclose", "upgrade"}) {
        if (startsWith(name, interface)) return SoundGroup::Interface;
    }
    if (startsWith(name, "amb") || name == "wind.flac") return SoundGroup::Ambience;
    for (const char* bike : {"engine", "mc", "brk", "tiltalarm", "oindicate", "jump", "land", "crash", "flop", "step",
                             "rampdone", "powertrip", "power trip", "rfail", "rampwarn", "mg1", "eng-"}) {
        if (startsWith(name, bike)) return SoundGroup::Bike;
    }
    return SoundGroup::Track;
}

struct Heard {
    int32_t t;
    std::string name;
    double vol;
};

// The voices the sound device started, as a listener's transcript has them
// (the event record keeps no voices).
std::vector<Heard> voicesStarted(const std::string& settingsFile, const std::string& script) {
    writeFile("zodezaro.ini", settingsFile);
    std::vector<Heard> started;
    headless::setEventSink([&started](const headless::Event& event) {
        if (event.ev == "voice" && !event.perceived && event.get("what") == "start") {
            started.push_back({event.t, event.get("name"), std::stod(event.get("vol"))});
        }
    });
    EXPECT_EQ(runGame(script, 1, true), scriptRanOut);
    headless::setEventSink(nullptr);
    // Voices started in one pass come in the order of the device's slots,
    // which may differ from start to start; a volume moves every voice of a
    // name alike, so this order is the same in every start.
    std::sort(started.begin(), started.end(), [](const Heard& a, const Heard& b) {
        return std::tie(a.t, a.name, a.vol) < std::tie(b.t, b.name, b.vol);
    });
    return started;
}

TEST(OptionsInARace, EachVolumeMovesItsOwnKindOfSoundOnly) {
    TempWorkDir dir;
    prepareCareer(firstTrackName, 0);
    const std::string script = toTheStart + "down X\nwait 8000\nup X\nwait 100\n";
    const std::string today = bom + "\r\nMusicVolume = -6\r\nSkipReadDialogs = 0\r\n";
    const std::vector<Heard> base = voicesStarted(today, script);
    ASSERT_GE(base.size(), 20u);
    const struct {
        const char* line;
        SoundGroup group;
        double db;
    } cases[] = {
        {"BikeVolume = -6", SoundGroup::Bike, -6},
        {"TrackVolume = -9", SoundGroup::Track, -9},
        {"AmbienceVolume = 6", SoundGroup::Ambience, 6},
        {"InterfaceVolume = -100", SoundGroup::Interface, -100},
        {"MusicOff = 1", SoundGroup::Music, -100},
    };
    for (const auto& c : cases) {
        const std::vector<Heard> heard = voicesStarted(today + c.line + "\r\n", script);
        ASSERT_EQ(heard.size(), base.size()) << c.line;
        int moved = 0;
        for (size_t i = 0; i < heard.size(); ++i) {
            ASSERT_EQ(heard[i].name, base[i].name) << c.line;
            const bool inGroup = groupOf(base[i].name) == c.group;
            const double expected = inGroup ? std::max(base[i].vol + c.db, -100.0) : base[i].vol;
            EXPECT_NEAR(heard[i].vol, expected, 0.051) << c.line << ": " << base[i].name;
            moved += inGroup ? 1 : 0;
        }
        EXPECT_GE(moved, 1) << c.line << ": the race plays sounds of that kind";
    }
    resetPlatform();  // the volumes of the last start go
}

TEST(OptionsInARace, ARemappedThrottleDrivesAndTheOldKeyDoesNothing) {
    TempWorkDir dir;
    prepareCareer(firstTrackName, 0);
    // Options is the item before the last; full throttle the first race key.
    const std::string toKeys = "wait 100\npress End\nwait 10\npress Up\nwait 10\npress Return\n"
                               "until change a setting.\nwait 100\npress End\nwait 10\npress Return\n"
                               "until Race keys.\nwait 100\n";
    ASSERT_EQ(runGame(toKeys + "press Return\nuntil Press the new key\nwait 100\npress Q\n"
                               "until full throttle, Q.\nwait 100\npress Down\nwait 10\npress Return\n"
                               "until Press the new key\nwait 100\npress Q\nuntil already used\nwait 100\n"
                               "press Escape\nuntil change a setting.\nwait 100\npress Escape\nuntil Welcome\n"
                               "wait 100\npress Escape\nwait 5000\n"),
              0);
    const std::vector<std::string> refused = headless::spoken();
    EXPECT_TRUE(std::any_of(refused.begin(), refused.end(), [](const std::string& text) {
        return text.rfind("Q is already used for full throttle.", 0) == 0;
    }));
    EXPECT_NE(readFile("zodezaro.ini").find("\r\nKeyFullThrottle = Q\r\n"), std::string::npos);

    // After a restart: X does nothing, Q rides; F1 names the keys as they are.
    ASSERT_EQ(runGame(toTheStart + "down X\nwait 3000\nup X\npress S\nwait 300\npress F1\nwait 100\n"
                                   "down Q\nwait 3000\nup Q\npress S\nwait 300\n"),
              scriptRanOut);
    const std::vector<std::string> spoken = headless::spoken();
    ASSERT_GE(spoken.size(), 3u);
    EXPECT_EQ(spoken[spoken.size() - 3], "0");
    EXPECT_NE(spoken[spoken.size() - 2].find("full throttle: Q."), std::string::npos) << spoken[spoken.size() - 2];
    EXPECT_GT(std::stoi(spoken.back()), 20);

    // Restoring the defaults takes the key line out of the file.
    ASSERT_EQ(runGame(toKeys + "press End\nwait 10\npress Up\nwait 10\npress Return\nuntil default keys are back\n"
                               "wait 100\npress Escape\nuntil change a setting.\nwait 100\npress Escape\n"
                               "until Welcome\nwait 100\npress Escape\nwait 5000\n"),
              0);
    EXPECT_EQ(readFile("zodezaro.ini").find("Key"), std::string::npos);
    resetPlatform();
}

}  // namespace
}  // namespace tarvex::test

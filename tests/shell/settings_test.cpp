/*
 * Checks how the settings file is read, clamped and written by driving the global settings object
 * through readSettings, clampSettings and writeSettings, each case in a fresh temporary working
 * folder. A test writes the file text, puts the fields at markers or defaults, reads, then
 * compares field by field. The round-trip cases also write and read again, to show that the
 * written text parses back to the same values. The later tests cover a missing, oversized or
 * directory path, whole-file replacement with no leftover .tmp file, writing through a symbolic
 * link, and a writer killed again and again in mid-write.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/settings.h"
#include "audio/sound_pool.h"
#include "state/globals.h"
#include "platform/keys.h"
#include "support/test_support.h"

namespace tarvex {
namespace {

using namespace std::string_literals;

const std::string bom = "\xEF\xBB\xBF";

TEST(Settings, ReadsKeysWhateverTheirCaseCommentsGroupsAndJunk) {
    // One file text and the two values readSettings must leave behind; the name of each row says
    // what it exercises.
    struct Case {
        const char* name;
        std::string content;
        int32_t musicVolume, skipReadDialogs;  // as read, before the start-up clamps
    };
    // Traced rows: -6.5 and -7.5 round half to even, to -6 and -8. A value that cannot be parsed,
    // or is empty, reads as 0. A key that is absent gets its default (-6 for music) rather than
    // keeping the marker 99. 1e400 and a twenty-digit negative saturate at the int32 limits. Of
    // two lines with the same key, the first sets the value.
    const Case cases[] = {
        {"as written", bom + "\r\nMusicVolume = -3\r\nSkipReadDialogs = 1\r\n", -3, 1},
        {"out of range", bom + "\r\nMusicVolume = 7\r\nSkipReadDialogs = 5\r\n", 7, 5},
        {"half to even down", "MusicVolume = -6.5\n", -6, 0},
        {"half to even up", "MusicVolume = -7.5\n", -8, 0},
        {"not a number", "MusicVolume = abc\nSkipReadDialogs = yes\n", 0, 0},
        {"empty value", "MusicVolume =\n", 0, 0},
        {"keys missing", bom + "\r\n", -6, 0},
        {"no BOM, LF, any case", "musicvolume=-2\nSKIPREADDIALOGS = 1", -2, 1},
        {"comments and groups", "; MusicVolume = -1\n[Settings]\nMusicVolume = -4\n", -4, 0},
        {"first line wins", "MusicVolume = -1\nMusicVolume = -9\n", -1, 0},
        {"huge number", "MusicVolume = 1e400\nSkipReadDialogs = -99999999999999999999\n", INT32_MAX, INT32_MIN},
        {"binary junk", "\xff\xfe\x80\0junk\n\xc3(MusicVolume = 1\nSkipReadDialogs = 1\n"s, -6, 1},
    };
    for (const auto& c : cases) {
        // A new temporary folder for each case, so no file from an earlier case can be read.
        test::TempWorkDir dir;
        test::writeFile("zodezaro.ini", c.content);
        // Marker values that no case expects, so a field that readSettings left unassigned would
        // show up as 99.
        settings.musicVolume = 99;
        settings.skipReadDialogs = 99;
        readSettings();
        EXPECT_EQ(settings.musicVolume, c.musicVolume) << c.name;
        EXPECT_EQ(settings.skipReadDialogs, c.skipReadDialogs) << c.name;
    }
}

// The Options' keys: each broken value falls back to its own default with
// nothing else lost, and start-up's clamps mend the rest.
TEST(Settings, TheOptionsKeysFallBackOneByOneAndStartUpMendsTheRest) {
    struct Case {
        const char* name;
        std::string content;
        // Each case checks only its own fields; capture-less lambdas convert to this plain
        // function pointer.
        void (*expect)(const Settings& read);
    };
    // Where a file gives one key to two actions, or names a key the game reserves such as F1, the
    // cases expect the whole race key table to go back to defaultRaceKeys, not just the offending
    // entry.
    const Case cases[] = {
        {"a file of today", bom + "\r\nMusicVolume = -3\r\nSkipReadDialogs = 1\r\n",
         [](const Settings& read) {
             // A default Settings with only the two written keys changed, so equality shows that
             // every other field kept its default.
             Settings today;
             today.musicVolume = -3;
             today.skipReadDialogs = 1;
             EXPECT_EQ(read, today);
         }},
        {"volumes", "BikeVolume = 3\nTrackVolume = x\nAmbienceVolume = 2.5\ninterfacevolume = -7\n",
         [](const Settings& read) {
             EXPECT_EQ(read.bikeVolume, 3);
             // TrackVolume = x and AmbienceVolume = 2.5 both end at 0, while BikeVolume and the
             // lowercase interfacevolume key still apply, so one bad value spoils none of its
             // neighbours.
             EXPECT_EQ(read.trackVolume, 0);
             EXPECT_EQ(read.ambienceVolume, 0);
             EXPECT_EQ(read.interfaceVolume, -7);
         }},
        {"volumes clamped", "BikeVolume = 40\nTrackVolume = -31\nAmbienceVolume = -30\n",
         [](const Settings& read) {
             // Clamping pulls 40 to the loudest group volume and -31 to off; -30 is still in range
             // and stays.
             EXPECT_EQ(read.bikeVolume, groupVolumeLoudest);
             EXPECT_EQ(read.trackVolume, groupVolumeOff);
             EXPECT_EQ(read.ambienceVolume, -30);
         }},
        {"announcements off", "ExtraRaceAnnouncements = 0\n",
         [](const Settings& read) { EXPECT_FALSE(read.extraRaceAnnouncements); }},
        {"announcements broken", "ExtraRaceAnnouncements = 2\n",
         [](const Settings& read) { EXPECT_TRUE(read.extraRaceAnnouncements); }},
        {"music off", "MusicVolume = -4\nMusicOff = 1\n",
         [](const Settings& read) { EXPECT_EQ(read.musicVolume, musicOff); }},
        {"music below the quietest is not off", "MusicVolume = -11\nMusicOff = yes\n",
         [](const Settings& read) { EXPECT_EQ(read.musicVolume, quietestMusic); }},
        {"keys by name", "KeyFullThrottle = q\nKeyBrake = Nowhere\nKeyWeaponSlot10 = PageDown\nKeyMusicQuieter = Minus\n",
         [](const Settings& read) {
             EXPECT_EQ(read.raceKeys[size_t(RaceAction::FullThrottle)], key::Q);
             // Nowhere names no key, so Brake keeps Space; KeyWeaponSlot10 sets the tenth slot
             // counted from WeaponSlot1.
             EXPECT_EQ(read.raceKeys[size_t(RaceAction::Brake)], key::Space);
             EXPECT_EQ(read.raceKeys[size_t(RaceAction::WeaponSlot1) + 9], key::PageDown);
             EXPECT_EQ(read.raceKeys[size_t(RaceAction::MusicQuieter)], key::Minus);
         }},
        {"one key for two actions", "KeyFullThrottle = Z\nKeySpeedReport = A\n",
         [](const Settings& read) { EXPECT_EQ(read.raceKeys, defaultRaceKeys()); }},
        {"a key the game keeps", "KeyFire = F1\n",
         [](const Settings& read) { EXPECT_EQ(read.raceKeys, defaultRaceKeys()); }},
        {"speech", "SpeechRate = 300\nServerSpeechRate = -20\nSpeechVoice = English (America)\n",
         [](const Settings& read) {
             EXPECT_EQ(read.speechRate, 300);
             EXPECT_EQ(read.serverSpeechRate, -20);
             EXPECT_EQ(read.speechVoice, "English (America)");
         }},
        {"speech clamped", "SpeechRate = 9999\nServerSpeechRate = -400\nSpeechVoice = \x01\n",
         [](const Settings& read) {
             // 9999 and -400 are pulled to the limits, and a voice name made only of a control
             // character becomes empty.
             EXPECT_EQ(read.speechRate, fastestSpeechRate);
             EXPECT_EQ(read.serverSpeechRate, -serverSpeechRateLimit);
             EXPECT_EQ(read.speechVoice, "");
         }},
    };
    for (const auto& c : cases) {
        test::TempWorkDir dir;
        test::writeFile("zodezaro.ini", c.content);
        // Each case starts from defaults, because the expect functions compare against them.
        settings = Settings{};
        readSettings();
        // clampSettings runs after readSettings, as at start-up, so the expectations are of the
        // clamped values.
        clampSettings();
        SCOPED_TRACE(c.name);
        c.expect(settings);
        // What is written reads back the same.
        const Settings read = settings;
        writeSettings();
        readSettings();
        EXPECT_EQ(settings, read);
    }
    // Restore the defaults, since later tests share the global settings.
    settings = Settings{};
}

TEST(Settings, AMissingOrHugeFileIsReadAsFarAsItMakesSense) {
    test::TempWorkDir dir;
    // With no file at all, the defaults come back: music at -6 and stories not skipped.
    readSettings();
    EXPECT_EQ(settings.musicVolume, -6);
    EXPECT_EQ(settings.skipReadDialogs, 0);

    // Only the start of a file many megabytes long is read.
    test::writeFile("zodezaro.ini", "MusicVolume = -2\r\n" + std::string(8 << 20, '\xff') + "\r\nSkipReadDialogs = 1\r\n");
    // 8 MiB of 0xff bytes lie between the two keys; only the first key falls within the part that
    // is read, so SkipReadDialogs keeps its default of 0.
    readSettings();
    EXPECT_EQ(settings.musicVolume, -2);
    EXPECT_EQ(settings.skipReadDialogs, 0);

    std::filesystem::remove("zodezaro.ini");
    // A directory under the file's name cannot be read as text, and the defaults come back.
    std::filesystem::create_directory("zodezaro.ini");  // not even a file
    readSettings();
    EXPECT_EQ(settings.musicVolume, -6);
}

TEST(Settings, WritesTheFileExactlyAndReplacesTheOldOneWhole) {
    test::TempWorkDir dir;
    // 500 bytes of old content, longer than the new text, so any leftover tail would show if the
    // file were overwritten in place.
    test::writeFile("zodezaro.ini", std::string(500, 'x'));
    settings.musicVolume = -9;
    settings.skipReadDialogs = 1;
    writeSettings();
    EXPECT_EQ(test::readFile("zodezaro.ini"), bom + "\r\nMusicVolume = -9\r\nSkipReadDialogs = 1\r\n");
    // No zodezaro.ini.tmp may be left beside the written file.
    EXPECT_FALSE(std::filesystem::exists("zodezaro.ini.tmp"));
    // Change the values so that the read below proves they come from the file.
    settings.musicVolume = 0;
    settings.skipReadDialogs = 0;
    readSettings();
    EXPECT_EQ(settings.musicVolume, -9);
    EXPECT_EQ(settings.skipReadDialogs, 1);
}


// The settings file may be a link to a file kept elsewhere (even one not made
// yet): the link stays, its target gets the settings.
TEST(Settings, AreWrittenThroughALinkToItsTarget) {
    test::TempWorkDir dir;
    std::filesystem::create_directory("shared");
    // The link points at a file that does not exist yet inside shared, so writing must create the
    // target.
    std::filesystem::create_symlink(dir.path() / "shared" / "mine.ini", "zodezaro.ini");
    settings.musicVolume = -4;
    settings.skipReadDialogs = 1;
    writeSettings();
    // This would be false if the link itself had been replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink("zodezaro.ini"));
    EXPECT_EQ(test::readFile("shared/mine.ini"), bom + "\r\nMusicVolume = -4\r\nSkipReadDialogs = 1\r\n");
    EXPECT_FALSE(std::filesystem::exists("shared/mine.ini.tmp"));
    settings.musicVolume = 0;
    readSettings();
    EXPECT_EQ(settings.musicVolume, -4);
}

// Killed at any moment while writing, the folder holds the complete old
// settings or the complete new ones.
TEST(Settings, SurviveBeingKilledWhileWriting) {
    test::TempWorkDir dir;
    // The exact text writeSettings produces for a given music volume with stories not skipped.
    const auto textFor = [](int32_t volume) {
        return bom + "\r\nMusicVolume = " + std::to_string(volume) + "\r\nSkipReadDialogs = 0\r\n";
    };
    settings.musicVolume = 0;
    settings.skipReadDialogs = 0;
    writeSettings();
    // The first function writes without end until it is killed; after each kill, the second checks
    // what the folder holds.
    test::killRepeatedly(
        500, 2000, 11,
        [] {
            for (int32_t volume = 1;; ++volume) {
                // Music that is off is written as the quietest volume and
                // MusicOff: every other volume is its own line.
                settings.musicVolume = -(volume % 100000);
                if (settings.musicVolume == musicOff) continue;
                writeSettings();
            }
        },
        [&textFor](int kill) {
            // Read the raw text before parsing it; it must equal exactly what a complete write of
            // the parsed volume produces, so a torn or mixed file fails.
            const std::string text = test::readFile("zodezaro.ini");
            readSettings();
            ASSERT_EQ(text, textFor(settings.musicVolume)) << "after kill " << kill;
        });
}

}  // namespace
}  // namespace tarvex

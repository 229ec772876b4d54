/*
 * Drives saving and loading of the career through the save file in a temporary working folder.
 * Before each test the fixture clears tracks, garage, catalogue, current bike and money and
 * rebuilds the weapon catalogue, so loadGame starts from a new run's state. Helpers decrypt the
 * file with dataKey to read its text, or encrypt text to feed the loader. The tests cover the line
 * format, conversion of older UTF-16 saves, unreadable saves kept under numbered names, writing
 * through symlinks, failed writes and saves interrupted by a kill.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/blob.h"
#include "economy/bike.h"
#include "economy/weapons.h"
#include "persistence/save_file.h"
#include "platform/headless/headless.h"
#include "state/globals.h"
#include "support/test_support.h"
#include "tracks/track_list.h"
#include "ui/input.h"

namespace tarvex {
namespace {

// The plain text of the save file in the working folder, up to its zero byte.
std::string savedText(size_t* blockSize = nullptr) {
    Blob block = readFileBlob(saveFileName);
    // A missing file or a failed decryption gives an empty string, so text comparisons fail
    // visibly.
    if (!decryptBlob(block, dataKey())) return "";
    // blockSize reports the decrypted length, padding included, for tests that check it.
    if (blockSize != nullptr) *blockSize = block.size();
    std::string text(block.begin(), block.end());
    return text.substr(0, text.find('\0'));
}

void writeSave(const std::string& plain) {
    Blob block(plain.begin(), plain.end());
    // ASSERT_TRUE in a void helper returns from the helper only; the calling test goes on even if
    // encryption failed.
    ASSERT_TRUE(encryptBlob(block, dataKey()));
    test::writeFile(saveFileName, std::string(block.begin(), block.end()));
}

// The plain block of a save of the older structure: the lines as UTF-16LE.
std::string utf16le(const std::string& ascii) {
    std::string utf16;
    // Each ASCII byte is followed by a zero byte, and two zero bytes end the text, so "ab" becomes
    // six bytes.
    for (char c : ascii) utf16 += std::string{c, '\0'};
    return utf16 + std::string(2, '\0');
}

// Uses EXPECT rather than ASSERT so that it can return a value and be called inside initialisers.
std::string encrypted(const std::string& plain) {
    Blob block(plain.begin(), plain.end());
    EXPECT_TRUE(encryptBlob(block, dataKey()));
    return std::string(block.begin(), block.end());
}

// Name the loader gives the first kept copy of an unreadable save; when this name and .2 already
// exist, the next copy is .3.
const std::string keptName = std::string(saveFileName) + ".unreadable";

// Reports a failure for an unknown name but still returns the first catalogue bike so the test can
// go on; this needs a non-empty catalogue.
const Bike& catalogueBike(const std::string& name) {
    for (const Bike& bike : bikeCatalogue) {
        if (bike.name == name) return bike;
    }
    ADD_FAILURE() << "no catalogue bike " << name;
    return bikeCatalogue.front();
}

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetPlatform();
        forgetCareer();
        // Cleared first, so each test starts from exactly the catalogue that initWeapons builds.
        weaponCatalogue.clear();
        initWeapons();
    }

    // What a new run of the program starts from.
    static void forgetCareer() {
        trackList.clear();
        garage.clear();
        // Tests that need bikes call fillBikeCatalogue themselves, and a load is expected to
        // refill it, as the four bikes after the first test's load show.
        bikeCatalogue.clear();
        currentBike = Bike{};
        career.money = 0;
    }

    // As a fixture member, this gives every test its own temporary working folder.
    test::TempWorkDir dir;
};

TEST_F(SaveFileTest, ANewCareerSavesAndLoadsBack) {
    fillBikeCatalogue();
    addTrack(firstTrackName, 0, 0, 0);
    trackList[0].clears = 1;
    trackList[0].bestTime = 61234;
    markStoryHeard(firstTrackName, "intro");
    garage.push_back(catalogueBike("the testerface 123"));
    currentBike = garage[0];
    // The bike line is written from currentBike, not from its garage copy, and figures are
    // rounded: maxspeed 120.4 is saved as 120 and worth 1875.6 as 1876.
    currentBike.maxspeed = 120.4;  // an upgrade not yet copied into the garage
    currentBike.worth = 1875.6;
    career.money = 13190;
    saveGame();

    size_t blockSize = 0;
    const std::string text = savedText(&blockSize);
    const std::string id = std::to_string(currentBike.id);
    // The lines come in this order (build, track, story, bike, coins, current bike), each ended by
    // CR LF.
    EXPECT_EQ(text, "build:4\r\n"
                    "track:Copperhead Training Fields.mpp:0:1:0:61234\r\n"
                    "trackstory:Copperhead Training Fields.mpp:intro\r\n"
                    "bike:the testerface 123:" + id + ":120:160:90:95:0:260:red:0:600:1876\r\n"
                    "coins:13190\r\n"
                    "cBike:" + id + "\r\n");
    EXPECT_EQ(blockSize, text.size() * 2);  // zero padding to the UTF-16 length, twice

    // After forgetting the career, the load must bring back tracks, stories, garage and money;
    // maxspeedCap is not in the bike line.
    forgetCareer();
    ASSERT_EQ(loadGame(), SaveLoad::Loaded);
    ASSERT_EQ(trackList.size(), 1u);
    EXPECT_EQ(trackList[0].name, firstTrackName);
    EXPECT_EQ(trackList[0].clears, 1);
    EXPECT_EQ(trackList[0].bestTime, 61234);
    EXPECT_EQ(storyHeard(firstTrackName, "intro"), 1);
    ASSERT_EQ(garage.size(), 1u);
    EXPECT_EQ(currentBike.name, "the testerface 123");
    EXPECT_EQ(currentBike.id, std::stoi(id));
    EXPECT_EQ(currentBike.maxspeed, 120);
    EXPECT_EQ(currentBike.maxspeedCap, 150);  // limits come from the catalogue
    EXPECT_EQ(career.money, 13190);
    EXPECT_EQ(bikeCatalogue.size(), 4u);
}

TEST_F(SaveFileTest, ReadsLinesAsTheyComeWithTheirOddities) {
    weaponCatalogue.clear();
    initWeapons();
    // Keys are matched without regard to case (TRACK, cbike), an unknown key such as store does
    // not stop the load, and coins given as random(7,7) yields 7. The wep lines for bike 88 have
    // no bike once 88 is dropped, and slot numbers -1 and 2000000000 add no slots.
    writeSave("build:4\r\n"
              "TRACK:Odd:Name.mpp:1:2:3:4\r\n"
              "bike:Ryno Solutions DynoRat:77:125:180:160:50:0:40:blue:0:600:0\r\n"
              "wep:77:2:XJ-780:900\r\n"
              "wep:77:0:XJ-780:800\r\n"
              "bike:No Such Bike:88:1:1:1:1:0:1:x:0:1:0\r\n"
              "wep:88:0:XJ-780:5\r\n"
              "wep:77:-1:XJ-780:5\r\n"
              "wep:77:2000000000:XJ-780:5\r\n"
              "store:anything\r\n"
              "coins:random(7,7)\r\n"
              "cbike:77\r\n");
    ASSERT_EQ(loadGame(), SaveLoad::Loaded);
    ASSERT_EQ(trackList.size(), 1u);
    EXPECT_EQ(trackList[0].name, "Odd");  // a ":" in a name shortens it and shifts the numbers
    EXPECT_EQ(trackList[0].tourClears, 0);
    // With the name cut at its first colon, Name.mpp is read as tourClears 0 and the 1 that
    // follows becomes clears.
    EXPECT_EQ(trackList[0].clears, 1);
    ASSERT_EQ(garage.size(), 1u) << "a bike that is not in the catalogue is dropped";
    EXPECT_EQ(garage[0].accelTime, 60) << "raised to the bike's limit";
    ASSERT_EQ(garage[0].weapons.size(), 1u) << "slot 2 then slot 0 leaves one slot";
    EXPECT_EQ(garage[0].weapons[0].name, "XJ-780");
    EXPECT_EQ(garage[0].weapons[0].ammo, 800);
    EXPECT_EQ(career.money, 7);
    EXPECT_EQ(currentBike.id, 77);
}

TEST_F(SaveFileTest, SavingOverwritesEveryGarageBikeWithTheCurrentBikesId) {
    fillBikeCatalogue();
    addTrack(firstTrackName, 0, 0, 0);
    // Both copies come straight from the catalogue and share its id, so saving gives both of them
    // the current bike's tempermod of 140.
    garage.push_back(catalogueBike("the testerface 123"));
    garage.push_back(catalogueBike("the testerface 123"));
    currentBike = garage[0];
    currentBike.tempermod = 140;
    saveGame();
    EXPECT_EQ(garage[0].tempermod, 140);
    EXPECT_EQ(garage[1].tempermod, 140);
}

// An old save is UTF-16LE text with no build line. Loading converts it, shows an info box and
// restarts the program through exec, which the headless platform ends with ProgramEnded; the
// script presses Return to close the box.
TEST_F(SaveFileTest, ConvertsAnOldSaveAndStartsTheGameAgain) {
    const std::string old = "track:Old Road.mpp:0:2:1:5000\r\ncoins:4321\r\n";
    writeSave(utf16le(old));
    std::string error;
    ASSERT_TRUE(headless::loadScript("wait 100\npress Return\nwait 100\n", error));
    EXPECT_THROW(loadCareer(), headless::ProgramEnded);
    ASSERT_EQ(headless::eventsOf("msgbox").size(), 1u);
    EXPECT_EQ(headless::eventsOf("msgbox")[0].get("title"), "info");
    EXPECT_EQ(headless::eventsOf("exec").size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(saveFileName));

    size_t blockSize = 0;
    EXPECT_EQ(savedText(&blockSize), "build:4\r\n" + old);
    // The converted block is 52 bytes of text plus one zero byte, 53, unlike the doubled length of
    // a freshly written save.
    EXPECT_EQ(blockSize, ("build:4\r\n" + old).size() + 1);
    forgetCareer();
    ASSERT_EQ(loadGame(), SaveLoad::Loaded);
    EXPECT_EQ(trackList[0].name, "Old Road.mpp");
    EXPECT_EQ(career.money, 4321);
}

// A save that is damaged or from another build is never taken for an old
// save and converted: its bytes are kept as they are, the player is to be
// told, and the new career is saved beside them.
TEST_F(SaveFileTest, AnUnreadableSaveIsKeptByteForByteAndNeverConverted) {
    std::string good = encrypted("build:4\r\ntrack:" + std::string(firstTrackName) +
                                 ":0:1:0:61234\r\ntrack:Second.mpp:0:0:0:0\r\ncoins:500\r\ncBike:0\r\n");
    std::string flipped = good;
    // Flipping one bit of byte 3 damages the decrypted text, so it no longer reads as a save.
    flipped[3] = static_cast<char>(flipped[3] ^ 0x08);
    const std::vector<uint8_t> noise = test::randomBytes(300, 17);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"one flipped bit in byte 3", flipped},
        {"300 random bytes", std::string(noise.begin(), noise.end())},
        {"too short to decrypt", "twelve bytes"},
        {"new structure, no line of a save", encrypted("build:4\r\nnothing:here\r\n")},
        {"no build line", encrypted("track:" + std::string(firstTrackName) + ":0:1:0:0\r\n")},
        {"UTF-16 text, no save keys", encrypted(utf16le("hello:world\r\ntrack:x.mpp:0:0:0:0\r\n"))},
        {"UTF-16 save keys, control bytes", encrypted(utf16le("track:x.mpp:0:0:0:0\x01\r\n"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder and platform state, so a kept copy from one case cannot
        // push the next case onto a numbered name.
        test::TempWorkDir folder;
        test::resetPlatform();
        forgetCareer();
        test::writeFile(saveFileName, c.bytes);
        // None of these cases converts or restarts: there is no message box and no exec, and the
        // file is copied to the kept name while the save itself stays as it was.
        EXPECT_EQ(loadGame(), SaveLoad::NothingLoaded);
        EXPECT_TRUE(headless::eventsOf("msgbox").empty());
        EXPECT_TRUE(headless::eventsOf("exec").empty());
        EXPECT_TRUE(unreadableSave().found);
        EXPECT_EQ(unreadableSave().keptAs, keptName);
        EXPECT_EQ(test::readFile(keptName), c.bytes);
        EXPECT_EQ(test::readFile(saveFileName), c.bytes) << "untouched until the new career is saved";

        forgetCareer();
        addTrack(firstTrackName, 0, 0, 0);
        // Saving a new career over the unreadable file must leave the kept copy intact.
        saveGame();
        EXPECT_EQ(savedText().substr(0, 9), "build:4\r\n");
        EXPECT_EQ(test::readFile(keptName), c.bytes);
    }

    // An older kept copy is never overwritten: the next one is numbered.
    test::writeFile(keptName, "older");
    test::writeFile(keptName + ".2", "older still");
    test::writeFile(saveFileName, flipped);
    EXPECT_EQ(loadGame(), SaveLoad::NothingLoaded);
    EXPECT_EQ(unreadableSave().keptAs, keptName + ".3");
    EXPECT_EQ(test::readFile(keptName + ".3"), flipped);
    EXPECT_EQ(test::readFile(keptName), "older");

    // A good save reports nothing.
    addTrack(firstTrackName, 0, 0, 0);
    saveGame();
    forgetCareer();
    EXPECT_EQ(loadGame(), SaveLoad::Loaded);
    // A load that succeeds reports no unreadable save.
    EXPECT_FALSE(unreadableSave().found);
}

// The converted save cannot be written (here its temporary file is taken by
// a folder): the error box shows once, the game does not start again, the old
// file stays, and the career read from it is played.
TEST_F(SaveFileTest, AConversionThatCannotBeWrittenShowsTheErrorOnceAndGoesOn) {
    const std::string old = encrypted(utf16le("track:Old Road.mpp:0:2:1:5000\r\ncoins:4321\r\n"));
    test::writeFile(saveFileName, old);
    std::filesystem::create_directory(std::string(saveFileName) + ".tmp");
    std::string error;
    // The 7100 ms wait lets the failing write reach its error box before Return closes it.
    ASSERT_TRUE(headless::loadScript("wait 7100\npress Return\nwait 100\n", error));
    EXPECT_EQ(loadGame(), SaveLoad::Loaded);
    ASSERT_EQ(headless::eventsOf("msgbox").size(), 1u);
    EXPECT_EQ(headless::eventsOf("msgbox")[0].get("title"), "error");
    EXPECT_TRUE(headless::eventsOf("exec").empty());
    // The old bytes are also copied to keptName, but this is not reported as an unreadable save,
    // and the career read from them is played.
    EXPECT_EQ(test::readFile(saveFileName), old);
    EXPECT_EQ(test::readFile(keptName), old);
    EXPECT_FALSE(unreadableSave().found);
    ASSERT_EQ(trackList.size(), 1u);
    EXPECT_EQ(trackList[0].name, "Old Road.mpp");
    EXPECT_EQ(career.money, 4321);

    // Once the folder can be written the first save finishes the change.
    std::filesystem::remove(std::string(saveFileName) + ".tmp");
    saveGame();
    forgetCareer();
    EXPECT_EQ(loadGame(), SaveLoad::Loaded);
    // clears 2 comes from the old track line, now written in the new format.
    EXPECT_EQ(trackList[0].clears, 2);
}

TEST_F(SaveFileTest, ACloseRequestDuringTheConversionLeavesTheOldSaveByteForByte) {
    const std::string old = encrypted(utf16le("track:Old Road.mpp:0:2:1:5000\r\ncoins:4321\r\n"));
    test::writeFile(saveFileName, old);
    // The close request is answered by the event pass before the converted
    // file is opened; the quit that follows must not save a career not yet read.
    std::string error;
    ASSERT_TRUE(headless::loadScript("close\nwait 10000\n", error));
    // With quitGame as the close handler, the scripted close ends the program, and the test sees
    // this as ProgramEnded.
    setCloseHandler(quitGame);
    EXPECT_THROW(loadGame(), headless::ProgramEnded);
    EXPECT_EQ(test::readFile(saveFileName), old);
}

// Through a chain of links into another folder: the links stay links and the
// file they end at gets the save, its temporary file beside it.
TEST_F(SaveFileTest, ASaveThatIsALinkIsWrittenToItsTarget) {
    std::filesystem::create_directory("elsewhere");
    test::writeFile("elsewhere/career.dat", "");
    // A relative link target resolves from the link's own folder: elsewhere/link points to
    // elsewhere/career.dat, and the save name points to elsewhere/link.
    std::filesystem::create_symlink("career.dat", "elsewhere/link");
    std::filesystem::create_symlink("elsewhere/link", saveFileName);
    addTrack(firstTrackName, 0, 0, 0);
    career.money = 77;
    saveGame();
    EXPECT_TRUE(std::filesystem::is_symlink(saveFileName));
    EXPECT_TRUE(std::filesystem::is_symlink("elsewhere/link"));
    Blob block = readFileBlob("elsewhere/career.dat");
    ASSERT_TRUE(decryptBlob(block, dataKey()));
    EXPECT_EQ(std::string(block.begin(), block.begin() + 9), "build:4\r\n");
    forgetCareer();
    EXPECT_EQ(loadGame(), SaveLoad::Loaded);
    EXPECT_EQ(career.money, 77);
    // No temporary file is left beside either the target or the link after the save.
    EXPECT_FALSE(std::filesystem::exists("elsewhere/career.dat.tmp"));
    EXPECT_FALSE(std::filesystem::exists(std::string(saveFileName) + ".tmp"));
}

TEST_F(SaveFileTest, KeepsAnUnreadableSaveBesideTheFirstNewOne) {
    test::writeFile(saveFileName, "twelve bytes");
    // The copy under .unreadable is made during the load and must survive the first new save.
    EXPECT_EQ(loadGame(), SaveLoad::NothingLoaded);
    addTrack(firstTrackName, 0, 0, 0);
    saveGame();
    EXPECT_EQ(test::readFile(std::string(saveFileName) + ".unreadable"), "twelve bytes");
    EXPECT_EQ(savedText().substr(0, 9), "build:4\r\n");
}

TEST_F(SaveFileTest, ReportsASaveThatCannotBeWrittenAfterSevenSeconds) {
    // A folder at the temporary name makes every write attempt fail.
    std::filesystem::create_directory(std::string(saveFileName) + ".tmp");
    addTrack(firstTrackName, 0, 0, 0);
    const int32_t start = headless::clock();
    std::string error;
    ASSERT_TRUE(headless::loadScript("wait 7100\npress Return\nwait 100\n", error));
    saveGame();
    // The headless clock shows the report comes only after at least 7000 ms of retrying, and the
    // script's 7100 ms wait covers that before Return closes the box.
    EXPECT_GE(headless::clock() - start, 7000);
    ASSERT_EQ(headless::eventsOf("msgbox").size(), 1u);
    EXPECT_EQ(headless::eventsOf("msgbox")[0].get("text"),
              "Couldn't write save data, protected folder? If this error persists, please delete save data manually "
              "and race again.");
}

// A save interrupted at any moment leaves the complete old save or the complete new one.
TEST_F(SaveFileTest, SurvivesBeingKilledWhileSaving) {
    addTrack(firstTrackName, 0, 0, 0);
    career.money = 1;
    saveGame();
    // The first lambda saves without end, and the second checks after each kill that the file
    // still decrypts to a complete save.
    test::killRepeatedly(
        500, 3000, 7,
        [] {
            for (int32_t i = 2;; ++i) {
                career.money = i;
                // i % 7 varies the number of stories from 0 to 6, so the size of the save changes
                // from one write to the next.
                trackList[0].storiesHeard.assign(static_cast<size_t>(i % 7), "story");
                saveGame();
            }
        },
        [](int kill) {
            const std::string text = savedText();
            ASSERT_EQ(text.substr(0, 9), "build:4\r\n") << "after kill " << kill;
            // The current bike line comes last and holds id 0 here because no bike was bought, so
            // finding it shows the file was not cut short.
            ASSERT_NE(text.find("\r\ncBike:0\r\n"), std::string::npos) << "after kill " << kill;
        });
}

}  // namespace
}  // namespace tarvex

// Packing the track folder into map.dat.
#include <gtest/gtest.h>

#include "audio/pack.h"
#include "core/blob.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "support/test_support.h"
#include "tracks/track_pack.h"
#include "ui/screens.h"

namespace tarvex::test {
namespace {

// name → decrypted contents of every entry, in file order.
std::vector<std::pair<std::string, std::string>> entriesOf(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> out;
    PackReader pack;
    if (!openPack(path, pack)) return out;
    PackEntry entry;
    while (nextEntry(pack, entry)) {
        std::vector<uint8_t> bytes;
        unpackEntry(pack, entry, bytes);
        decryptBlob(bytes, dataKey());
        out.emplace_back(entry.name, std::string(bytes.begin(), bytes.end()));
    }
    closePack(pack);
    return out;
}

struct TrackPackTest : ::testing::Test {
    TempWorkDir dir;
    const std::string first = "Alpha Run\r\nlength 300\r\nreward 10\r\n";
    const std::string second = "Beta Hill\r\nlength 500\r\n";
    void SetUp() override {
        resetPlatform();
        std::filesystem::create_directory("maps");
        writeFile("maps/Beta Hill.MPP", second);
        writeFile("maps/Alpha Run.mpp", first);
        writeFile("maps/tiny.mpp", "0123456789");            // under 17 bytes: skipped
        writeFile("maps/notes.txt", "not a track at all, just notes");  // not a track file
        std::filesystem::create_directory("maps/folder.mpp");            // a folder is no track
    }
};

TEST_F(TrackPackTest, PacksEachTrackFileEncryptedUnderItsFileName) {
    EXPECT_EQ(packTrackFolder("maps", "map.dat"), 2);
    auto entries = entriesOf("map.dat");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], std::make_pair(std::string("Alpha Run.mpp"), first));
    EXPECT_EQ(entries[1], std::make_pair(std::string("Beta Hill.MPP"), second));
    // Stored encrypted: the plain text does not appear in the pack.
    EXPECT_EQ(readFile("map.dat").find("length 300"), std::string::npos);
    // Packing again rebuilds the same pack from scratch.
    const std::string once = readFile("map.dat");
    EXPECT_EQ(packTrackFolder("maps", "map.dat"), 2);
    EXPECT_EQ(readFile("map.dat"), once);
}

TEST_F(TrackPackTest, AMissingFolderGivesAnEmptyPack) {
    EXPECT_EQ(packTrackFolder("no such folder", "map.dat"), 0);
    EXPECT_TRUE(std::filesystem::exists("map.dat"));
    EXPECT_TRUE(entriesOf("map.dat").empty());
}

TEST_F(TrackPackTest, APackThatCannotBeWrittenIsReportedAsSuch) {
    EXPECT_EQ(packTrackFolder("maps", "no such folder/map.dat"), -1);
}

TEST_F(TrackPackTest, TheMenuCommandReportsTheCountOrTheFailure) {
    std::string error;
    // Each time: yes to packing without the career's first track, then the dialog closed.
    const std::string packAnyway = "wait 500\npress Down\nwait 100\npress Return\nwait 500\npress Return\n";
    ASSERT_TRUE(headless::loadScript(packAnyway + packAnyway + "wait 500\n", error)) << error;
    EXPECT_EQ(packTracks().kind, ScreenKind::MainMenu);
    EXPECT_EQ(entriesOf("map.dat").size(), 2u);
    std::filesystem::remove("map.dat");
    std::filesystem::create_directory("map.dat");  // now it cannot be created
    EXPECT_EQ(packTracks().kind, ScreenKind::MainMenu);
    const auto spoken = headless::spoken();
    std::string all;
    for (const auto& s : spoken) all += s + "\n";
    EXPECT_NE(all.find("2 maps were packed."), std::string::npos) << all;
    EXPECT_NE(all.find("Pack without it?"), std::string::npos) << all;
    EXPECT_NE(all.find("No maps were packed."), std::string::npos) << all;
}

}  // namespace
}  // namespace tarvex::test

// The pack tool seen from outside: its command line, files and exit status.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "audio/pack.h"
#include "core/blob.h"
#include "support/test_support.h"

namespace tarvex {
namespace {

// The outcome of one tool run: its exit status, plus standard output and standard error as read
// back from files.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

ToolRun tool(const std::string& args) {
    // The built tool runs through the shell with both output streams redirected into the current
    // directory, which the fixture has made a fresh temporary one.
    const std::string command = std::string(TARVEX_BINARY_DIR "/tarvex-pack ") + args + " >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    // WIFEXITED and WEXITSTATUS unpack std::system's wait status. A run that did not exit
    // normally, for example one killed by a signal, is reported as -1.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::readFile("out.txt"), test::readFile("err.txt")};
}

std::string asText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class PackTool : public ::testing::Test {
protected:
    // This member is constructed before SetUp runs, so the input files below land in the temporary
    // directory.
    test::TempWorkDir dir;
    // Random bytes for one input and 5004 highly repetitive bytes for the other. The "too small"
    // text is shorter than the 16 bytes that encrypt demands, and create skips it with a warning.
    const std::string crash = asText(test::randomBytes(3000, 1));
    const std::string track = std::string(5000, 'r') + "amp\n";

    void SetUp() override {
        std::filesystem::create_directory("in");
        test::writeFile("in/Crash.flac", crash);
        test::writeFile("in/track.mpp", track);
        test::writeFile("in/tiny.txt", "too small");
    }
};

TEST_F(PackTool, CreateListExtract) {
    // Skipping tiny.txt is only a warning, so create still exits 0.
    ToolRun run = tool("create p.dat --level 2 in/Crash.flac in/tiny.txt in/track.mpp");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("tiny.txt"), std::string::npos) << "a warning names the skipped file";

    run = tool("list p.dat");
    ASSERT_EQ(run.status, 0) << run.err;
    // Encrypted bytes do not compress: both entries are stored raw.
    EXPECT_EQ(run.out, "Crash.flac\t3000\t3000\ntrack.mpp\t5004\t5004\n");

    // Entry names on the command line match regardless of case. The extracted file holds the
    // decrypted content.
    ASSERT_EQ(tool("extract p.dat crash.FLAC got.flac").status, 0);
    EXPECT_EQ(test::readFile("got.flac"), crash);
    ASSERT_EQ(tool("extract p.dat TRACK.mpp got.mpp").status, 0);
    EXPECT_EQ(test::readFile("got.mpp"), track);

    // --raw: the entry as the game stores it, the encrypted file.
    ASSERT_EQ(tool("extract p.dat track.mpp raw.bin --raw").status, 0);
    // --raw must yield exactly what encryptBlob produces from the original bytes with the default
    // key.
    std::vector<uint8_t> expected(track.begin(), track.end());
    ASSERT_TRUE(encryptBlob(expected));
    EXPECT_EQ(test::readFile("raw.bin"), asText(expected));

    // The pack reads back through the game's own reader, with the game's key.
    PackReader pack;
    ASSERT_TRUE(openPack("p.dat", pack));
    PackEntry entry;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(findEntry(pack, "track.mpp", entry));
    ASSERT_TRUE(unpackEntry(pack, entry, bytes));
    // With no --key or --iv given, the tool encrypts with the same key that dataKey() returns to
    // the game.
    ASSERT_TRUE(decryptBlob(bytes, dataKey()));
    EXPECT_EQ(asText(bytes), track);
    closePack(pack);
}

TEST_F(PackTool, CipherWithGivenKeyMaterial) {
    // The first 17 bytes of RFC 3962's example under its key and a zero vector.
    test::writeFile("plain.bin", "I would like the ");
    // --key and --iv replace the built-in key material for encrypt, decrypt, create and extract
    // alike. A pack made with them reads back only when the same flags are given.
    const std::string keys = " --key 636869636b656e207465726979616b69 --iv 00000000000000000000000000000000";
    ASSERT_EQ(tool("encrypt plain.bin cipher.bin" + keys).status, 0);
    const std::string expected("\xc6\x35\x35\x68\xf2\xbf\x8c\xb4\xd8\xa5\x80\x36\x2d\xa7\xff\x7f\x97", 17);
    // The ciphertext has the same 17-byte length as the plaintext, so no padding up to a block
    // multiple is added.
    EXPECT_EQ(test::readFile("cipher.bin"), expected);
    ASSERT_EQ(tool("decrypt cipher.bin back.bin" + keys).status, 0);
    EXPECT_EQ(test::readFile("back.bin"), "I would like the ");

    ASSERT_EQ(tool("create k.dat in/track.mpp" + keys).status, 0);
    ASSERT_EQ(tool("extract k.dat track.mpp got.mpp" + keys).status, 0);
    EXPECT_EQ(test::readFile("got.mpp"), track);
}

TEST_F(PackTool, FailuresAndUsage) {
    ASSERT_EQ(tool("create p.dat in/track.mpp").status, 0);
    test::writeFile("notpack.dat", "RIFF and then some bytes");
    struct Case {
        const char* args;
        int status;
        const char* says;  // part of the one line on standard error
    };
    // Exit status 1 means a failure while running: a missing or unreadable file, a missing entry,
    // an unwritable output or an input too short. Exit status 2 means the command line itself is
    // wrong. Either way the message goes to standard error.
    const Case cases[] = {
        {"list missing.dat", 1, "missing.dat"},
        {"list notpack.dat", 1, "not a pack"},
        {"extract p.dat nothing.flac out.bin", 1, "nothing.flac"},
        {"encrypt in/tiny.txt out.bin", 1, "16 bytes"},
        {"decrypt in/none.bin out.bin", 1, "in/none.bin"},
        {"extract p.dat track.mpp no/such/folder/out.bin", 1, "no/such/folder/out.bin"},
        {"", 2, "usage"},
        {"shuffle p.dat", 2, "unknown command"},
        {"list", 2, "usage"},
        {"list p.dat --key 1234", 2, "--key"},
        {"create q.dat --level many in/track.mpp", 2, "--level"},
        {"list p.dat --raw", 2, "usage"},
        {"encrypt a", 2, "usage"},
        {"tracks maps", 2, "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = tool(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

TEST_F(PackTool, FailedCreateLeavesNoPackBehind) {
    // A missing input fails the whole pack: no new pack, the old one untouched.
    ToolRun run = tool("create new.dat in/track.mpp in/missing.flac");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("in/missing.flac"), std::string::npos);
    // A pack made successfully before the failing create is rewritten next.
    ASSERT_EQ(tool("create old.dat in/track.mpp").status, 0);
    const std::string before = test::readFile("old.dat");
    EXPECT_EQ(tool("create old.dat in/Crash.flac in/missing.flac").status, 1);
    EXPECT_EQ(test::readFile("old.dat"), before);
    // Only the test's own files remain. A failed create leaves neither new.dat nor any temporary
    // file behind.
    std::vector<std::string> left;
    for (const auto& item : std::filesystem::directory_iterator(".")) left.push_back(item.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"err.txt", "in", "old.dat", "out.txt"}));
}

}  // namespace
}  // namespace tarvex

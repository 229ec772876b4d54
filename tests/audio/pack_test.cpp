/*
 * Tests the pack format end to end. Packs are built through the writer (createPack, appendEntry,
 * closePackWriter) or assembled by hand from le, entryBytes and streamBytes, then read back
 * through openPack, nextEntry or findEntry, and unpackEntry. readAll walks every entry and records
 * '?' for any entry that fails to unpack, so a test can tell entries the walk found from entries
 * that decoded. The cases cover both header layouts, raw and compressed storage, case-insensitive
 * lookup, malformed and truncated files, and failing writes.
 */
#include "audio/pack.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/test_support.h"

namespace tarvex {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low `bytes` bytes of v, least significant first: le(0x0102, 2) gives "\x02\x01".
// Every caller here passes 2, 4 or 8.
std::string le(uint64_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    return out;
}

// One entry as the file holds it, for packs built by hand.
std::string entryBytes(const std::string& name, uint64_t unpacked, const std::string& data, bool oldLayout = false) {
    // The fields are unpacked size (8 bytes), stored size (8) and name length (2), followed by the
    // name and the data. With oldLayout, six filler bytes sit between the length and the name, and
    // the reader must skip them for "1zlp" packs.
    std::string header = le(unpacked, 8) + le(data.size(), 8) + le(name.size(), 2);
    if (oldLayout) header += "\x01\x02\x03\x04\x05\x06";
    return header + name + data;
}

// A compressed stream: "1zlb", reserved, unpacked size, block size, blocks.
std::string streamBytes(uint64_t unpacked, uint64_t blockSize, const std::string& blocks) {
    // The unpacked size sits at offset 8 and the block size at offset 16 of the stream, which is
    // why the writer test reads dataOffset + 16.
    return std::string("1zlb") + le(0, 4) + le(unpacked, 8) + le(blockSize, 8) + blocks;
}
// A 12-byte block: "abcd" and a match of 8 at distance 4.
const std::string abcdBlock("a\x00\x1C" "bcd\x03", 7);
// A 5-byte block of literals: 'x', a tag word, four literals.
const std::string xyzzyBlock("x\x00\x00" "yzzy", 7);

// A seeded generator gives the same repetitive text on every run, so compression has repeats to
// find. Output stops at exactly `size` bytes, even in the middle of a word.
Bytes textSample(size_t size, unsigned seed) {
    static const char* words[] = {"gear ", "jump ", "crash ", "tyre ", "fuel\n", "sky "};
    std::mt19937 engine(seed);
    Bytes out;
    while (out.size() < size) {
        for (const char* w = words[engine() % 6]; *w && out.size() < size; ++w) out.push_back(static_cast<uint8_t>(*w));
    }
    return out;
}

std::vector<std::pair<PackEntry, Bytes>> readAll(const std::string& path) {
    std::vector<std::pair<PackEntry, Bytes>> all;
    PackReader pack;
    if (!openPack(path, pack)) return all;
    PackEntry entry;
    while (nextEntry(pack, entry)) {
        // The reader's position is saved before unpacking and put back afterwards, so whatever
        // unpackEntry does to it, the walk resumes at the entry after this one.
        const uint64_t next = pack.nextOffset;
        Bytes data;
        // '?' marks an entry that was found but did not unpack. The broken-pack test expects
        // exactly this value for every entry.
        if (!unpackEntry(pack, entry, data)) data = {'?'};
        all.push_back({entry, data});
        pack.nextOffset = next;
    }
    closePack(pack);
    return all;
}

TEST(PackWriter, EntriesReadBackInOrderAtEveryLevel) {
    test::TempWorkDir dir;
    struct Item {
        std::string name;
        Bytes data;
        int level;
        bool compressed;
    };
    std::vector<Item> items;
    // Two full blocks and a short one at each level.
    for (int level : {0, 1, 3, 9}) {
        // Two block sizes plus 100 gives two full blocks and a short last one at each level. The
        // level doubles as the seed.
        items.push_back({"text" + std::to_string(level) + ".flac", textSample(2 * blockSizeForLevel(level) + 100, level), level, true});
    }
    // Random bytes do not compress, so the writer is expected to store this entry raw, with a
    // stored size not below its data size.
    items.push_back({"noise.ogg", test::randomBytes(5000, 1), 0, false});
    items.push_back({"empty.wav", {}, 0, false});
    items.push_back({"tiny", {'x', 'x', 'x', 'x', 'x', 'x'}, 0, false});  // a stream header alone is larger

    PackWriter writer;
    ASSERT_TRUE(createPack("p.dat", writer));
    for (const Item& item : items) ASSERT_TRUE(appendEntry(writer, item.name, item.data.data(), item.data.size(), item.level));
    ASSERT_TRUE(closePackWriter(writer));
    // A pack from the writer always starts with the current layout's magic.
    EXPECT_EQ(test::readFile("p.dat").substr(0, 4), "2zlp");

    const auto all = readAll("p.dat");
    ASSERT_EQ(all.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].name);
        EXPECT_EQ(all[i].first.name, items[i].name);
        EXPECT_EQ(all[i].first.unpackedSize, items[i].data.size());
        // The stored size is smaller than the data exactly when the writer chose compression.
        EXPECT_EQ(all[i].first.storedSize < items[i].data.size(), items[i].compressed);
        EXPECT_EQ(all[i].second, items[i].data);
    }
    // The stream header records the level's block size.
    const std::string file = test::readFile("p.dat");
    // all[2] is the level-3 item. Skipping 16 bytes of its stream (magic, reserved, unpacked size)
    // lands on the block size, which must be 98304 for level 3.
    const PackEntry& level3 = all[2].first;
    EXPECT_EQ(file.substr(level3.dataOffset + 16, 8), le(98304, 8));
}

TEST(PackReader, FirstMatchIgnoringCaseInFileOrder) {
    test::TempWorkDir dir;
    // Three entries, two of which differ only in case, and the differing one comes first.
    test::writeFile("p.dat", "2zlp" + entryBytes("boom.flac", 3, "one") + entryBytes("Crash.FLAC", 3, "two") +
                                 entryBytes("crash.flac", 5, "three"));
    PackReader pack;
    ASSERT_TRUE(openPack("p.dat", pack));
    PackEntry entry;
    Bytes data;
    // The lookup ignores case and takes the first match in file order, so "Crash.FLAC" wins over
    // the later "crash.flac".
    ASSERT_TRUE(findEntry(pack, "CRASH.flac", entry));
    EXPECT_EQ(entry.name, "Crash.FLAC");
    ASSERT_TRUE(unpackEntry(pack, entry, data));
    EXPECT_EQ(data, (Bytes{'t', 'w', 'o'}));
    EXPECT_TRUE(findEntry(pack, "boom.flac", entry)) << "a later search walks from the start again";
    // A name that is only a prefix of an entry name does not match.
    EXPECT_FALSE(findEntry(pack, "crash.fla", entry));
    closePack(pack);
}

TEST(PackReader, BothLayoutsRawAndCompressed) {
    test::TempWorkDir dir;
    // This starts with the stream magic, but its stored size equals its unpacked size. The reader
    // must therefore return it raw rather than parse it as a stream, so the choice rests on the
    // sizes, not the content.
    const std::string lookalike = "1zlb and then plain bytes";  // stored = unpacked: raw
    for (bool oldLayout : {false, true}) {
        SCOPED_TRACE(oldLayout ? "1zlp" : "2zlp");
        test::writeFile("p.dat", std::string(oldLayout ? "1zlp" : "2zlp") +
                                     entryBytes("raw.bin", lookalike.size(), lookalike, oldLayout) +
                                     entryBytes("packed.bin", 29, streamBytes(29, 12, abcdBlock + abcdBlock + xyzzyBlock), oldLayout));
        const auto all = readAll("p.dat");
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(std::string(all[0].second.begin(), all[0].second.end()), lookalike);
        // Two blocks of 12 and a short one of 5.
        EXPECT_EQ(all[1].first.name, "packed.bin");
        EXPECT_EQ(std::string(all[1].second.begin(), all[1].second.end()), "abcdabcdabcdabcdabcdabcdxyzzy");
    }
}

TEST(PackReader, BrokenPacksYieldNothingAndNeverOverrun) {
    test::TempWorkDir dir;
    struct Case {
        const char* name;
        std::string file;
        size_t entries;  // entries the walk finds; none of them unpacks
    };
    // A valid one-block stream, which the cases below damage one field at a time.
    const std::string good = streamBytes(12, 12, abcdBlock);
    const Case cases[] = {
        {"wrong magic", "3zlp" + entryBytes("a", 12, good), 0},
        {"empty file", "", 0},
        {"name length past the end", "2zlp" + le(3, 8) + le(3, 8) + le(500, 2) + "abc", 0},
        {"stored size past the end", "2zlp" + le(3, 8) + le(400, 8) + le(1, 2) + "a" + "abc", 1},
        {"blocks run past their data", "2zlp" + entryBytes("a", 12, good.substr(0, good.size() - 1)), 1},
        {"distance before the output", "2zlp" + entryBytes("a", 5, streamBytes(5, 5, std::string("a\x00\x80\x01", 4))), 1},
        {"wrong stream magic", "2zlp" + entryBytes("a", 12, "1zlc" + good.substr(4)), 1},
        {"stream size differs from entry", "2zlp" + entryBytes("a", 12, streamBytes(11, 12, abcdBlock)), 1},
        {"block size 0", "2zlp" + entryBytes("a", 12, streamBytes(12, 0, abcdBlock)), 1},
        {"unpacked size past the limit", "2zlp" + entryBytes("a", maxEntrySize + 1, streamBytes(maxEntrySize + 1, 1 << 20, abcdBlock)), 1},
        {"absurd unpacked size", "2zlp" + entryBytes("a", ~uint64_t{0}, streamBytes(~uint64_t{0}, 12, abcdBlock)), 1},
    };
    // Damage to an entry header ends the walk, so no entries are found. Damage inside the data
    // still yields the entry, but every unpack must fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile("p.dat", c.file);
        const auto all = readAll("p.dat");
        EXPECT_EQ(all.size(), c.entries);
        for (const auto& [entry, data] : all) EXPECT_EQ(data, Bytes{'?'});
    }
}

TEST(PackReader, EveryTruncationKeepsOnlyWholeEntries) {
    test::TempWorkDir dir;
    const Bytes text = textSample(20000, 5);
    PackWriter writer;
    ASSERT_TRUE(createPack("full.dat", writer));
    ASSERT_TRUE(appendEntry(writer, "one", text.data(), text.size(), 0));
    ASSERT_TRUE(appendEntry(writer, "two", text.data(), 300, 0));
    ASSERT_TRUE(closePackWriter(writer));
    const std::string full = test::readFile("full.dat");
    const auto whole = readAll("full.dat");
    ASSERT_EQ(whole.size(), 2u);
    // The first entry is complete only when the cut keeps every byte up to the end of its stored
    // data.
    const size_t firstEnd = whole[0].first.dataOffset + whole[0].first.storedSize;
    // Cuts advance one byte at a time within 64 bytes of either end and every 97 bytes in between.
    // This keeps header boundaries and the final bytes exhaustive without trying every offset.
    for (size_t cut = 0; cut < full.size(); cut += cut < 64 || full.size() - cut < 64 ? 1 : 97) {
        test::writeFile("cut.dat", full.substr(0, cut));
        const auto all = readAll("cut.dat");
        ASSERT_LE(all.size(), 2u);
        for (size_t i = 0; i < all.size(); ++i) {
            // The second entry can never be complete, because every cut is shorter than the full
            // file.
            const bool complete = i == 0 ? cut >= firstEnd : false;
            EXPECT_EQ(all[i].second == whole[i].second, complete) << "cut at " << cut << " entry " << i;
        }
    }
}

TEST(PackWriter, ShortWriteFailsTheAppend) {
    PackWriter writer;
    // Opening /dev/full succeeds, but every write to it fails for lack of space. The large append
    // must therefore report its short write.
    ASSERT_TRUE(createPack("/dev/full", writer));
    const Bytes noise = test::randomBytes(100000, 2);
    EXPECT_FALSE(appendEntry(writer, "noise", noise.data(), noise.size(), 0));
    // After one failed write, later appends and the close keep failing.
    EXPECT_FALSE(appendEntry(writer, "more", noise.data(), 100, 0));
    EXPECT_FALSE(closePackWriter(writer));
    EXPECT_FALSE(createPack("/no/such/folder/p.dat", writer));
}

}  // namespace
}  // namespace tarvex

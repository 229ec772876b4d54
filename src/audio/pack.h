#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tarvex {

// The pack container shared by sounds.dat and map.dat: a 4-byte magic ("2zlp",
// or the older "1zlp"), then entries back to back, each a header, a UTF-8 name
// and its data, raw or BriefLZ-compressed. No index: readers walk the entries.

struct PackEntry {
    std::string name;
    uint64_t unpackedSize = 0;
    uint64_t storedSize = 0;
    uint64_t dataOffset = 0;  // where the entry's data starts in the file
};

struct PackReader {
    std::FILE* file = nullptr;
    uint64_t fileSize = 0;
    int headerSize = 18;       // 18 for "2zlp", 24 for "1zlp"
    uint64_t nextOffset = 4;   // header of the next entry
};

// The largest entry the game reads or writes (its unpacked size). A header
// claiming more is broken: no sound file comes near it, and honouring it
// would allocate whatever a damaged file asks for.
constexpr uint64_t maxEntrySize = uint64_t{256} << 20;

// Opens a pack for reading; false (nothing open) when the file is missing or
// its magic is wrong.
bool openPack(const std::string& path, PackReader& pack);
// The same over a stream opened by the caller (a file or memory); the pack
// owns the stream from then on, also when the magic is wrong.
bool openPackStream(std::FILE* stream, PackReader& pack);
void closePack(PackReader& pack);

// Walks the entries in file order from the first: rewindPack, then nextEntry
// until it returns false (end of file or a header that cannot be read in full).
void rewindPack(PackReader& pack);
bool nextEntry(PackReader& pack, PackEntry& entry);

// The first entry whose name equals name ignoring ASCII case, walking from the
// start of the file.
bool findEntry(PackReader& pack, const std::string& name, PackEntry& entry);

// Unpacks an entry (raw copy or decompression) into out, sized to its unpacked
// size. False on any mismatch; out is then empty.
bool unpackEntry(PackReader& pack, const PackEntry& entry, std::vector<uint8_t>& out);

// Block sizes by compression level: 0 → 8192 … 7 → 786432, others 1048576.
uint64_t blockSizeForLevel(int level);

struct PackWriter {
    std::FILE* file = nullptr;
    std::string path;
    bool failed = false;
};

// Creates a new pack (replacing any file of that name) and writes its magic.
bool createPack(const std::string& path, PackWriter& pack);
// Appends one entry, compressed at the level when that makes it smaller
// (stream header included), raw otherwise. Names longer than 65535 bytes and
// entries larger than maxEntrySize are refused. Every append is flushed, so a
// write that does not complete fails the append that made it; after a failed
// write the pack refuses further appends and its close reports the failure.
bool appendEntry(PackWriter& pack, const std::string& name, const uint8_t* data, size_t size, int level);
// Closes the pack; false when any write failed.
bool closePackWriter(PackWriter& pack);

}  // namespace tarvex

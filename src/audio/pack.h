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

// Opens a pack for reading; false (nothing open) when the file is missing or
// its magic is wrong.
bool openPack(const std::string& path, PackReader& pack);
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
// Appends one entry, compressed at the level when that makes it smaller.
bool appendEntry(PackWriter& pack, const std::string& name, const uint8_t* data, size_t size, int level);
bool closePackWriter(PackWriter& pack);

}  // namespace tarvex

// The pack container: reading entries in file order, unpacking them, and the
// writer the pack tools use.
#include "audio/pack.h"

#include <cstring>

#include "audio/brieflz.h"
#include "core/text.h"

namespace tarvex {

namespace {

// The first four bytes of a pack; the old magic selects the padded 24-byte entry header.
constexpr uint8_t packMagic[4] = {'2', 'z', 'l', 'p'};
constexpr uint8_t oldPackMagic[4] = {'1', 'z', 'l', 'p'};
constexpr uint8_t streamMagic[4] = {'1', 'z', 'l', 'b'};
// 8 bytes unpacked size, 8 bytes stored size, 2 bytes name length, then the name.
constexpr int entryHeaderSize = 18;
constexpr int oldEntryHeaderSize = 24;  // the older layout pads its header with 6 unused bytes
constexpr size_t streamHeaderSize = 24;  // magic, 4 reserved, unpacked size, block size
// A compressed stream is never much larger than its content; this bounds what
// a damaged stored size can make us allocate.
constexpr uint64_t maxStreamSize = 2 * maxEntrySize;

// Little-endian: builds from the highest byte down.
uint64_t le64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

void putLe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool readAt(std::FILE* file, uint64_t offset, void* to, size_t bytes) {
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fread(to, 1, bytes, file) == bytes;
}

// Decodes a "1zlb" stream into out, which already has the entry's size.
bool decodeStream(const std::vector<uint8_t>& stream, std::vector<uint8_t>& out) {
    if (stream.size() < streamHeaderSize || std::memcmp(stream.data(), streamMagic, 4) != 0) return false;
    // The stream's unpacked size must match the entry's.
    if (le64(stream.data() + 8) != out.size()) return false;
    const uint64_t blockSize = le64(stream.data() + 16);
    // A zero block size would decode blocks of length 0 and never advance.
    if (blockSize == 0) return false;
    size_t at = streamHeaderSize;
    size_t produced = 0;
    while (produced < out.size()) {
        // Full blocks, then the remainder: 100000 bytes in 32768-byte blocks is three full blocks
        // and 1696 bytes.
        const size_t length = out.size() - produced < blockSize ? out.size() - produced : static_cast<size_t>(blockSize);
        const int64_t used = blzDecodeBlock(stream.data() + at, stream.size() - at, out.data() + produced, length);
        // A negative result is a failed block; otherwise it is the compressed bytes consumed.
        if (used < 0) return false;
        at += static_cast<size_t>(used);
        produced += length;
    }
    return true;
}

}  // namespace

bool openPackStream(std::FILE* stream, PackReader& pack) {
    // Reset first, so any failure leaves an empty reader.
    pack = PackReader{};
    if (!stream) return false;
    uint8_t magic[4];
    // The stream is closed on every failure; on success the reader owns it until closePack.
    if (std::fread(magic, 1, 4, stream) != 4 || fseeko(stream, 0, SEEK_END) != 0) {
        std::fclose(stream);
        return false;
    }
    const off_t size = ftello(stream);
    const bool current = std::memcmp(magic, packMagic, 4) == 0;
    const bool old = std::memcmp(magic, oldPackMagic, 4) == 0;
    if (size < 4 || (!current && !old)) {
        std::fclose(stream);
        return false;
    }
    pack.file = stream;
    pack.fileSize = static_cast<uint64_t>(size);
    // The header size follows from the magic.
    pack.headerSize = current ? entryHeaderSize : oldEntryHeaderSize;
    // Entries start just after the 4-byte magic.
    pack.nextOffset = 4;
    return true;
}

bool openPack(const std::string& path, PackReader& pack) { return openPackStream(std::fopen(path.c_str(), "rb"), pack); }

void closePack(PackReader& pack) {
    if (pack.file) std::fclose(pack.file);
    pack = PackReader{};
}

void rewindPack(PackReader& pack) { pack.nextOffset = 4; }

bool nextEntry(PackReader& pack, PackEntry& entry) {
    if (!pack.file) return false;
    const uint64_t at = pack.nextOffset;
    const uint64_t headerSize = static_cast<uint64_t>(pack.headerSize);
    // Checks are written as subtractions from fileSize so offsets cannot overflow.
    if (at > pack.fileSize || pack.fileSize - at < headerSize) return false;
    // Sized for the larger layout; the name length sits at bytes 16 and 17 in both.
    uint8_t header[oldEntryHeaderSize];
    if (!readAt(pack.file, at, header, pack.headerSize)) return false;
    const size_t nameLength = static_cast<size_t>(header[16]) | static_cast<size_t>(header[17]) << 8;
    const uint64_t nameAt = at + headerSize;
    // A name running past the end is a header that cannot be read in full.
    if (pack.fileSize - nameAt < nameLength) return false;
    entry.name.resize(nameLength);
    // The name is read from where readAt left the file, right after the header.
    if (nameLength > 0 && std::fread(entry.name.data(), 1, nameLength, pack.file) != nameLength) return false;
    entry.unpackedSize = le64(header);
    entry.storedSize = le64(header + 8);
    entry.dataOffset = nameAt + nameLength;
    // Data that runs past the end leaves nothing after it to walk; the entry
    // itself is still listed and fails when it is unpacked.
    const uint64_t room = pack.fileSize - entry.dataOffset;
    // A damaged stored size makes this the last entry the walk returns.
    pack.nextOffset = entry.storedSize > room ? pack.fileSize : entry.dataOffset + entry.storedSize;
    return true;
}

bool findEntry(PackReader& pack, const std::string& name, PackEntry& entry) {
    // Walks from the first entry, matching without case; the first of duplicate names wins.
    rewindPack(pack);
    PackEntry candidate;
    while (nextEntry(pack, candidate)) {
        if (equalsIgnoreCase(candidate.name, name)) {
            entry = std::move(candidate);
            return true;
        }
    }
    return false;
}

bool unpackEntry(PackReader& pack, const PackEntry& entry, std::vector<uint8_t>& out) {
    out.clear();
    // Oversized entries are refused before anything is allocated.
    if (!pack.file || entry.unpackedSize > maxEntrySize) return false;
    if (entry.dataOffset > pack.fileSize || entry.storedSize > pack.fileSize - entry.dataOffset) return false;
    // Equal sizes mark a raw entry, copied straight from the file.
    if (entry.storedSize == entry.unpackedSize) {
        out.resize(static_cast<size_t>(entry.unpackedSize));
        if (!out.empty() && !readAt(pack.file, entry.dataOffset, out.data(), out.size())) {
            out.clear();
            return false;
        }
        return true;
    }
    if (entry.storedSize > maxStreamSize) return false;
    std::vector<uint8_t> stream(static_cast<size_t>(entry.storedSize));
    if (!stream.empty() && !readAt(pack.file, entry.dataOffset, stream.data(), stream.size())) return false;
    out.resize(static_cast<size_t>(entry.unpackedSize));
    if (!decodeStream(stream, out)) {
        out.clear();
        return false;
    }
    return true;
}

uint64_t blockSizeForLevel(int level) {
    static const uint64_t sizes[] = {8192, 32768, 65536, 98304, 131072, 262144, 524288, 786432};
    // Levels 0 to 7 pick a block size; any other level gets 1 MiB.
    return level >= 0 && level <= 7 ? sizes[level] : 1048576;
}

bool createPack(const std::string& path, PackWriter& pack) {
    pack = PackWriter{};
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    pack.file = file;
    pack.path = path;
    if (std::fwrite(packMagic, 1, 4, file) != 4) pack.failed = true;
    return !pack.failed;
}

bool appendEntry(PackWriter& pack, const std::string& name, const uint8_t* data, size_t size, int level) {
    if (!pack.file || pack.failed) return false;
    // The name length must fit the header's 2 bytes.
    if (name.size() > 0xffff || size > maxEntrySize) return false;

    std::vector<uint8_t> stream;
    // Empty data builds no stream and is stored raw with both sizes 0.
    if (size > 0) {
        const uint64_t blockSize = blockSizeForLevel(level);
        stream.insert(stream.end(), streamMagic, streamMagic + 4);
        putLe(stream, 0, 4);
        putLe(stream, size, 8);
        putLe(stream, blockSize, 8);
        blzCompress(data, size, static_cast<size_t>(blockSize), stream);
    }
    // Stored raw unless compression wins outright: a stored size equal to the
    // unpacked size is what marks an entry as raw.
    const bool raw = stream.empty() || stream.size() >= size;
    // A 1000-byte entry whose stream, header included, comes to 1000 bytes or more is stored raw.
    const uint8_t* stored = raw ? data : stream.data();
    const size_t storedSize = raw ? size : stream.size();

    std::vector<uint8_t> header;
    putLe(header, size, 8);
    putLe(header, storedSize, 8);
    putLe(header, name.size(), 2);
    header.insert(header.end(), name.begin(), name.end());
    bool ok = std::fwrite(header.data(), 1, header.size(), pack.file) == header.size();
    if (ok && storedSize > 0) ok = std::fwrite(stored, 1, storedSize, pack.file) == storedSize;
    // Flushed after each entry, so its bytes leave the stdio buffer before returning.
    if (ok) ok = std::fflush(pack.file) == 0;
    // The failure sticks: later appends are refused and closing reports false.
    if (!ok) pack.failed = true;
    return ok;
}

bool closePackWriter(PackWriter& pack) {
    if (!pack.file) return false;
    // The file is closed even after a failed write; success needs both a clean close and no
    // earlier failure.
    const bool closed = std::fclose(pack.file) == 0;
    const bool ok = closed && !pack.failed;
    pack = PackWriter{};
    return ok;
}

}  // namespace tarvex

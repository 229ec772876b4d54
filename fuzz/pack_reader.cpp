// Fuzz target: any bytes as a pack file, as one BriefLZ block, and as data
// that must come back unchanged through the encoder and the decoder.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "audio/brieflz.h"
#include "audio/pack.h"

using namespace tarvex;

namespace {

void readAsPack(const uint8_t* data, size_t size) {
    if (size == 0) return;
    std::FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    PackReader pack;
    if (!openPackStream(stream, pack)) return;
    PackEntry entry;
    std::vector<uint8_t> out;
    for (int i = 0; i < 64 && nextEntry(pack, entry); ++i) {
        // Entries up to 1 MiB only: larger ones are legal but only slow the run.
        if (entry.unpackedSize > (uint64_t{1} << 20)) continue;
        const uint64_t next = pack.nextOffset;
        unpackEntry(pack, entry, out);
        pack.nextOffset = next;
    }
    if (findEntry(pack, "CRASH.FLAC", entry) && entry.unpackedSize <= (uint64_t{1} << 20)) unpackEntry(pack, entry, out);
    closePack(pack);
}

void decodeAsBlock(const uint8_t* data, size_t size) {
    if (size < 2) return;
    const size_t length = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8;
    std::vector<uint8_t> out(length);
    const int64_t used = blzDecodeBlock(data + 2, size - 2, out.data(), length);
    if (used > static_cast<int64_t>(size - 2)) std::abort();
}

void roundTrip(const uint8_t* data, size_t size) {
    const size_t blockSize = size > 0 ? 1 + data[0] % 64 : 1;
    std::vector<uint8_t> stream;
    blzCompress(data, size, blockSize, stream);
    std::vector<uint8_t> out(size);
    size_t at = 0;
    for (size_t done = 0; done < size; done += blockSize) {
        const size_t length = size - done < blockSize ? size - done : blockSize;
        const int64_t used = blzDecodeBlock(stream.data() + at, stream.size() - at, out.data() + done, length);
        if (used < 0) std::abort();
        at += static_cast<size_t>(used);
    }
    if (at != stream.size() || !std::equal(out.begin(), out.end(), data)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readAsPack(data, size);
    decodeAsBlock(data, size);
    roundTrip(data, size);
    return 0;
}

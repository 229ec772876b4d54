// Placeholder until the pack container lands.
#include "audio/pack.h"

namespace tarvex {

bool openPack(const std::string&, PackReader&) { return false; }
void closePack(PackReader& pack) { pack = PackReader{}; }
void rewindPack(PackReader& pack) { pack.nextOffset = 4; }
bool nextEntry(PackReader&, PackEntry&) { return false; }
bool findEntry(PackReader&, const std::string&, PackEntry&) { return false; }
bool unpackEntry(PackReader&, const PackEntry&, std::vector<uint8_t>& out) {
    out.clear();
    return false;
}
uint64_t blockSizeForLevel(int level) {
    static const uint64_t sizes[] = {8192, 32768, 65536, 98304, 131072, 262144, 524288, 786432};
    return level >= 0 && level <= 7 ? sizes[level] : 1048576;
}
bool createPack(const std::string&, PackWriter&) { return false; }
bool appendEntry(PackWriter&, const std::string&, const uint8_t*, size_t, int) { return false; }
bool closePackWriter(PackWriter&) { return false; }

}  // namespace tarvex

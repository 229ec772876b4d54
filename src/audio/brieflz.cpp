// BriefLZ blocks: the decoder every pack read goes through, and the encoder of
// the pack writer.
#include "audio/brieflz.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace tarvex {

namespace {

// A gamma code longer than this cannot describe a length or a distance inside
// an entry the reader accepts; stopping there keeps the arithmetic small.
constexpr uint64_t gammaLimit = uint64_t{1} << 40;

// Copies a match of n bytes from distance back. The source may overlap the
// bytes being written (a repeating pattern). Up to 15 bytes past the match
// may be written when slack says there is room for them in the output.
inline void copyMatch(uint8_t* dst, size_t distance, size_t n, size_t slack) {
    const uint8_t* from = dst - distance;
    if (distance >= 8 && slack >= n + 16) {
        // Each 8-byte step reads bytes at least 8 back, all written already.
        // Most matches are short: two steps without a loop cover them.
        std::memcpy(dst, from, 8);
        std::memcpy(dst + 8, from + 8, 8);
        for (size_t i = 16; i < n; i += 8) std::memcpy(dst + i, from + i, 8);
    } else if (distance == 1) {
        std::memset(dst, *from, n);
    } else if (distance >= n) {
        std::memcpy(dst, from, n);
    } else {
        for (size_t i = 0; i < n; ++i) dst[i] = from[i];
    }
}

// Gamma codes of up to four bit pairs read from the next 8 bits at once:
// value and bits used, or 0 bits when the code is longer.
struct GammaStep {
    uint8_t value;
    uint8_t bits;
};

constexpr std::array<GammaStep, 256> makeGammaTable() {
    std::array<GammaStep, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned v = 1;
        for (unsigned pair = 0; pair < 4; ++pair) {
            v = 2 * v + ((byte >> (7 - 2 * pair)) & 1);
            if (!((byte >> (6 - 2 * pair)) & 1)) {
                table[byte] = {static_cast<uint8_t>(v), static_cast<uint8_t>(2 * pair + 2)};
                break;
            }
        }
    }
    return table;
}

constexpr std::array<GammaStep, 256> gammaTable = makeGammaTable();

}  // namespace

int64_t blzDecodeBlock(const uint8_t* src, size_t srcSize, uint8_t* out, size_t outSize) {
    if (outSize == 0) return 0;
    if (srcSize == 0) return -1;
    const uint8_t* in = src;
    const uint8_t* const inEnd = src + srcSize;
    uint8_t* dst = out;
    uint8_t* const dstEnd = out + outSize;
    // The tag word sits in the top 16 bits, its next bit in bit 31; the bits
    // below bitsLeft are zero.
    uint32_t tag = 0;
    unsigned bitsLeft = 0;
    bool broken = false;

    // The next tag word is read only when a bit is needed and the last word
    // is used up; bytes that follow a word's 16th bit come before it.
    auto refill = [&]() -> bool {
        if (inEnd - in < 2) return false;
        tag = (static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8) << 16;
        in += 2;
        bitsLeft = 16;
        return true;
    };
    // A stream that ends early gives 0 bits from then on and marks itself
    // broken, which also ends any gamma code being read.
    auto bit = [&]() -> uint32_t {
        if (bitsLeft == 0 && !refill()) {
            broken = true;
            return 0;
        }
        const uint32_t b = tag >> 31;
        tag <<= 1;
        --bitsLeft;
        return b;
    };
    auto gamma = [&]() -> uint64_t {
        const GammaStep step = gammaTable[tag >> 24];
        if (step.bits != 0 && step.bits <= bitsLeft) {
            tag <<= step.bits;
            bitsLeft -= step.bits;
            return step.value;
        }
        uint64_t v = 1;
        do {
            v = 2 * v + bit();
        } while (bit() && v < gammaLimit);
        return v;
    };

    *dst++ = *in++;
    while (dst < dstEnd) {
        if (bitsLeft == 0 && !refill()) return -1;
        if (!(tag >> 31)) {
            // A run of 0 bits is a run of literals, all before the next word.
            size_t run = std::min<size_t>(static_cast<size_t>(std::countl_zero(tag)), bitsLeft);
            run = std::min(run, static_cast<size_t>(dstEnd - dst));
            if (static_cast<size_t>(inEnd - in) < run) return -1;
            if (inEnd - in >= 16 && dstEnd - dst >= 16) {
                // At most 16 literals: one fixed copy beats a call, and the
                // bytes past the run are overwritten by what follows.
                std::memcpy(dst, in, 16);
            } else {
                std::memcpy(dst, in, run);
            }
            dst += run;
            in += run;
            tag <<= run;
            bitsLeft -= static_cast<unsigned>(run);
            continue;
        }
        tag <<= 1;
        --bitsLeft;
        const uint64_t length = gamma() + 2;
        const uint64_t high = gamma() - 2;
        if (broken || in == inEnd || length >= gammaLimit || high >= gammaLimit) return -1;
        const uint64_t distance = (high << 8) + *in++ + 1;
        const size_t produced = static_cast<size_t>(dst - out);
        const size_t room = static_cast<size_t>(dstEnd - dst);
        if (distance > produced || length > room) return -1;
        copyMatch(dst, static_cast<size_t>(distance), static_cast<size_t>(length), room);
        dst += length;
    }
    return in - src;
}

namespace {

// The hash table grows with the block up to 2^16 entries; a small track file
// does not need (nor pay to clear) the table of a large sound.
constexpr int maxHashBits = 16;
constexpr int minHashBits = 8;
// The last bytes of a block are always literals: a match needs 4 bytes to hash.
constexpr size_t minMatch = 4;

uint32_t read32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint32_t hash4(const uint8_t* p, int bits) { return (read32(p) * 2654435761u) >> (32 - bits); }

struct BitWriter {
    std::vector<uint8_t>& out;
    size_t tagAt = 0;
    uint32_t tag = 0;
    int bitsLeft = 0;
    bool haveTag = false;

    // A tag word is reserved in the stream only when its first bit is written,
    // so the decoder, which reads a word only when it needs a bit, meets every
    // word where it was reserved and a block never ends in an unused word.
    void bit(int b) {
        if (bitsLeft == 0) {
            flushTag();
            tagAt = out.size();
            out.push_back(0);
            out.push_back(0);
            haveTag = true;
            bitsLeft = 16;
        }
        --bitsLeft;
        tag |= static_cast<uint32_t>(b) << bitsLeft;
    }
    void gamma(uint64_t v) {
        int top = 63;
        while (!(v >> top)) --top;
        for (int i = top - 1; i >= 0; --i) {
            bit(static_cast<int>(v >> i) & 1);
            bit(i > 0);
        }
    }
    void flushTag() {
        if (!haveTag) return;
        out[tagAt] = static_cast<uint8_t>(tag);
        out[tagAt + 1] = static_cast<uint8_t>(tag >> 8);
        tag = 0;
        haveTag = false;
    }
};

// Compresses data[start, end). The table maps a 4-byte hash to the last
// position + 1 (in the whole input) that had it; positions before start belong
// to an earlier block and are out of reach.
void compressBlock(const uint8_t* data, size_t start, size_t end, uint32_t* table, int hashBits, std::vector<uint8_t>& out) {
    if (start == end) return;
    BitWriter bits{out};
    out.push_back(data[start]);
    size_t i = start + 1;
    while (i < end) {
        if (i + minMatch <= end) {
            const uint32_t h = hash4(data + i, hashBits);
            const size_t candidate = table[h];
            table[h] = static_cast<uint32_t>(i + 1);
            if (candidate > start && read32(data + candidate - 1) == read32(data + i)) {
                const size_t from = candidate - 1;
                size_t length = minMatch;
                while (i + length < end && data[from + length] == data[i + length]) ++length;
                const size_t distance = i - from - 1;
                bits.bit(1);
                bits.gamma(length - 2);
                bits.gamma((distance >> 8) + 2);
                out.push_back(static_cast<uint8_t>(distance));
                for (size_t p = i + 1; p < i + length && p + minMatch <= end; ++p) table[hash4(data + p, hashBits)] = static_cast<uint32_t>(p + 1);
                i += length;
                continue;
            }
        }
        bits.bit(0);
        out.push_back(data[i]);
        ++i;
    }
    bits.flushTag();
}

}  // namespace

size_t blzBlockBound(size_t size) { return size + size / 8 + 16; }

void blzCompress(const uint8_t* data, size_t size, size_t blockSize, std::vector<uint8_t>& out) {
    if (blockSize == 0) return;
    const size_t largest = std::min(size, blockSize);
    int hashBits = minHashBits;
    while (hashBits < maxHashBits && (size_t{1} << hashBits) < largest) ++hashBits;
    std::vector<uint32_t> table(size_t{1} << hashBits);
    for (size_t start = 0; start < size; start += blockSize) {
        const size_t length = size - start < blockSize ? size - start : blockSize;
        out.reserve(out.size() + blzBlockBound(length));
        compressBlock(data, start, start + length, table.data(), hashBits, out);
    }
}

}  // namespace tarvex

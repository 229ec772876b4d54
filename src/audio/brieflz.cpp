// BriefLZ blocks: the decoder every pack read goes through, and the encoder of
// the pack writer.
#include "audio/brieflz.h"

#include <cstring>

namespace tarvex {

namespace {

// A gamma code longer than this cannot describe a length or a distance inside
// an entry the reader accepts; stopping there keeps the arithmetic small.
constexpr uint64_t gammaLimit = uint64_t{1} << 40;

struct BitReader {
    const uint8_t* in;
    const uint8_t* end;
    uint32_t tag = 0;
    int bitsLeft = 0;
    bool broken = false;

    // The next tag word is read only here, when a bit is needed and the last
    // word is used up; bytes that follow a word's 16th bit come before it.
    int bit() {
        if (bitsLeft == 0) {
            if (end - in < 2) {
                broken = true;
                return 0;
            }
            tag = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8;
            in += 2;
            bitsLeft = 16;
        }
        --bitsLeft;
        return static_cast<int>(tag >> bitsLeft) & 1;
    }

    uint64_t gamma() {
        uint64_t v = 1;
        do {
            v = 2 * v + static_cast<uint64_t>(bit());
            if (v >= gammaLimit) broken = true;
        } while (!broken && bit());
        return v;
    }
};

}  // namespace

int64_t blzDecodeBlock(const uint8_t* src, size_t srcSize, uint8_t* out, size_t outSize) {
    if (outSize == 0) return 0;
    if (srcSize == 0) return -1;
    BitReader bits{src, src + srcSize};
    uint8_t* dst = out;
    uint8_t* const dstEnd = out + outSize;
    *dst++ = *bits.in++;

    while (dst < dstEnd) {
        if (!bits.bit()) {
            if (bits.broken || bits.in == bits.end) return -1;
            *dst++ = *bits.in++;
            continue;
        }
        const uint64_t length = bits.gamma() + 2;
        const uint64_t high = bits.gamma() - 2;
        if (bits.broken || bits.in == bits.end) return -1;
        const uint64_t distance = (high << 8) + *bits.in++ + 1;
        if (distance > static_cast<uint64_t>(dst - out)) return -1;
        if (length > static_cast<uint64_t>(dstEnd - dst)) return -1;
        const uint8_t* from = dst - distance;
        const size_t n = static_cast<size_t>(length);
        if (distance >= n) {
            std::memcpy(dst, from, n);
        } else if (distance == 1) {
            std::memset(dst, *from, n);
        } else {
            // The source overlaps the bytes being written: a repeating pattern.
            for (size_t i = 0; i < n; ++i) dst[i] = from[i];
        }
        dst += n;
    }
    return bits.in - src;
}

namespace {

constexpr int hashBits = 16;
// The last bytes of a block are always literals: a match needs 4 bytes to hash.
constexpr size_t minMatch = 4;

uint32_t read32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint32_t hash4(const uint8_t* p) { return (read32(p) * 2654435761u) >> (32 - hashBits); }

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
void compressBlock(const uint8_t* data, size_t start, size_t end, uint32_t* table, std::vector<uint8_t>& out) {
    if (start == end) return;
    BitWriter bits{out};
    out.push_back(data[start]);
    size_t i = start + 1;
    while (i < end) {
        if (i + minMatch <= end) {
            const uint32_t h = hash4(data + i);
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
                for (size_t p = i + 1; p < i + length && p + minMatch <= end; ++p) table[hash4(data + p)] = static_cast<uint32_t>(p + 1);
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
    std::vector<uint32_t> table(size_t{1} << hashBits);
    for (size_t start = 0; start < size; start += blockSize) {
        const size_t length = size - start < blockSize ? size - start : blockSize;
        out.reserve(out.size() + blzBlockBound(length));
        compressBlock(data, start, start + length, table.data(), out);
    }
}

}  // namespace tarvex

#include "audio/brieflz.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tarvex {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string decode(const Bytes& stream, size_t length, int64_t& used) {
    std::string out(length, '\0');
    used = blzDecodeBlock(stream.data(), stream.size(), reinterpret_cast<uint8_t*>(out.data()), length);
    return out;
}

// Hand-built blocks. Tag words are little-endian and read most significant
// bit first; a word is read only when a bit is needed.
const std::string sixteen = "bcdefghijklmnopq";
// 'a', a word of 16 literal bits, the 16 literals (the 16th before the next
// word), then a word for the 17th literal.
const Bytes eighteenLiterals = [] {
    Bytes b = bytes("a");
    b.insert(b.end(), {0x00, 0x00});
    for (char c : sixteen) b.push_back(static_cast<uint8_t>(c));
    b.insert(b.end(), {0x00, 0x00, 'r'});
    return b;
}();
// "abcd", then a match of 8 at distance 4 (overlapping its own output):
// bits 000 1 | gamma 6 = 1 1 0 0 | gamma 2 = 0 0, then the low byte 3.
const Bytes overlappingMatch = {'a', 0x00, 0x1C, 'b', 'c', 'd', 0x03};
// 15 literals, then a match of 4 at distance 15 whose length code starts in
// bit 16 of the first word and ends in the second word: bits
// 0×14 1 0 | 0 0 0, and the low byte 14 after the second word.
const Bytes matchAcrossWords = [] {
    Bytes b = bytes("A");
    b.insert(b.end(), {0x02, 0x00});
    for (char c = 'B'; c <= 'O'; ++c) b.push_back(static_cast<uint8_t>(c));
    b.insert(b.end(), {0x00, 0x00, 0x0E});
    return b;
}();

TEST(BriefLzDecode, HandBuiltBlocks) {
    struct Case {
        const char* name;
        Bytes stream;
        size_t length;
        std::string expected;
    };
    const Case cases[] = {
        {"one literal, no tag word", bytes("z"), 1, "z"},
        {"17 literals end with the first word's 16th bit", Bytes(eighteenLiterals.begin(), eighteenLiterals.begin() + 19), 17,
         "a" + sixteen},
        {"a literal after bit 16 precedes the next word", eighteenLiterals, 18, "a" + sixteen + "r"},
        {"overlapping match", overlappingMatch, 12, "abcdabcdabcd"},
        {"match code across two words", matchAcrossWords, 19, "ABCDEFGHIJKLMNOABCD"},
        {"distance 1 repeats the last byte", {'a', 0x00, 0x80, 0x00}, 5, "aaaaa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t used = 0;
        EXPECT_EQ(decode(c.stream, c.length, used), c.expected);
        EXPECT_EQ(used, static_cast<int64_t>(c.stream.size()));
    }
}

TEST(BriefLzDecode, BrokenBlocksFail) {
    struct Case {
        const char* name;
        Bytes stream;
        size_t length;
    };
    const Case cases[] = {
        {"distance reaches before the output", {'a', 0x00, 0x80, 0x01}, 5},
        {"match runs past the expected length", overlappingMatch, 10},
        {"nothing to read", {}, 3},
        {"tag word cut in half", {'a', 0x00}, 2},
        {"gamma that never ends", [] {
             Bytes b(40, 0xFF);
             b[0] = 'a';
             return b;
         }(), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t used = 0;
        decode(c.stream, c.length, used);
        EXPECT_EQ(used, -1);
    }
    // Every cut of a good block fails rather than reading past its end.
    for (const Bytes* good : {&eighteenLiterals, &overlappingMatch, &matchAcrossWords}) {
        const size_t length = good == &eighteenLiterals ? 18 : good == &overlappingMatch ? 12 : 19;
        for (size_t cut = 0; cut < good->size(); ++cut) {
            int64_t used = 0;
            std::string out(length, '\0');
            used = blzDecodeBlock(good->data(), cut, reinterpret_cast<uint8_t*>(out.data()), length);
            EXPECT_EQ(used, -1) << "cut at " << cut;
        }
    }
}

TEST(BriefLzEncode, WritesNoUnusedTagWord) {
    // 17 bytes without repeats: one literal, one word of 16 bits, 16 literals.
    // A 17th bit would need a word that the decoder never reads.
    const Bytes data = bytes("a" + sixteen);
    Bytes stream;
    blzCompress(data.data(), data.size(), 8192, stream);
    EXPECT_EQ(stream, Bytes(eighteenLiterals.begin(), eighteenLiterals.begin() + 19));
}

Bytes sample(const std::string& kind, size_t size, unsigned seed) {
    std::mt19937 engine(seed);
    Bytes out(size);
    static const char* words[] = {"throttle ", "ramp ", "box ", "the ", "landing ", "brake, ", "engine\n"};
    size_t at = 0;
    while (at < size) {
        if (kind == "zeros") {
            out[at++] = 0;
        } else if (kind == "random") {
            out[at++] = static_cast<uint8_t>(engine());
        } else if (kind == "period3") {
            out[at] = static_cast<uint8_t>("xyz"[at % 3]);
            ++at;
        } else {
            for (const char* w = words[engine() % 7]; *w && at < size; ++w) out[at++] = static_cast<uint8_t>(*w);
            if (kind == "mixed" && engine() % 4 == 0 && at < size) out[at++] = static_cast<uint8_t>(engine());
        }
    }
    return out;
}

TEST(BriefLzEncode, BlocksDecodeBackToBack) {
    for (const std::string kind : {"zeros", "random", "period3", "text", "mixed"}) {
        for (size_t size : {1, 2, 3, 4, 5, 17, 100, 8191, 8192, 8193, 2 * 8192 + 100, 70000}) {
            for (size_t blockSize : {16, 8192, 65536}) {
                SCOPED_TRACE(kind + " size " + std::to_string(size) + " block " + std::to_string(blockSize));
                const Bytes data = sample(kind, size, static_cast<unsigned>(size));
                Bytes stream;
                blzCompress(data.data(), data.size(), blockSize, stream);
                Bytes out(size);
                size_t at = 0;
                for (size_t done = 0; done < size; done += blockSize) {
                    const size_t length = std::min(blockSize, size - done);
                    const int64_t used = blzDecodeBlock(stream.data() + at, stream.size() - at, out.data() + done, length);
                    ASSERT_GE(used, 0);
                    at += static_cast<size_t>(used);
                }
                EXPECT_EQ(at, stream.size()) << "each block ends at its last byte read";
                ASSERT_EQ(out, data);
                EXPECT_LE(stream.size(), blzBlockBound(size) * ((size + blockSize - 1) / blockSize));
                if (kind != "random" && size >= 8192 && blockSize >= 8192) {
                    EXPECT_LT(stream.size(), size / 3);
                }
            }
        }
    }
}

}  // namespace
}  // namespace tarvex

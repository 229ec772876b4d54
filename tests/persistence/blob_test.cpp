/*
 * Checks the blob cipher against published vectors, round trips and size limits, and checks that
 * readFileBlob returns a whole file or an empty blob. The cipher is AES in CBC mode that swaps the
 * last full block and the partial one when a blob is not block-aligned. Hex helpers turn vector
 * strings into Blob bytes and into the key and vector of a BlobKey. encryptBlob and decryptBlob
 * change the blob in place and return false when they refuse it.
 */
#include "core/blob.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "support/test_support.h"

namespace tarvex {
namespace {

Blob fromHex(const std::string& hex) {
    Blob out;
    // Reads two hex digits at a time; a trailing odd digit is dropped because the loop needs i + 1
    // inside the string.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

BlobKey keyFromHex(const std::string& key, const std::string& iv) {
    // Value-initialised, so bytes past the given hex stay zero; the hex must not be longer than
    // key or iv, since std::copy writes every byte it is given.
    BlobKey k{};
    const Blob kb = fromHex(key), ib = fromHex(iv);
    std::copy(kb.begin(), kb.end(), k.key);
    std::copy(ib.begin(), ib.end(), k.iv);
    return k;
}

const std::string zeroIv = "00000000000000000000000000000000";

TEST(BlobCipher, AesBlockMatchesFips197) {
    // With a zero vector the first CBC block is the bare AES block.
    const BlobKey key = keyFromHex("000102030405060708090a0b0c0d0e0f", zeroIv);
    // Two blocks are given because a 16-byte blob is refused, and only the first cipher block is
    // compared.
    Blob blob = fromHex("00112233445566778899aabbccddeeff" "00000000000000000000000000000000");
    ASSERT_TRUE(encryptBlob(blob, key));
    EXPECT_EQ(Blob(blob.begin(), blob.begin() + 16), fromHex("69c4e0d86a7b0430d8cdb78070b4c55a"));
}

// One named test vector with every field as hex; SCOPED_TRACE puts the name in failure output.
struct Vector {
    const char* name;
    std::string key, iv, plain, cipher;
};

// Block-aligned sizes are plain CBC (SP 800-38A F.2.1/F.2.2); other sizes swap
// the last full block and the partial one, which RFC 3962 shows for the sizes
// that are not multiples of 16. The 17- and 33-byte cases with a non-zero
// vector were worked out with the openssl command line (padded CBC, then the swap).
const std::string spKey = "2b7e151628aed2a6abf7158809cf4f3c";
const std::string spIv = "000102030405060708090a0b0c0d0e0f";
const std::string spPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const std::string rfcKey = "636869636b656e207465726979616b69";
const std::string rfcPlain = "4920776f756c64206c696b65207468652047656e6572616c20476175277320436869636b656e2c20706c656173652c";

// Plain and cipher text have the same length in each entry, since the cipher keeps the size: 32,
// 64, 17, 31, 47, 17 and 33 bytes, taken as prefixes of the shared plain texts.
const Vector vectors[] = {
    {"cbc 2 blocks", spKey, spIv, spPlain.substr(0, 64), "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
    {"cbc 4 blocks", spKey, spIv, spPlain,
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {"rfc 17", rfcKey, zeroIv, rfcPlain.substr(0, 34), "c6353568f2bf8cb4d8a580362da7ff7f97"},
    {"rfc 31", rfcKey, zeroIv, rfcPlain.substr(0, 62), "fc00783e0efdb2c1d445d4c8eff7ed2297687268d6ecccc0c07b25e25ecfe5"},
    {"rfc 47", rfcKey, zeroIv, rfcPlain.substr(0, 94),
     "97687268d6ecccc0c07b25e25ecfe584b3fffd940c16a18c1b5549d2f838029e39312523a78662d5be7fcbcc98ebf5"},
    {"17 with vector", spKey, spIv, spPlain.substr(0, 34), "b8d266c62a614f00d7c901dc791ecea976"},
    {"33 with vector", spKey, spIv, spPlain.substr(0, 66), "7649abac8119b246cee98e9b12e9197d3bdcc95ab108da144e7f2e5d2eee132550"},
};

// Each vector is encrypted and compared, then decrypted from that result, so both directions are
// tested on the same bytes.
TEST(BlobCipher, PublicVectorsBothWays) {
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.name);
        const BlobKey key = keyFromHex(v.key, v.iv);
        Blob blob = fromHex(v.plain);
        ASSERT_TRUE(encryptBlob(blob, key));
        EXPECT_EQ(blob, fromHex(v.cipher));
        ASSERT_TRUE(decryptBlob(blob, key));
        EXPECT_EQ(blob, fromHex(v.plain));
    }
}

// Sizes run from 17, the smallest accepted, to 300, covering every remainder modulo 16 many times;
// the size doubles as the random seed, so a failure repeats exactly.
TEST(BlobCipher, RoundTripsEverySizeFrom17) {
    for (size_t size = 17; size <= 300; ++size) {
        SCOPED_TRACE(size);
        const Blob plain = test::randomBytes(size, static_cast<unsigned>(size));
        Blob blob = plain;
        ASSERT_TRUE(encryptBlob(blob));
        ASSERT_EQ(blob.size(), size);
        EXPECT_NE(blob, plain);
        ASSERT_TRUE(decryptBlob(blob));
        EXPECT_EQ(blob, plain);
    }
}

// Encrypting with one key and decrypting with the other only gives back the plain text if both
// calls return the same key bytes.
TEST(BlobCipher, BothCopiesOfTheKeyAgree) {
    const Blob plain = test::randomBytes(100, 7);
    Blob blob = plain;
    ASSERT_TRUE(encryptBlob(blob, dataKey()));
    ASSERT_TRUE(decryptBlob(blob, soundPackKey()));
    EXPECT_EQ(blob, plain);
}

// Sizes 0 through 16, 16 included, are refused by both calls, and the blob is left unchanged.
TEST(BlobCipher, RefusesBlobsOf16BytesOrLessAndKeepsThem) {
    for (size_t size : {0, 1, 15, 16}) {
        SCOPED_TRACE(size);
        const Blob plain = test::randomBytes(size, 3);
        Blob blob = plain;
        EXPECT_FALSE(encryptBlob(blob));
        EXPECT_EQ(blob, plain);
        EXPECT_FALSE(decryptBlob(blob));
        EXPECT_EQ(blob, plain);
    }
}

// The data holds a zero byte and 0xff, so the read must be binary and must not stop at the zero. A
// missing file and a folder both give an empty blob, the same result as an empty file.
TEST(ReadFileBlob, WholeFileOrNothing) {
    test::TempWorkDir dir;
    test::writeFile("data.bin", std::string("\0abc\xff", 5));
    test::writeFile("empty.bin", "");
    std::filesystem::create_directory("folder");
    EXPECT_EQ(readFileBlob("data.bin"), (Blob{0, 'a', 'b', 'c', 0xff}));
    EXPECT_TRUE(readFileBlob("empty.bin").empty());
    EXPECT_TRUE(readFileBlob("missing.bin").empty());
    EXPECT_TRUE(readFileBlob("folder").empty());
}

}  // namespace
}  // namespace tarvex

// Encrypted blobs: AES-128-CBC with ciphertext stealing (CS2) over whole
// files, and reading a whole file into a blob.
#include "core/blob.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tarvex {

namespace {

// The game's fixed key material. Files written with other values cannot be
// read by this build, so these never change.
const BlobKey gameKey{
    {0xe7, 0x81, 0xc5, 0xa3, 0xe4, 0xbe, 0x9a, 0xf5, 0xd4, 0x7c, 0x16, 0x47, 0xae, 0x83, 0x01, 0xe3},
    {0x0b, 0xe9, 0x88, 0xb3, 0x14, 0x2d, 0xd7, 0x3e, 0xf6, 0xa3, 0x44, 0x06, 0x28, 0x99, 0xa0, 0x6e},
};

constexpr size_t aesBlock = 16;

// Fetched once: an implicit fetch on every init costs more than a small blob.
const EVP_CIPHER* aesCbc() {
    static EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    return cipher;
}
const EVP_CIPHER* aesEcb() {
    static EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
    return cipher;
}

// One cipher context per operation; padding is off because every call hands
// EVP whole blocks only. The cipher works in place (EVP allows out == in).
struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }

    bool start(const EVP_CIPHER* cipher, const uint8_t* key, const uint8_t* iv, bool encrypt) {
        if (!ctx || !cipher || EVP_CipherInit_ex(ctx, cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1) return false;
        return EVP_CIPHER_CTX_set_padding(ctx, 0) == 1;
    }
    // bytes is a multiple of 16.
    bool run(uint8_t* data, size_t bytes) {
        while (bytes > 0) {
            // EVP counts in int; 1 GiB steps keep every call far from its limit.
            const size_t step = bytes < (size_t{1} << 30) ? bytes : (size_t{1} << 30);
            int written = 0;
            if (EVP_CipherUpdate(ctx, data, &written, data, static_cast<int>(step)) != 1) return false;
            if (static_cast<size_t>(written) != step) return false;
            data += step;
            bytes -= step;
        }
        return true;
    }
};

bool encryptCs2(uint8_t* data, size_t size, const BlobKey& key) {
    const size_t full = size / aesBlock;
    const size_t tail = size % aesBlock;
    CipherContext cbc;
    if (!cbc.start(aesCbc(), key.key, key.iv, true)) return false;
    if (!cbc.run(data, full * aesBlock)) return false;
    if (tail == 0) return true;

    // The last full ciphertext block T gives up its head as the partial block;
    // the tail, padded with zeros, continues the chain from T. The padded
    // block's ciphertext takes T's place.
    uint8_t* lastFull = data + (full - 1) * aesBlock;
    uint8_t* partial = data + full * aesBlock;
    uint8_t t[aesBlock];
    std::memcpy(t, lastFull, aesBlock);
    uint8_t padded[aesBlock] = {};
    std::memcpy(padded, partial, tail);
    if (!cbc.run(padded, aesBlock)) return false;
    std::memcpy(lastFull, padded, aesBlock);
    std::memcpy(partial, t, tail);
    return true;
}

bool decryptCs2(uint8_t* data, size_t size, const BlobKey& key) {
    const size_t full = size / aesBlock;
    const size_t tail = size % aesBlock;
    CipherContext cbc;
    if (tail == 0) {
        if (!cbc.start(aesCbc(), key.key, key.iv, false)) return false;
        return cbc.run(data, full * aesBlock);
    }

    uint8_t* lastFull = data + (full - 1) * aesBlock;
    uint8_t* partial = data + full * aesBlock;
    uint8_t previous[aesBlock];  // the ciphertext block before the swapped pair
    std::memcpy(previous, full >= 2 ? lastFull - aesBlock : key.iv, aesBlock);

    CipherContext ecb;
    if (!ecb.start(aesEcb(), key.key, nullptr, false)) return false;
    if (!cbc.start(aesCbc(), key.key, key.iv, false)) return false;
    // Everything before the swapped pair is plain CBC, in one run so that
    // libcrypto can decrypt its blocks in parallel.
    if (!cbc.run(data, (full - 1) * aesBlock)) return false;

    uint8_t t[aesBlock];
    std::memcpy(t, lastFull, aesBlock);
    if (!ecb.run(t, aesBlock)) return false;  // T' = the tail XOR T, then T's own end
    uint8_t plainTail[aesBlock];
    for (size_t i = 0; i < tail; ++i) {
        plainTail[i] = partial[i] ^ t[i];
        t[i] = partial[i];  // T restored
    }
    if (!ecb.run(t, aesBlock)) return false;
    for (size_t i = 0; i < aesBlock; ++i) lastFull[i] = t[i] ^ previous[i];
    std::memcpy(partial, plainTail, tail);
    return true;
}

// A blob of one block or less is refused, though one AES block would fit:
// every file the game writes is larger, so a tiny blob means a broken file.
constexpr size_t smallestBlob = aesBlock + 1;

}  // namespace

const BlobKey& soundPackKey() { return gameKey; }
const BlobKey& dataKey() { return gameKey; }

// The cipher runs in place: an encrypted blob has exactly the size of its
// plain form, and an 8 MiB sound is not copied for nothing. Every step that
// can fail (the cipher contexts) comes before the first byte is changed.
bool encryptBlob(Blob& blob, const BlobKey& key) {
    if (blob.size() < smallestBlob) return false;
    return encryptCs2(blob.data(), blob.size(), key);
}

bool decryptBlob(Blob& blob, const BlobKey& key) {
    if (blob.size() < smallestBlob) return false;
    return decryptCs2(blob.data(), blob.size(), key);
}

Blob readFileBlob(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return {};
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0) return {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    Blob blob(size);
    const size_t got = std::fread(blob.data(), 1, blob.size(), file);
    std::fclose(file);
    if (got != blob.size()) return {};
    return blob;
}

}  // namespace tarvex

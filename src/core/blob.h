#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

// A blob is a block of bytes whose size is its length; an empty blob is "no
// blob". Encrypted blobs have exactly the size of their plain form: AES-128 in
// CBC mode with ciphertext stealing (CS2), a fixed key and vector, no header.
using Blob = std::vector<uint8_t>;

struct BlobKey {
    uint8_t key[16];
    uint8_t iv[16];
};

// The game's two copies of its key material (identical values): one serves
// the sound pack, the other the track pack and the save file.
const BlobKey& soundPackKey();
const BlobKey& dataKey();

// Both refuse blobs of 16 bytes or less: false, the blob untouched. On success
// the blob holds the result and true is returned.
bool encryptBlob(Blob& blob, const BlobKey& key = dataKey());
bool decryptBlob(Blob& blob, const BlobKey& key = dataKey());

// The whole file; an empty blob when it is missing, a directory, empty or
// unreadable. Not decrypted.
Blob readFileBlob(const std::string& path);

}  // namespace tarvex

// Placeholder until the blob cipher lands.
#include "persistence/blob.h"

namespace tarvex {

const BlobKey& soundPackKey() {
    static const BlobKey key{};
    return key;
}
const BlobKey& dataKey() { return soundPackKey(); }
bool encryptBlob(Blob&, const BlobKey&) { return false; }
bool decryptBlob(Blob&, const BlobKey&) { return false; }
Blob readFileBlob(const std::string&) { return {}; }

}  // namespace tarvex

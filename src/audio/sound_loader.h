#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "audio/sound_device.h"
#include "core/blob.h"

namespace tarvex {

// Each pool reads sounds through its own handle on the sound pack; a pool
// without an open pack reads loose, unencrypted files from the working folder.
// "" closes the pool's pack. A pack that does not open (missing file, wrong
// magic) leaves the pool's state as it was, silently.
void setPoolPack(int32_t pool, const std::string& fileName);
bool poolPackOpen(int32_t pool);

// The decrypted sound files read so far, so each file is read from the pack
// and decrypted once per cache lifetime. Entries are only appended; the cache
// starts with one empty entry. Names from the pack are kept in lower case,
// loose-file names as requested. decoded holds the file's decoding once a
// sound object was made from it, so later loads of the name decode nothing;
// the file's bytes are then released. Bytes that are not playable audio stay,
// so later requests for the name fail the same way without reading the pack.
struct SoundCacheEntry {
    Blob data;
    std::string name;
    platform::SharedAudio decoded;
    bool decodeTried = false;
};
extern std::vector<SoundCacheEntry> soundCache;

// Releases every entry's data and leaves the one empty entry.
void clearSoundCache();

constexpr int32_t anyFreeSound = -1;

struct SoundLoadRequest {
    int32_t sound = anyFreeSound;  // always a new object
    std::string name;              // "crash.flac", any letter case
    int32_t pool = 0;              // selects the pack handle
};

// A new sound object for the named sound, or 0 when there is none (not in
// the pack, not an audio file, or no loose file: then a "no file " box).
platform::SoundHandle loadSound(const SoundLoadRequest& request);

}  // namespace tarvex

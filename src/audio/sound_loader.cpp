// Turning a sound name into a playable sound object: the cache of decrypted
// files first, then the pool's sound pack, or loose files when the pool has
// no pack.
#include "audio/sound_loader.h"

#include <malloc.h>

#include <cstdio>

#include "audio/pack.h"
#include "core/text.h"
#include "platform/dialogs.h"

namespace tarvex {

std::vector<SoundCacheEntry> soundCache(1);

namespace {

// One pack handle per pool number, grown on demand.
struct PoolPack {
    PackReader reader;
    bool open = false;
};
std::vector<PoolPack> poolPacks;

PoolPack* poolPackOf(int32_t pool) {
    if (pool < 0) return nullptr;
    if (static_cast<size_t>(pool) >= poolPacks.size()) poolPacks.resize(static_cast<size_t>(pool) + 1);
    return &poolPacks[static_cast<size_t>(pool)];
}

// A loose file may be held by another program for a moment (an editor saving
// it); it gets this many tries in a row before the sound counts as missing.
constexpr int looseFileAttempts = 25;

// Every load creates its own object; the decoding is made once per entry.
platform::SoundHandle soundFromEntry(SoundCacheEntry& entry) {
    if (!entry.decodeTried) {
        entry.decoded = platform::decodeAudio(entry.data.data(), entry.data.size());
        entry.decodeTried = true;
        // Once decoded, the file's bytes are never read again: a track's
        // sounds would otherwise be held twice, compressed and decoded.
        if (entry.decoded) entry.data = Blob{};
    }
    const platform::SoundHandle sound = platform::createSound(entry.decoded);
    platform::nameSoundObject(sound, entry.name);
    return sound;
}

platform::SoundHandle loadFromPack(PackReader& pack, const std::string& name) {
    PackEntry entry;
    if (!findEntry(pack, name, entry) || entry.unpackedSize == 0) return 0;
    Blob data;
    if (!unpackEntry(pack, entry, data)) return 0;
    // A refused decryption (16 bytes or less) leaves the entry without data,
    // so this and every later request for the name give no sound.
    if (!decryptBlob(data, soundPackKey())) data.clear();
    soundCache.push_back(SoundCacheEntry{std::move(data), toLower(entry.name)});
    return soundFromEntry(soundCache.back());
}

platform::SoundHandle loadLooseFile(const std::string& name) {
    soundCache.emplace_back();
    const size_t index = soundCache.size() - 1;
    std::FILE* file = nullptr;
    for (int attempt = 0; attempt < looseFileAttempts && file == nullptr; ++attempt) {
        file = std::fopen(name.c_str(), "rb");
    }
    if (file == nullptr) {
        platform::messageBox("error", "no file " + name, platform::MessageIcon::Error);
        return 0;
    }
    Blob data;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.insert(data.end(), buffer, buffer + got);
    std::fclose(file);
    SoundCacheEntry& entry = soundCache[index];
    entry.data = std::move(data);
    entry.name = name;
    return soundFromEntry(entry);
}

}  // namespace

void setPoolPack(int32_t pool, const std::string& fileName) {
    PoolPack* handle = poolPackOf(pool);
    if (handle == nullptr) return;
    if (fileName.empty()) {
        closePack(handle->reader);
        handle->open = false;
        return;
    }
    // The pack in use is given up only once the new one has opened, so a
    // failed open leaves the pool reading what it read before.
    PackReader reader;
    if (!openPack(fileName, reader)) return;
    closePack(handle->reader);
    handle->reader = reader;
    handle->open = true;
}

bool poolPackOpen(int32_t pool) {
    return pool >= 0 && static_cast<size_t>(pool) < poolPacks.size() && poolPacks[static_cast<size_t>(pool)].open;
}

void clearSoundCache() {
    soundCache.clear();
    soundCache.shrink_to_fit();
    soundCache.resize(1);
    // A track's decoded sounds are tens of megabytes (its two music layers
    // alone up to 19 MB) freed all at once here; the allocator would keep
    // those pages, and over a long career the heap's high-water mark would
    // creep up race after race. Hand them back to the system.
    malloc_trim(0);
}

platform::SoundHandle loadSound(const SoundLoadRequest& request) {
    for (SoundCacheEntry& entry : soundCache) {
        if (equalsIgnoreCase(entry.name, request.name)) return soundFromEntry(entry);
    }
    if (poolPackOpen(request.pool)) return loadFromPack(poolPacks[static_cast<size_t>(request.pool)].reader, request.name);
    return loadLooseFile(request.name);
}

}  // namespace tarvex

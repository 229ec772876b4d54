#pragma once
// The shipped sound pack and track files, read back for the tests: the sound
// list is taken from the sound catalogue document, the pack from the build
// tree (built once for the suite, see tests/cmake/extra_tests.cmake).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tarvex::test {

// TARVEX_BINARY_DIR "/test-packs": sounds.dat and map.dat built from this tree.
std::string shippedPackDir();
std::string mapsDir();

struct ExpectedSound {
    std::string name;
    bool loop = false;
    std::string section;  // the catalogue's heading it is listed under
    std::string row;      // the first cell of its table row (or its line); a row's sounds share it
};
// Every sound name the catalogue document lists, its patterns expanded.
std::vector<ExpectedSound> catalogueSounds();

// name → decrypted file bytes of every entry of a sound pack; empty when the
// pack cannot be read.
std::map<std::string, std::vector<uint8_t>> readSoundPack(const std::string& path);

struct Pcm {
    unsigned rate = 0, channels = 0, bits = 0;
    std::vector<std::vector<int32_t>> samples;  // one vector per channel
    bool ok = false;
};
Pcm decodeFlac(const std::vector<uint8_t>& file);

// A shipped track file: its lines (split at CR LF) and its name.
struct TrackFile {
    std::string name;  // file name without ".mpp"
    std::string bytes;
    std::vector<std::string> lines;
};
std::vector<TrackFile> shippedTracks();
// Field 2 onward of the first line with this keyword, or "".
std::string trackValue(const TrackFile& track, const std::string& keyword);

}  // namespace tarvex::test

namespace tarvex {
struct Bike;
}

namespace tarvex::test {

// Puts the shipped sounds.dat and map.dat into the working folder and saves
// a career there: the one opened track, the bike (bought and selected; a
// catalogue index, tuned by the caller's function if given) and 20000 Tarvs.
// The game started next in the folder loads it.
void prepareCareer(const std::string& openedTrack, size_t catalogueBike, void (*tune)(Bike&) = nullptr);

}  // namespace tarvex::test

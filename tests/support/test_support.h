#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvex::test {

// A fresh empty folder under the system's temporary folder, made the working
// folder for the life of the object; the previous working folder comes back
// and the folder is removed at the end.
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// The headless platform back to a fresh state, with script ends and process
// ends thrown as exceptions, the key latches clear, no sound pools, packs or
// cached sounds, and the random source seeded.
void resetPlatform(unsigned long long seed = 1);

// Writes map.dat in the working folder holding the given track files
// (name with ".mpp", text), each encrypted as the game stores it.
using TrackFiles = std::vector<std::pair<std::string, std::string>>;
void writeTrackPack(const TrackFiles& files);

// A short 16-bit mono WAV image (half a second of square wave at 8000 Hz);
// written under a sound's name it stands in for that sound as a loose file.
std::string wavBytes();

// What the game said through the speech service, asked the ways tests ask:
// a whole line, lines holding a part, the first line with a start.
bool wasSpoken(const std::string& text);
int countSpokenContaining(const std::string& part);
bool spokenContaining(const std::string& part);
std::optional<std::string> firstSpokenStartingWith(const std::string& start);

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);

// times times: work (which never returns) runs in a child process that is
// killed with SIGKILL after a random moment of up to maxMicros; then
// check(kill) looks at what it left. The moments follow the seed.
void killRepeatedly(int times, unsigned maxMicros, unsigned seed, const std::function<void()>& work,
                    const std::function<void(int kill)>& check);

// size bytes of noise, the same for the same seed.
std::vector<uint8_t> randomBytes(size_t size, unsigned seed);

}  // namespace tarvex::test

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

// Runs the game as its program does, from start-up, on the key script with
// the random source seeded: the exit code the game ended with (1 when
// start-up found no window, as the program returns), scriptRanOut when the
// script ran out first, gameReturned should the screen loop ever return.
constexpr int scriptRanOut = -1;
constexpr int gameReturned = -2;
// With hearing, the events hold what the sound device plays ("voice", as
// tarvex-sim --hear prints them).
int runGame(const std::string& script, unsigned long long seed = 1, bool hearing = false);

// A player story: the key script tests/stories/NAME.txt, which the tests run
// in the game and the simulator runs from the command line.
std::filesystem::path storyPath(const std::string& name);
std::string storyScript(const std::string& name);

// tarvex-sim run on a script file in a game folder, with more options when
// given (as "--hear"): each line it printed (one event a line) and its wait
// status.
struct SimulatorRun {
    std::vector<std::string> lines;
    int status = -1;
};
SimulatorRun runSimulatorOn(const std::filesystem::path& folder, const std::filesystem::path& script,
                            unsigned long long seed, const std::string& options = "");
// The same with the script's text, kept in a file beside the folder meanwhile.
SimulatorRun runSimulator(const std::filesystem::path& folder, const std::string& script, unsigned long long seed);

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

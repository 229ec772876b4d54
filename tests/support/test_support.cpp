/*
 * Sets up and runs the game for tests in two ways: in process on the headless platform, reset and
 * seeded before each key script, or as the tarvex-sim program through a shell pipe whose printed
 * lines are collected. Around these runs it prepares and inspects files in the working folder,
 * such as an encrypted track pack, a generated WAV image and random bytes. It also runs work in
 * forked children killed at seeded moments, and answers questions about the lines the headless
 * speech service recorded. Helpers that call gtest macros report failures into whichever test is
 * running.
 */
#include "support/test_support.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "audio/pack.h"
#include "audio/sound_loader.h"
#include "audio/sound_pool.h"
#include "core/blob.h"
#include "core/random.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_audio.h"
#include "rides/track_rides.h"
#include "ui/input.h"

namespace tarvex::test {

// The previous folder is saved first so the destructor can go back to it.
TempWorkDir::TempWorkDir() {
    previous_ = std::filesystem::current_path();
    std::random_device device;
    // The name joins the process id with a random number; create_directory returns false when that
    // folder already exists, so the loop draws again until it makes a new one, and only then does
    // it switch into it.
    for (;;) {
        path_ = std::filesystem::temp_directory_path() / ("tarvex-test-" + std::to_string(getpid()) + "-" +
                                                          std::to_string(device()));
        if (std::filesystem::create_directory(path_)) break;
    }
    std::filesystem::current_path(path_);
}

TempWorkDir::~TempWorkDir() {
    // The error_code overloads keep the destructor from throwing; a failure to go back or to
    // remove the folder is ignored.
    std::error_code error;
    std::filesystem::current_path(previous_, error);
    std::filesystem::remove_all(path_, error);
}

void resetPlatform(unsigned long long seed) { rides::resetPlatform(seed); }

int runGame(const std::string& script, unsigned long long seed, bool hearing) {
    // Resetting before the script is loaded means every run starts from the seed alone, with no
    // keys or state left over from an earlier run.
    resetPlatform(seed);
    headless::setHearing(hearing);
    std::string error;
    // A script that fails to load counts as a test failure, but the game is still started.
    EXPECT_TRUE(headless::loadScript(script, error)) << error;
    try {
        if (!initialiseGame()) {
            ADD_FAILURE() << "start-up found no window";
            return 1;
        }
        startGame();
    } catch (const headless::ProgramEnded& ended) {
        return ended.code;
    } catch (const headless::ScriptEnded&) {
        return scriptRanOut;
    }
    return gameReturned;
}

std::filesystem::path storyPath(const std::string& name) {
    return std::filesystem::path(TARVEX_SOURCE_DIR) / "tests" / "stories" / (name + ".txt");
}

std::string storyScript(const std::string& name) { return readFile(storyPath(name)); }

SimulatorRun runSimulatorOn(const std::filesystem::path& folder, const std::filesystem::path& script,
                            unsigned long long seed, const std::string& options) {
    // The folder and script paths are wrapped in single quotes for the shell, so names with spaces
    // pass as one argument each.
    const std::string command = std::string(TARVEX_BINARY_DIR "/tarvex-sim --seed ") + std::to_string(seed) + " " +
                                options + " --dir '" + folder.string() + "' '" + script.string() + "'";
    SimulatorRun run;
    FILE* pipe = popen(command.c_str(), "r");
    // When popen fails, the run keeps status -1 and no lines.
    if (pipe == nullptr) return run;
    std::string output;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    // All output is read before pclose, which waits for the child and returns its wait status, to
    // be read with WIFEXITED and similar macros, not a plain exit code.
    run.status = pclose(pipe);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    return run;
}

SimulatorRun runSimulator(const std::filesystem::path& folder, const std::string& script, unsigned long long seed) {
    // For a folder /tmp/x the script is written to /tmp/x.script, outside the folder the simulator
    // is pointed at.
    const auto scriptPath = folder.parent_path() / (folder.filename().string() + ".script");
    writeFile(scriptPath, script);
    SimulatorRun run = runSimulatorOn(folder, scriptPath, seed);
    std::filesystem::remove(scriptPath);
    return run;
}

void writeTrackPack(const TrackFiles& files) {
    PackWriter pack;
    // An ASSERT failing here returns only from this helper; the calling test goes on unless it
    // checks for a fatal failure.
    ASSERT_TRUE(createPack("map.dat", pack));
    for (const auto& [name, text] : files) {
        Blob blob(text.begin(), text.end());
        ASSERT_TRUE(encryptBlob(blob, dataKey()));
        ASSERT_TRUE(appendEntry(pack, name, blob.data(), blob.size(), 0));
    }
    ASSERT_TRUE(closePackWriter(pack));
}

std::string wavBytes() {
    const uint32_t rate = 8000, frames = 4000;
    std::string bytes = "RIFF";
    auto put32 = [&bytes](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&bytes](uint16_t v) { bytes.append(reinterpret_cast<const char*>(&v), 2); };
    // Header sizes: 4000 frames of 2 bytes give 8000 data bytes, so the RIFF size is 36 + 8000 =
    // 8036; then come PCM format 1, one channel, 8000 samples a second, byte rate 8000 × 2 = 16000
    // and block align 2.
    put32(36 + frames * 2);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    bytes += "data";
    put32(frames * 2);
    // Each 40 samples hold 20 at +8000 and 20 at -8000, a 200 Hz square wave at 8000 samples a
    // second; the cast keeps the two's-complement bits of -8000.
    for (uint32_t i = 0; i < frames; ++i) put16(static_cast<uint16_t>(i % 40 < 20 ? 8000 : -8000));
    return bytes;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
}

void killRepeatedly(int times, unsigned maxMicros, unsigned seed, const std::function<void()>& work,
                    const std::function<void(int kill)>& check) {
    std::mt19937 random(seed);
    for (int kill = 0; kill < times; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            work();
            // Should work ever return, _exit ends the child without running exit handlers or
            // destructors it inherited from the parent test process.
            _exit(0);
        }
        // maxMicros must be nonzero, since it is the modulus.
        usleep(static_cast<useconds_t>(random() % maxMicros));
        ::kill(child, SIGKILL);
        int status = 0;
        // The child is reaped before check runs, so whatever it left is final and no zombie builds
        // up over many rounds.
        waitpid(child, &status, 0);
        check(kill);
        // A fatal failure inside check stops the remaining rounds.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

std::vector<uint8_t> randomBytes(size_t size, unsigned seed) {
    std::mt19937 engine(seed);
    std::vector<uint8_t> out(size);
    for (auto& b : out) b = static_cast<uint8_t>(engine());
    return out;
}

bool wasSpoken(const std::string& text) {
    for (const std::string& said : headless::spoken()) {
        if (said == text) return true;
    }
    return false;
}

int countSpokenContaining(const std::string& part) {
    int count = 0;
    for (const std::string& said : headless::spoken()) count += said.find(part) != std::string::npos ? 1 : 0;
    return count;
}

bool spokenContaining(const std::string& part) { return countSpokenContaining(part) > 0; }

std::optional<std::string> firstSpokenStartingWith(const std::string& start) {
    for (const std::string& said : headless::spoken()) {
        // rfind with position 0 only matches at the start, so this is a prefix test; an empty
        // start matches the first spoken line.
        if (said.rfind(start, 0) == 0) return said;
    }
    return std::nullopt;
}

}  // namespace tarvex::test

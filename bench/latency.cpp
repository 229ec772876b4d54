// Key-to-sound latency of the real game: from a key press reaching the game
// to the output buffer that holds the first sample of the sound it starts.
//
// The game runs on a virtual display (DISPLAY must name one) with SDL's disk
// audio driver writing into a FIFO that this program reads, stamping each
// buffer with the monotonic clock as it arrives. xdotool presses Down and Up
// in the main menu; the game stamps each press on the same clock
// (TARVEX_KEY_TRACE). Each press starts "menu1_move.flac", found in the
// stream by correlation with this mixer's own render of the sound, which
// the menu music and speech around it hardly disturb. The disk driver writes
// through stdio, which would hold every other buffer back in its buffer:
// the library named by --unbuffer (bench/unbuffered_fopen.c, preloaded into
// the game) turns that buffering off.
//
// Usage: bench_latency GAME PACKDIR --unbuffer LIB [--presses N] [--periods 512,256]
// scripts/bench_latency.sh builds everything and runs it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound_loader.h"
#include "platform/headless/headless_audio.h"
#include "platform/keys.h"
#include "platform/sound_device.h"

using namespace tarvex;
namespace fs = std::filesystem;

namespace {

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The stream as it came out of the FIFO: interleaved stereo floats, and for
// each read the frame count so far and when it arrived.
struct Stream {
    std::mutex lock;
    std::vector<float> samples;
    std::vector<std::pair<size_t, double>> arrivals;  // (frames after this read, seconds)
};

// Reads until the game closes its end. The FIFO is open without blocking, so
// a game that never opens its output (no sound device) ends the wait.
void readStream(int fd, Stream& stream) {
    std::vector<char> buffer(1 << 16);
    std::vector<char> partial;  // bytes of a frame split between reads
    bool writerSeen = false;
    const double giveUpAt = monotonicSeconds() + 30;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        poll(&ready, 1, 100);
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        const double at = monotonicSeconds();
        if (got < 0 && errno == EAGAIN) continue;
        if (got == 0 && !writerSeen && at < giveUpAt) {
            usleep(1000);  // nobody has opened the other end yet
            continue;
        }
        if (got <= 0) return;
        writerSeen = true;
        partial.insert(partial.end(), buffer.begin(), buffer.begin() + got);
        const size_t whole = partial.size() / (sizeof(float) * platform::mixChannels) * sizeof(float) * platform::mixChannels;
        std::lock_guard guard(stream.lock);
        const size_t before = stream.samples.size();
        stream.samples.resize(before + whole / sizeof(float));
        std::memcpy(stream.samples.data() + before, partial.data(), whole);
        partial.erase(partial.begin(), partial.begin() + static_cast<std::ptrdiff_t>(whole));
        stream.arrivals.emplace_back(stream.samples.size() / platform::mixChannels, at);
    }
}

bool streamHasSound(Stream& stream) {
    std::lock_guard guard(stream.lock);
    return std::any_of(stream.samples.begin(), stream.samples.end(), [](float s) { return s != 0.0f; });
}

// The sound exactly as the game's mixer renders it at full volume, centred.
std::vector<float> renderTemplate(const std::string& packPath, const std::string& name) {
    setPoolPack(1, packPath);
    const platform::SoundHandle sound = loadSound({.name = name, .pool = 1});
    if (sound == 0 || !platform::playSoundObject(sound, false)) return {};
    std::vector<float> rendered = headless::renderAudio(platform::mixRate);  // the menu sounds are short
    platform::releaseSound(sound);
    setPoolPack(1, "");
    while (rendered.size() > 2 && rendered[rendered.size() - 1] == 0.0f && rendered[rendered.size() - 2] == 0.0f) {
        rendered.resize(rendered.size() - 2);
    }
    return rendered;
}

struct Press {
    double at;  // seconds, monotonic
};

std::vector<Press> tracedPresses(const fs::path& stderrFile) {
    std::vector<Press> presses;
    std::ifstream in(stderrFile);
    std::string line;
    while (std::getline(in, line)) {
        int code = 0;
        double at = 0;
        if (std::sscanf(line.c_str(), "tarvex: key %d pressed at %lf", &code, &at) == 2 &&
            (code == key::Down || code == key::Up)) {
            presses.push_back({at});
        }
    }
    return presses;
}

// The frame where the sound starts in the stream, searching from frame `from`
// over `span` frames: where the stream correlates best with the sound. The
// mixer adds the sound unscaled, so there its correlation, normalised by the
// sound's own energy, is 1 give or take the music and speech around it;
// -1 when the best is far from that (the sound is not there).
long findOnset(const std::vector<float>& samples, const std::vector<float>& sound, size_t from, size_t span) {
    const size_t frames = samples.size() / 2;
    const size_t length = std::min<size_t>(sound.size() / 2, platform::mixRate / 20);  // the first 50 ms
    double soundEnergy = 0;
    for (size_t i = 0; i < 2 * length; ++i) soundEnergy += double(sound[i]) * sound[i];
    double best = 0;
    long bestFrame = -1;
    for (size_t start = from; start < from + span && start + length <= frames; ++start) {
        const float* s = samples.data() + 2 * start;
        double product = 0;
        for (size_t i = 0; i < 2 * length; ++i) product += double(s[i]) * sound[i];
        if (product > best) best = product, bestFrame = static_cast<long>(start);
    }
    const double correlation = best / soundEnergy;
    return correlation > 0.8 && correlation < 1.25 ? bestFrame : -1;
}

struct Figures {
    int periodFrames = 0;
    std::string outputLine;
    int presses = 0;
    std::vector<double> latenciesMs;
};

pid_t startGame(const std::string& game, const fs::path& dir, const fs::path& fifo, const std::string& unbuffer,
                int periodFrames) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int err = open((dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nul = open("/dev/null", O_RDWR);
    dup2(nul, 0);
    dup2(nul, 1);
    dup2(err, 2);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", fifo.c_str(), 1);
    setenv("TARVEX_AUDIO_FRAMES", std::to_string(periodFrames).c_str(), 1);
    setenv("TARVEX_KEY_TRACE", "1", 1);
    setenv("LD_PRELOAD", unbuffer.c_str(), 1);
    execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

void pressKey(const char* name) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int nul = open("/dev/null", O_RDWR);
        dup2(nul, 1);
        dup2(nul, 2);
        execlp("xdotool", "xdotool", "key", name, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

bool measure(const std::string& game, const fs::path& packs, const std::string& unbuffer, int presses,
             const std::vector<float>& sound, Figures& figures) {
    char pattern[] = "/tmp/tarvex-latency-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    const fs::path dir = pattern;
    for (const char* pack : {"sounds.dat", "map.dat"}) fs::create_symlink(fs::absolute(packs / pack), dir / pack);
    const fs::path fifo = dir / "output.raw";
    mkfifo(fifo.c_str(), 0600);

    const pid_t gamePid = startGame(game, dir, fifo, unbuffer, figures.periodFrames);
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    Stream stream;
    std::thread reader(readStream, fd, std::ref(stream));

    // The main menu's music says the menu is up.
    const double deadline = monotonicSeconds() + 30;
    while (!streamHasSound(stream) && monotonicSeconds() < deadline) usleep(50'000);
    if (!streamHasSound(stream)) presses = 0;
    usleep(1'500'000);
    std::mt19937 random(static_cast<unsigned>(figures.periodFrames));
    std::uniform_int_distribution<int> pause(250'000, 450'000);  // keeps presses off the period's rhythm
    for (int i = 0; i < presses; ++i) {
        pressKey(i % 6 < 3 ? "Down" : "Up");  // stays inside the menu, so every press moves
        usleep(static_cast<useconds_t>(pause(random)));
    }
    usleep(500'000);
    kill(gamePid, SIGKILL);
    waitpid(gamePid, nullptr, 0);
    reader.join();
    close(fd);

    std::ifstream err(dir / "stderr");
    for (std::string line; std::getline(err, line);) {
        if (line.rfind("tarvex: sound through", 0) == 0) figures.outputLine = line;
    }
    const std::vector<Press> traced = tracedPresses(dir / "stderr");
    figures.presses = static_cast<int>(traced.size());
    for (const Press& press : traced) {
        // The first buffer that arrived after the press is the earliest that can hold the sound.
        const auto first = std::find_if(stream.arrivals.begin(), stream.arrivals.end(),
                                        [&](const auto& arrival) { return arrival.second >= press.at; });
        if (first == stream.arrivals.end()) continue;
        const size_t from = first == stream.arrivals.begin() ? 0 : std::prev(first)->first;
        const long onset = findOnset(stream.samples, sound, from, platform::mixRate / 10);
        if (onset < 0) continue;
        const auto holder = std::find_if(first, stream.arrivals.end(), [&](const auto& arrival) {
            return arrival.first > static_cast<size_t>(onset);
        });
        if (holder == stream.arrivals.end()) continue;
        figures.latenciesMs.push_back((holder->second - press.at) * 1000);
    }
    fs::remove_all(dir);
    return true;
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const double rank = fraction * static_cast<double>(values.size() - 1);
    const size_t low = static_cast<size_t>(rank);
    const size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (rank - static_cast<double>(low));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_latency GAME PACKDIR --unbuffer LIB [--presses N] [--periods 512,256]\n");
        return 2;
    }
    const std::string game = fs::absolute(argv[1]);
    const fs::path packs = argv[2];
    std::string unbuffer;
    int presses = 40;
    std::vector<int> periods = {512, 256};
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--unbuffer") unbuffer = fs::absolute(argv[i + 1]);
        if (option == "--presses") presses = std::atoi(argv[i + 1]);
        if (option == "--periods") {
            periods.clear();
            std::stringstream list(argv[i + 1]);
            for (std::string item; std::getline(list, item, ',');) periods.push_back(std::atoi(item.c_str()));
        }
    }
    if (getenv("DISPLAY") == nullptr || unbuffer.empty()) {
        std::fprintf(stderr, "bench_latency: needs DISPLAY (a virtual display) and --unbuffer LIB\n");
        return 2;
    }
    const std::vector<float> sound = renderTemplate((packs / "sounds.dat").string(), "menu1_move.flac");
    if (sound.empty()) {
        std::fprintf(stderr, "bench_latency: menu1_move.flac could not be rendered from %s\n", packs.c_str());
        return 1;
    }

    std::printf("Key press to the output buffer holding the first sample of menu1_move.flac (ms)\n");
    std::printf("%7s %7s %7s %7s %7s %7s %7s\n", "period", "presses", "found", "min", "median", "p90", "max");
    int status = 0;
    for (int period : periods) {
        Figures figures;
        figures.periodFrames = period;
        if (!measure(game, packs, unbuffer, presses, sound, figures) || figures.latenciesMs.empty()) {
            std::printf("%7d %7d %7zu   (no sound was found; the game said: %s)\n", period, figures.presses,
                        figures.latenciesMs.size(), figures.outputLine.c_str());
            status = 1;
            continue;
        }
        const std::vector<double>& ms = figures.latenciesMs;
        std::printf("%7d %7d %7zu %7.1f %7.1f %7.1f %7.1f\n", period, figures.presses, ms.size(),
                    *std::min_element(ms.begin(), ms.end()), percentile(ms, 0.5), percentile(ms, 0.9),
                    *std::max_element(ms.begin(), ms.end()));
        std::printf("        %s\n", figures.outputLine.c_str());
        std::fflush(stdout);
    }
    return status;
}

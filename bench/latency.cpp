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
// With --backend NAME --sink SINK it measures what a player feels instead:
// the game plays through the sound backend NAME (SDL_AUDIODRIVER) to a
// sound server that the caller started, and a capture of SINK's monitor
// (bench/pipewire_capture.h) gives, by the server's graph clock, the moment
// the sound's first sample reached the sink. With --pulse-sink SINK instead
// of --sink the server is PulseAudio's, and a record stream of SINK's
// monitor, placed by the server's latency reports (bench/pulse_capture.h),
// gives that moment.
//
// Usage: bench_latency GAME PACKDIR (--unbuffer LIB | --backend NAME (--sink | --pulse-sink) SINK)
//                      [--presses N] [--periods 512,256]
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
#include <functional>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound_device.h"
#include "pipewire_capture.h"
#include "pulse_capture.h"
#include "audio/sound_loader.h"
#include "platform/headless/headless_audio.h"
#include "platform/keys.h"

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

// Where the game's sound goes: SDL's disk driver into a FIFO (the game's own
// share), or a sound backend to a sink captured on the server's clock.
struct Route {
    std::string unbuffer;  // the disk driver's preload
    std::string backend;   // else the backend and the sink
    std::string sink;
    bool pulse = false;    // the sink is a PulseAudio server's
    bool felt() const { return !backend.empty(); }
};

struct Figures {
    int periodFrames = 0;
    std::string outputLine;
    int presses = 0;
    int monitorDelayCycles = 0;
    std::vector<double> latenciesMs;
};

pid_t startGame(const std::string& game, const fs::path& dir, const fs::path& fifo, const Route& route,
                int periodFrames) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int err = open((dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nul = open("/dev/null", O_RDWR);
    dup2(nul, 0);
    dup2(nul, 1);
    dup2(err, 2);
    if (route.felt()) {
        setenv("SDL_AUDIODRIVER", route.backend.c_str(), 1);
    } else {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", fifo.c_str(), 1);
        setenv("LD_PRELOAD", route.unbuffer.c_str(), 1);
    }
    setenv("TARVEX_AUDIO_FRAMES", std::to_string(periodFrames).c_str(), 1);
    setenv("TARVEX_KEY_TRACE", "1", 1);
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

// Presses Down and Up in the main menu once hasSound says the menu is up.
void pressInMenu(int presses, int seed, const std::function<bool()>& hasSound) {
    // The main menu's music says the menu is up.
    const double deadline = monotonicSeconds() + 30;
    while (!hasSound() && monotonicSeconds() < deadline) usleep(50'000);
    if (!hasSound()) presses = 0;
    usleep(1'500'000);
    std::mt19937 random(static_cast<unsigned>(seed));
    std::uniform_int_distribution<int> pause(250'000, 450'000);  // keeps presses off the period's rhythm
    for (int i = 0; i < presses; ++i) {
        pressKey(i % 6 < 3 ? "Down" : "Up");  // stays inside the menu, so every press moves
        usleep(static_cast<useconds_t>(pause(random)));
    }
    usleep(500'000);
}

// The frames of a stream in batches (the buffers that arrived, or the
// cycles captured): for each batch, the frame count after it and when.
using Batches = std::vector<std::pair<size_t, double>>;

// For each press, the sound's first sample in samples, searched over span
// frames from the last batch before the press, and the latency to the moment
// at(onset) gives (skipped when the sound is not found or at gives NAN).
void latencies(const std::vector<float>& samples, const Batches& batches, size_t span,
               const std::vector<Press>& presses, const std::vector<float>& sound,
               const std::function<double(size_t onset)>& at, Figures& figures) {
    for (const Press& press : presses) {
        const auto first = std::find_if(batches.begin(), batches.end(),
                                        [&](const auto& batch) { return batch.second >= press.at; });
        if (first == batches.end()) continue;
        const size_t from = first == batches.begin() ? 0 : std::prev(first)->first;
        const long onset = findOnset(samples, sound, from, span);
        if (onset < 0) continue;
        const double reached = at(static_cast<size_t>(onset));
        if (!std::isnan(reached)) figures.latenciesMs.push_back((reached - press.at) * 1000);
    }
}

// The moment the buffer holding a frame arrived.
double arrivalOf(const Batches& arrivals, size_t frame) {
    const auto holder =
        std::find_if(arrivals.begin(), arrivals.end(), [&](const auto& arrival) { return arrival.first > frame; });
    return holder == arrivals.end() ? NAN : holder->second;
}

bool measure(const std::string& game, const fs::path& packs, const Route& route, int presses,
             const std::vector<float>& sound, Figures& figures) {
    char pattern[] = "/tmp/tarvex-latency-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    const fs::path dir = pattern;
    for (const char* pack : {"sounds.dat", "map.dat"}) fs::create_symlink(fs::absolute(packs / pack), dir / pack);
    const fs::path fifo = dir / "output.raw";
    Stream stream;
    bench::Capture capture;
    bench::SinkRecorder recorder;
    bench::PulseRecorder pulseRecorder;
    const auto stopRecording = [&] { route.pulse ? pulseRecorder.stop() : recorder.stop(); };
    int fd = -1;
    std::thread reader;
    if (route.felt()) {
        const bool recording = route.pulse ? pulseRecorder.start(route.sink, capture)
                                           : recorder.start(route.sink, capture) &&
                                                 bench::calibrate(route.sink, figures.periodFrames, capture);
        if (!recording) {
            std::fprintf(stderr, "bench_latency: the sink %s could not be captured\n", route.sink.c_str());
            stopRecording();
            fs::remove_all(dir);
            return false;
        }
        figures.monitorDelayCycles = capture.monitorDelayCycles;
    } else {
        mkfifo(fifo.c_str(), 0600);
    }
    const pid_t gamePid = startGame(game, dir, fifo, route, figures.periodFrames);
    if (!route.felt()) {
        fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        reader = std::thread(readStream, fd, std::ref(stream));
    }
    pressInMenu(presses, figures.periodFrames, [&] {
        if (!route.felt()) return streamHasSound(stream);
        std::lock_guard guard(capture.lock);
        return std::any_of(capture.samples.begin(), capture.samples.end(), [](float s) { return s != 0.0f; });
    });
    kill(gamePid, SIGKILL);
    waitpid(gamePid, nullptr, 0);
    if (route.felt()) {
        stopRecording();
    } else {
        reader.join();
        close(fd);
    }

    std::ifstream err(dir / "stderr");
    for (std::string line; std::getline(err, line);) {
        if (line.rfind("tarvex: sound through", 0) == 0) figures.outputLine = line;
    }
    const std::vector<Press> traced = tracedPresses(dir / "stderr");
    figures.presses = static_cast<int>(traced.size());
    if (route.felt()) {
        // A sink's sound server may hold the sound back for tens of milliseconds.
        latencies(capture.samples, capture.cycles, platform::mixRate / 5, traced, sound,
                  [&](size_t onset) { return bench::sinkSeconds(capture, onset); }, figures);
    } else {
        latencies(stream.samples, stream.arrivals, platform::mixRate / 10, traced, sound,
                  [&](size_t onset) { return arrivalOf(stream.arrivals, onset); }, figures);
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
    Route route;
    int presses = 40;
    std::vector<int> periods = {512, 256};
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--unbuffer") route.unbuffer = fs::absolute(argv[i + 1]);
        if (option == "--backend") route.backend = argv[i + 1];
        if (option == "--sink" || option == "--pulse-sink") route.sink = argv[i + 1];
        if (option == "--pulse-sink") route.pulse = true;
        if (option == "--presses") presses = std::atoi(argv[i + 1]);
        if (option == "--periods") {
            periods.clear();
            std::stringstream list(argv[i + 1]);
            for (std::string item; std::getline(list, item, ',');) periods.push_back(std::atoi(item.c_str()));
        }
    }
    if (getenv("DISPLAY") == nullptr || (route.unbuffer.empty() && (route.backend.empty() || route.sink.empty()))) {
        std::fprintf(stderr, "bench_latency: needs DISPLAY (a virtual display) and --unbuffer LIB, or --backend NAME "
                             "--sink SINK\n");
        return 2;
    }
    const std::vector<float> sound = renderTemplate((packs / "sounds.dat").string(), "menu1_move.flac");
    if (sound.empty()) {
        std::fprintf(stderr, "bench_latency: menu1_move.flac could not be rendered from %s\n", packs.c_str());
        return 1;
    }

    if (route.felt()) {
        std::printf("Key press to the first sample of menu1_move.flac at the sink %s through %s (ms)\n",
                    route.sink.c_str(), route.backend.c_str());
    } else {
        std::printf("Key press to the output buffer holding the first sample of menu1_move.flac (ms)\n");
    }
    std::printf("%7s %7s %7s %7s %7s %7s %7s\n", "period", "presses", "found", "min", "median", "p90", "max");
    int status = 0;
    for (int period : periods) {
        Figures figures;
        figures.periodFrames = period;
        if (!measure(game, packs, route, presses, sound, figures) || figures.latenciesMs.empty()) {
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
        if (route.felt() && !route.pulse) {
            std::printf("        (the sink's monitor ran %d cycles behind)\n", figures.monitorDelayCycles);
        }
        std::fflush(stdout);
    }
    return status;
}

// Sound figures: mixing cost of a full pool, a play served from the cache,
// a listener update over a full pool, and FLAC decoding speed.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "../tests/audio/audio_fixtures.h"
#include "audio/mixer.h"
#include "audio/sound_device.h"
#include "audio/sound_loader.h"
#include "audio/sound_pool.h"

using namespace tarvex;
namespace fx = tarvex::fixtures;

namespace {

// CPU time of the calling thread only, so the mixing figure counts the mixer's own work and not
// time spent waiting.
double cpuSeconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

// The steady clock is monotonic, so a clock adjustment during a run cannot skew the wall-time
// figures.
double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void writeBytes(const std::string& name, const fx::Bytes& bytes) {
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The 601 objects alternate between the mono and stereo sine and differ in rate, pan and
// attenuation; for example, i = 600 gives 88050 Hz, pan 9800 and attenuation 0, while i = 39 gives
// attenuation -3900.
void benchMixing() {
    const fx::Bytes monoFile = fx::wav(fx::sine(44100, 1, 3.0, 330), 1, 44100, 16);
    const fx::Bytes stereoFile = fx::wav(fx::sine(44100, 2, 3.0, 440), 2, 44100, 16);
    const platform::SharedAudio audios[] = {platform::decodeAudio(monoFile.data(), monoFile.size()),
                                            platform::decodeAudio(stereoFile.data(), stereoFile.size())};
    std::vector<platform::SoundHandle> sounds;
    for (int i = 0; i < 601; ++i) {
        const platform::SoundHandle sound = platform::createSound(audios[i % 2]);
        platform::setSoundFrequency(sound, 22050 + i * 110);
        platform::setSoundPan(sound, -10000 + i * 33);
        platform::setSoundAttenuation(sound, -(i % 40) * 100);
        platform::playSoundObject(sound, true);
        sounds.push_back(sound);
    }
    std::vector<float> buffer(512 * 2);
    const double start = cpuSeconds();
    // About one second of output is mixed in 512-frame blocks, so the CPU seconds spent, times
    // 100, read as the percent of one core.
    for (int done = 0; done < platform::mixRate; done += 512) audio::mixOutput(buffer.data(), 512);
    const double spent = cpuSeconds() - start;
    std::printf("mix 1 s of 601 looping objects: %.1f ms CPU = %.1f %% of one core (target <= 10 %%)\n",
                spent * 1000, spent * 100);
    // Releasing every object leaves the mixer empty for the benches that follow.
    for (platform::SoundHandle sound : sounds) platform::releaseSound(sound);
}

void benchCacheHitPlay() {
    createPool(0, 0, 1.05f, 0.85f, 6.0f, 600);
    writeBytes("bench.flac", fx::flac(fx::sine(44100, 2, 2.0, 440), 2, 44100));
    // The first play decodes the file into the cache, so the timed loop below measures only hits.
    stopSound(0, playSound(0, "bench.flac", {}));  // fills the cache
    constexpr int plays = 20000;
    const double start = wallSeconds();
    // The name differs in case from the cached one, so these plays count as hits only if the
    // lookup ignores case.
    for (int i = 0; i < plays; ++i) stopSound(0, playSound(0, "BENCH.flac", {}));
    const double spent = wallSeconds() - start;
    std::printf("cache-hit play (play and stop): %.2f us each\n", spent / plays * 1e6);
}

// This relies on pool 0 and bench.flac from benchCacheHitPlay, so main must run that bench first.
void benchUpdateListener() {
    for (int i = 0; i < 601; ++i) {
        playPositionedFlat(0, "bench.flac", {.source = {i * 3, i % 7}, .loop = 1, .box = {.right = 2, .front = 1}});
    }
    constexpr int updates = 2000;
    const double start = wallSeconds();
    // The listener moves on every call, so the positioned sources are updated for a new position
    // each time.
    for (int i = 0; i < updates; ++i) updateListener(0, i % 1800, i % 5, 0, 0);
    const double spent = wallSeconds() - start;
    std::printf("updateListener over 601 positioned sources: %.1f us each\n", spent / updates * 1e6);
    clearPool(0, 1);
}

void benchFlacDecoding() {
    const fx::Bytes file = fx::flac(fx::sine(44100, 2, 60.0, 440, 0.4), 2, 44100);
    const double start = wallSeconds();
    const platform::SharedAudio audio = platform::decodeAudio(file.data(), file.size());
    const double spent = wallSeconds() - start;
    // The real-time factor prints 0 when decoding yields no audio.
    std::printf("decode a 60 s stereo FLAC (%.1f MB): %.1f ms, %.0f x real time\n", file.size() / 1e6,
                spent * 1000, audio ? 60.0 / spent : 0.0);
}

}  // namespace

int main() {
    const auto folder = std::filesystem::temp_directory_path() / "tarvex-bench-audio";
    std::filesystem::create_directories(folder);
    // Bench files are written by relative name, so the scratch folder must be the working
    // directory.
    std::filesystem::current_path(folder);
    benchMixing();
    benchCacheHitPlay();
    benchUpdateListener();
    benchFlacDecoding();
    // The program leaves the folder before removing it.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(folder);
}

// Soak figures: a long career on the headless platform (every track of the
// track pack raced again and again with varied key plans) and the peak
// memory of the process (and the heap in use) every 10 minutes of virtual time.
// Usage: bench_soak <folder with sounds.dat and map.dat> [minutes, default 120]
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "economy/bike.h"
#include "economy/weapons.h"
#include "platform/headless/headless.h"
#include "core/random.h"
#include "app/startup.h"
#include "support/soak.h"

using namespace tarvex;

namespace {

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What the heap holds right now: a leak shows here even while the peak stands.
long heapInUseKiB() { return static_cast<long>(mallinfo2().uordblks / 1024); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_soak <folder with sounds.dat and map.dat> [minutes]\n");
        return 2;
    }
    const std::filesystem::path packs = std::filesystem::absolute(argv[1]);
    const int64_t minutes = argc > 2 ? std::atoll(argv[2]) : 120;
    std::string folder = (std::filesystem::temp_directory_path() / "tarvex-soak-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return 1;
    std::filesystem::current_path(folder);
    for (const char* pack : {"sounds.dat", "map.dat"}) std::filesystem::copy_file(packs / pack, pack);

    headless::reset();
    headless::setScriptEndAction(headless::ScriptEndAction::Throw);
    headless::setProcessEndThrows(true);
    seedRandom(5);
    if (!initialiseGame()) return 1;
    initWeapons();
    fillBikeCatalogue();
    const std::vector<std::string> tracks = soak::packTrackNames();
    if (tracks.empty()) return 1;
    for (const std::string& track : tracks) addTrack(track, 0, 0, 0);

    const auto start = std::chrono::steady_clock::now();
    long peakAtTen = 0;
    // The peak rises while races meet sound sets larger than any before (the
    // longest rides on the tracks with the most sounds); growth shows as a
    // rise long after every track has been ridden to its end.
    long peakSeen = 0;
    int64_t lastRise = 0;
    const soak::Totals totals = soak::run(tracks, minutes * 60 * 1000, [&](int64_t minute) {
        if (minute == 10) peakAtTen = peakKiB();
        if (peakKiB() > peakSeen) {
            peakSeen = peakKiB();
            lastRise = minute;
        }
        if (minute % 10 == 0) {
            std::printf("after %3lld min: peak memory %ld KiB, heap in use %ld KiB\n", static_cast<long long>(minute),
                        peakKiB(), heapInUseKiB());
        }
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peakAtEnd = peakKiB();
    std::printf("virtual time: %lld min in %.1f s of real time; %lld races (%lld finished, %lld left, %lld cut off, "
                "%lld refused)\n",
                static_cast<long long>(minutes), seconds, static_cast<long long>(totals.races),
                static_cast<long long>(totals.finished), static_cast<long long>(totals.left),
                static_cast<long long>(totals.cutOff), static_cast<long long>(totals.refused));
    std::printf("peak memory after 10 min: %ld KiB\n", peakAtTen);
    std::printf("peak memory after %lld min: %ld KiB (%+.1f %%)\n", static_cast<long long>(minutes), peakAtEnd,
                peakAtTen > 0 ? 100.0 * static_cast<double>(peakAtEnd - peakAtTen) / static_cast<double>(peakAtTen) : 0.0);
    std::printf("the peak last rose in minute %lld\n", static_cast<long long>(lastRise));
    std::error_code error;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), error);
    std::filesystem::remove_all(folder, error);
    return 0;
}

// Whole careers played by ear: tarvex-autopilot on several seeds, each in a
// fresh game folder, with each seed's report and the speed against real time.
//
//   bench_autopilot [--hear] PACKS_DIR [SEEDS] [FIRST_SEED]
//
// --hear rides on the simulator's whole voice transcript instead of the ear
// of a person, for comparison.
// PACKS_DIR holds sounds.dat and map.dat (build/test/test-packs after the
// suite, or the game/ folder scripts/play.sh prepares). Built on request
// (ninja bench_autopilot); run it from a release build for the speed figure.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path besideMe(const char* program) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(program) : self.parent_path() / program;
}

}  // namespace

int main(int argc, char** argv) {
    const bool hear = argc > 1 && std::string(argv[1]) == "--hear";
    if (hear) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fputs("usage: bench_autopilot [--hear] PACKS_DIR [SEEDS] [FIRST_SEED]\n", stderr);
        return 2;
    }
    const std::filesystem::path packs = std::filesystem::absolute(argv[1]);
    const int seeds = argc > 2 ? std::atoi(argv[2]) : 10;
    const unsigned long long first = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    const std::filesystem::path autopilot = besideMe("tarvex-autopilot");

    int finished = 0;
    double virtualSeconds = 0, realSeconds = 0, cpuSeconds = 0;
    for (int i = 0; i < seeds; ++i) {
        const unsigned long long seed = first + static_cast<unsigned long long>(i);
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("bench_autopilot." + std::to_string(getpid()) + "." + std::to_string(seed));
        std::filesystem::create_directories(folder);
        for (const char* pack : {"sounds.dat", "map.dat"}) std::filesystem::create_symlink(packs / pack, folder / pack);

        const std::string command = "'" + autopilot.string() + "' --dir '" + folder.string() + "' --seed " +
                                    std::to_string(seed) + (hear ? " --hear" : "");
        const auto began = std::chrono::steady_clock::now();
        std::string report;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            size_t got;
            while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) report.append(buffer, got);
            pclose(pipe);
        }
        const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::filesystem::remove_all(folder);

        std::printf("seed %llu\n%s\n", seed, report.c_str());
        std::fflush(stdout);
        const size_t at = report.find("virtual time ");
        if (at != std::string::npos) {
            virtualSeconds += std::strtod(report.c_str() + at + 13, nullptr);
            realSeconds += real;
            const size_t times = report.find("times processor time (");
            if (times != std::string::npos) cpuSeconds += std::strtod(report.c_str() + times + 22, nullptr);
        }
        if (report.find("career: tour finished yes") != std::string::npos) ++finished;
    }
    std::printf("tour finished on %d of %d seeds; %.0f s of virtual time in %.1f s: %.0f times real time; "
                "%.1f s of processor time: %.0f times\n",
                finished, seeds, virtualSeconds, realSeconds, realSeconds > 0 ? virtualSeconds / realSeconds : 0.0,
                cpuSeconds, cpuSeconds > 0 ? virtualSeconds / cpuSeconds : 0.0);
    return 0;
}

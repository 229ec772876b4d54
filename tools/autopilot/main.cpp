// tarvex-autopilot: a player that only listens. It runs the game in the
// simulator as a child process (interactive, with the ear of a person) and
// decides from nothing but what the simulator prints: the words heard and the
// voices perceived.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "career.h"

namespace {

// Shown on stdout for --help and on stderr for a bad command line.
constexpr const char* usageText =
    "usage: tarvex-autopilot [--sim PATH] [--dir DIR] [--seed N] [--save FILE]\n"
    "                        [--bike NAME --track NAME] [--attempts N] [--race-limit S] [--log FILE] [--verbose]\n"
    "                        [--hear]   (the simulator's whole voice transcript instead of the ear, to compare)\n";

// Status 2 marks a command line or startup failure, apart from 1 for a career that did not reach
// its goal.
int usage() {
    std::fputs(usageText, stderr);
    return 2;
}

// Processor time of the autopilot and the simulator together (on a busy
// machine the pipe's turns wait for the processor, and real time says less).
double processorSeconds() {
    // RUSAGE_CHILDREN counts only children that have ended and been waited for, which is why main
    // calls this after the simulator's destructor has reaped it.
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        total += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

// The simulator beside this program, as the build puts them.
std::string defaultSimulator() {
    // /proc/self/exe exists on Linux. On error the bare name is used, and since execv does no PATH
    // search it is then looked for in the current directory.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("tarvex-sim") : (self.parent_path() / "tarvex-sim").string();
}

}  // namespace

namespace autopilot {

// One line per track, in the order first raced, then the career totals. at() throws if a name in
// order has no entry in tracks, so the two must be filled together. Causes appear in the map's
// alphabetical order, for example "bomb 2, red lights 1".
void printReport(const CareerReport& report, double realSeconds, double cpuSeconds) {
    for (const std::string& name : report.order) {
        const TrackReport& t = report.tracks.at(name);
        std::string causes;
        for (const auto& [cause, count] : t.causes) {
            causes += (causes.empty() ? "" : ", ") + cause + " " + std::to_string(count);
        }
        std::printf("track %s: attempts %d, wins %d, losses %d (%s), abandoned %d, refused %d, crashes %d "
                    "(at most %d within 30 squares), best time ",
                    name.c_str(), t.attempts, t.wins, t.losses, causes.c_str(), t.abandoned, t.refusals, t.crashes,
                    t.worstCrashCluster);
        // A negative best time means no race on this track was timed.
        if (t.bestSeconds >= 0) {
            std::printf("%.3f s\n", t.bestSeconds);
        } else {
            std::printf("none\n");
        }
    }
    // For example, 600000 virtual ms over 3 s of real time prints 200 times real time.
    const double virtualSeconds = report.virtualMs / 1000.0;
    std::printf("career: tour finished %s, track finished %s, virtual time %.1f s, money %lld, bike %s%s%s\n",
                report.tourFinished ? "yes" : "no", report.trackFinished ? "yes" : "no", virtualSeconds,
                report.money, report.bike.empty() ? "none" : report.bike.c_str(),
                report.stopReason.empty() ? "" : ", stopped: ", report.stopReason.c_str());
    // A zero measured time prints a ratio of 0 instead of dividing by zero.
    std::printf("speed: %.0f times real time (%.2f s real), %.0f times processor time (%.2f s)\n",
                realSeconds > 0 ? virtualSeconds / realSeconds : 0.0, realSeconds,
                cpuSeconds > 0 ? virtualSeconds / cpuSeconds : 0.0, cpuSeconds);
}

}  // namespace autopilot

int main(int argc, char** argv) {
    autopilot::Options options;
    options.sim = defaultSimulator();
    // Options that take a value are matched only when one follows. Otherwise they fall, like
    // unknown arguments, to usage. A repeated option overwrites the earlier one.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(usageText, stdout);
            return 0;
        } else if (arg == "--sim" && hasValue) {
            options.sim = argv[++i];
        } else if (arg == "--dir" && hasValue) {
            options.dir = argv[++i];
        } else if (arg == "--save" && hasValue) {
            options.save = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            // strtoull and atoi give 0 for text that is not a number, without an error.
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--bike" && hasValue) {
            options.bike = argv[++i];
        } else if (arg == "--track" && hasValue) {
            options.track = argv[++i];
        } else if (arg == "--attempts" && hasValue) {
            options.attempts = std::atoi(argv[++i]);
        } else if (arg == "--race-limit" && hasValue) {
            // Whole seconds only: --race-limit 90 gives 90000 ms.
            options.raceLimitMs = std::atoi(argv[++i]) * 1000;
        } else if (arg == "--log" && hasValue) {
            options.log = argv[++i];
        } else if (arg == "--hear") {
            options.hear = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else {
            return usage();
        }
    }
    // A bike without a track is refused; a track without a bike is accepted.
    if (!options.bike.empty() && options.track.empty()) return usage();
    if (!options.save.empty()) {
        // The save is handed to the game as it is; the autopilot never reads it.
        std::error_code error;
        // Replaces any TerrainData.dat already in the game folder.
        std::filesystem::copy_file(options.save, std::filesystem::path(options.dir) / "TerrainData.dat",
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "tarvex-autopilot: cannot copy the save %s: %s\n", options.save.c_str(),
                         error.message().c_str());
            return 2;
        }
    }

    const auto began = std::chrono::steady_clock::now();
    autopilot::CareerReport report;
    {
        // The simulator is scoped to this block so that its destructor reaps the child before the
        // times are taken.
        autopilot::Simulator sim;
        // If fopen fails, log stays null and nothing is logged.
        if (!options.log.empty()) sim.log = std::fopen(options.log.c_str(), "w");
        if (!sim.start({options.sim, "--interactive", options.hear ? "--hear" : "--ear", "--seed", std::to_string(options.seed), "--dir",
                        options.dir})) {
            std::fprintf(stderr, "tarvex-autopilot: cannot start %s\n", options.sim.c_str());
            return 2;
        }
        report = autopilot::playCareer(sim, options);
        if (options.verbose) std::fprintf(stderr, "%lld commands\n", static_cast<long long>(sim.commands));
        if (sim.log != nullptr) std::fclose(sim.log);
    }  // the simulator has ended here, so its processor time is counted
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    autopilot::printReport(report, real, processorSeconds());
    // The goal is the tour when no track was named, otherwise the win on the single track; exit 1
    // when it was not reached.
    const bool done = options.track.empty() ? report.tourFinished : report.trackFinished;
    return done ? 0 : 1;
}

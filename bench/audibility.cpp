// What is heard in a race with the default sound pack: the loudness of every
// sound by family, each moment's background, each track cue's reach in every
// moment (the distances up to which its worst pitch is clear and detectable),
// the lean alarm over the hot engine and its alarm, and clipping at the output.
//
//   bench_audibility [PACK] [--quick]
//     PACK: a sounds.dat (default test-packs/sounds.dat); --quick: only each cue's
//     worst margin at the distance it must be clear from, what a cooling strip
//     costs each cue, the lean alarm, and which sound fills which band in the
//     hottest moments (the quick look while making sounds)
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "../tests/assets/audibility.h"
#include "app/startup.h"

using namespace tarvex;
namespace ab = tarvex::audibility;

namespace {

void printLoudness(const std::string& pack) {
    std::map<std::string, std::vector<ab::SoundLoudness>> families;
    for (const ab::SoundLoudness& sound : ab::packLoudness(pack)) families[sound.family].push_back(sound);
    std::printf("Integrated loudness of every sound (LUFS), by family\n");
    for (const auto& [family, sounds] : families) {
        double low = 1e9, high = -1e9;
        for (const auto& s : sounds) {
            low = std::min(low, s.lufs);
            high = std::max(high, s.lufs);
        }
        std::printf("  %-20s %3zu sounds  %6.1f … %6.1f  (spread %4.1f LU)\n", family.c_str(), sounds.size(), low, high,
                    high - low);
    }
    for (const auto& [family, sounds] : families) {
        std::printf("  %s:", family.c_str());
        int column = 0;
        for (const auto& s : sounds) std::printf("%s %s %.1f", column++ % 4 == 0 ? "\n   " : ";", s.name.c_str(), s.lufs);
        std::printf("\n");
    }
}

// Moments of ab::raceMoments() the tables single out.
constexpr size_t roadRevLimit = 1, roadTemperatureAlarm = 2, hotAirTakeOff = 8;

// A cue's worst margins (per moment) at each distance asked so far.
struct CueReach {
    const ab::Cue& cue;
    const std::vector<ab::Ears>& grounds;
    std::map<int32_t, std::vector<ab::WorstMargin>> at;
    const std::vector<ab::WorstMargin>& margins(int32_t distance) {
        auto it = at.find(distance);
        if (it == at.end()) it = at.emplace(distance, ab::worstMargins(cue, distance, grounds)).first;
        return it->second;
    }
    // The largest distance (0 … 120) at which the worst pitch still reaches
    // the margin over the moment; -1 when not even at the rider.
    int reach(size_t moment, double wanted) {
        auto ok = [&](int32_t d) { return margins(d)[moment].db >= wanted; };
        if (!ok(0)) return -1;
        int low = 0, high = 120;
        if (ok(high)) return high;
        while (high - low > 1) {
            const int mid = (low + high) / 2;
            (ok(mid) ? low : high) = mid;
        }
        return low;
    }
};

void printReaches(const std::vector<ab::Ears>& grounds) {
    std::printf("\nTrack cues in every moment: up to how many squares ahead the worst pitch is clear (>= +%.0f dB),\n"
                "detectable at +%.0f dB and at %.0f dB; the margin at the distance it must be clear from, and its pitch\n",
                ab::clearMargin, ab::strictDetectableMargin, ab::detectableMargin);
    for (const ab::Cue& cue : ab::trackCues()) {
        CueReach reach{cue, grounds, {}};
        std::printf("\n  %s (%s, pitches %d..%d)\n  %-26s %6s %6s %6s   margin at %d\n", cue.label.c_str(), cue.name.c_str(),
                    cue.pitches.front(), cue.pitches.back(), "moment", "clear", "+3", "-4", cue.clearFrom);
        for (size_t m = 0; m < grounds.size(); ++m) {
            if (!ab::heardOver(cue, ab::raceMoments()[m])) continue;
            const ab::WorstMargin at = reach.margins(cue.clearFrom)[m];
            std::printf("  %-26s %6d %6d %6d   %+6.1f (pitch %d)\n", ab::raceMoments()[m].label.c_str(),
                        reach.reach(m, ab::clearMargin), reach.reach(m, ab::strictDetectableMargin),
                        reach.reach(m, ab::detectableMargin), at.db, at.pitch);
        }
    }
}

// One row per band up to the highest counted, one column per measure (the
// louder ear), after the header line.
void printBands(const std::vector<ab::Ears>& columns, int width) {
    const std::vector<double>& centres = audio::thirdOctaveCentres();
    for (size_t b = 0; b < centres.size() && centres[b] <= ab::highestBandHz; ++b) {
        std::printf("  %6.0f", centres[b]);
        for (const ab::Ears& e : columns) std::printf(" %*.1f", width, std::max(e.left[b], e.right[b]));
        std::printf("\n");
    }
}

// Which sound fills which band: each voice of a moment alone.
void printVoices(const ab::Moment& moment) {
    ab::startMoment(moment);
    const std::vector<ab::Voice> voices = ab::momentVoices();
    std::vector<ab::Ears> alone;
    for (size_t v = 0; v < voices.size(); ++v) {
        ab::startMoment(moment);
        for (size_t other = 0; other < voices.size(); ++other)
            if (other != v)
                for (int32_t id : voices[other].ids) stopSound(0, id);
        alone.push_back(ab::renderBands(4.0, false));
    }
    ab::silence();
    std::printf("\n%s, each sound alone (dB by third-octave band, the louder ear)\n  %6s", moment.label.c_str(), "Hz");
    for (const ab::Voice& voice : voices) std::printf(" %8.8s", voice.label.c_str());
    std::printf("\n");
    printBands(alone, 8);
}

// The margin of every cue at the distance it must be clear from, its worst
// pitch over every moment: the quick look while making sounds.
void printQuick(const std::vector<ab::Ears>& grounds) {
    std::printf("\nWorst margin (dB) at the distance each cue must be clear from, by moment\n  %-14s", "cue");
    for (size_t m = 0; m < grounds.size(); ++m) std::printf(" %9zu", m + 1);
    std::printf("   (dB@pitch)\n");
    for (const ab::Cue& cue : ab::trackCues()) {
        std::printf("  %-14s", cue.label.c_str());
        for (const ab::WorstMargin& w : ab::worstMargins(cue, cue.clearFrom, grounds))
            w.db > 199 ? std::printf(" %9s", "-") : std::printf(" %5.1f@%-3d", w.db, w.pitch);
        std::printf("\n");
    }
}

double earLoudness(const ab::Moment& moment, int which) {
    ab::startMoment(moment);
    const std::vector<float> out = headless::renderAudio(4 * platform::mixRate);
    ab::silence();
    return audio::integratedLoudness({ab::channel(out, which)}, platform::mixRate);
}

// What riding on a cooling strip costs each cue: the most margin lost at 20
// squares against the road at the rev limit, at any pitch of the cue and of
// the hiss.
void printStripCost(const std::vector<ab::Ears>& grounds) {
    std::printf("\nCooling strip: most margin lost at 20 squares at any pitch of the cue and of the hiss (dB)\n");
    const ab::Ears& road = grounds[roadRevLimit];
    for (const ab::Cue& cue : ab::trackCues()) {
        if (!ab::heardOver(cue, {.ventPitch = 115})) continue;
        double lost = -200;
        for (int32_t pitch : cue.pitches) {
            const ab::Ears heard = ab::cueBands(cue, pitch, 20);
            for (size_t m = 0; m < grounds.size(); ++m)
                if (ab::raceMoments()[m].ventPitch > 0)
                    lost = std::max(lost, ab::margin(heard, road) - ab::margin(heard, grounds[m]));
        }
        std::printf("  %-14s %5.1f\n", cue.label.c_str(), lost);
    }
}

void printReport() {
    printLoudness("sounds.dat");
    std::printf("\nBackground loudness (LUFS, left / right ear)\n");
    for (const ab::Moment& moment : ab::raceMoments())
        std::printf("  %-26s %6.1f / %6.1f\n", moment.label.c_str(), earLoudness(moment, 0), earLoudness(moment, 1));

    const std::vector<ab::Ears> grounds = ab::momentBackgrounds();
    std::printf("\nBackground by third-octave band (dB, the louder ear)\n  %6s", "Hz");
    for (size_t m = 0; m < grounds.size(); ++m) std::printf(" %6zu", m + 1);
    std::printf("   (moments in the order above)\n");
    printBands(grounds, 6);
    printVoices(ab::raceMoments()[roadTemperatureAlarm]);
    printVoices(ab::raceMoments()[hotAirTakeOff]);
    printReaches(grounds);

    printStripCost(grounds);
    std::printf("\nLean alarm margin (dB): road at the rev limit %.1f; hot in the air with the temperature alarm %.1f\n",
                ab::leanAlarmMargin(grounds[roadRevLimit]), ab::leanAlarmMargin(ab::background(ab::hotAirWithoutLeanAlarm())));

    const ab::Clipping clip = ab::busyMomentClipping(20.0);
    std::printf("\nA busy 20 s (hot in the air, both alarms, a ramp, a sky destroyer, red ticks, landings):\n"
                "  raw sum at or over full scale: %.2f %% of samples; output at full scale: %.3f %%\n"
                "  limiter gain reduction: median %.1f dB, deepest %.1f dB\n",
                clip.rawOverFullScale * 100, clip.outputAtFullScale * 100, clip.medianReductionDb,
                clip.deepestReductionDb);
}

}  // namespace

int main(int argc, char** argv) {
    std::string packArg = "test-packs/sounds.dat";
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--quick") {
            quick = true;
        } else {
            packArg = argv[i];
        }
    }
    const std::filesystem::path pack = std::filesystem::absolute(packArg);
    if (!std::filesystem::exists(pack)) {
        std::fprintf(stderr, "bench_audibility: no sound pack at %s\n", pack.c_str());
        return 1;
    }
    // The game starts up in a scratch folder holding (a link to) the pack.
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("tarvex-audibility-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    std::filesystem::create_symlink(pack, work / "sounds.dat");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(work);
    initialiseGame();

    if (quick) {
        for (size_t m = 0; m < ab::raceMoments().size(); ++m)
            std::printf("  %zu: %s\n", m + 1, ab::raceMoments()[m].label.c_str());
        const std::vector<ab::Ears> grounds = ab::momentBackgrounds();
        printQuick(grounds);
        printStripCost(grounds);
        std::printf("\nLean alarm margin, hot in the air with the temperature alarm: %.1f dB\n",
                    ab::leanAlarmMargin(ab::background(ab::hotAirWithoutLeanAlarm())));
        printVoices(ab::raceMoments()[roadTemperatureAlarm]);
        printVoices(ab::raceMoments()[hotAirTakeOff]);
    } else {
        printReport();
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(work);
    return 0;
}

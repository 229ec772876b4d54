// What is heard in a race with the default sound pack: the loudness of every
// sound by family, each track cue's margin over the race at full throttle at
// distances ahead (and the distances up to which it is clear and detectable),
// the lean alarm over the hot engine, and clipping at the output.
//
//   bench_audibility [PACK]    PACK: a sounds.dat (default test-packs/sounds.dat)
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "../tests/assets/audibility.h"
#include "shell/startup.h"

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

// The largest distance (0 … 120) at which the worst pitch of the cue still
// reaches the margin; -1 when not even at the rider.
int reach(const ab::Cue& cue, const std::vector<ab::Ears>& grounds, double wanted) {
    auto worst = [&](int32_t d) {
        double m = 200;
        for (const ab::Ears& g : grounds) m = std::min(m, ab::worstMargin(cue, d, g));
        return m;
    };
    if (worst(0) < wanted) return -1;
    int low = 0, high = 120;
    if (worst(high) >= wanted) return high;
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        (worst(mid) >= wanted ? low : high) = mid;
    }
    return low;
}

void printMargins(const char* title, const std::vector<ab::Ears>& grounds) {
    const int32_t distances[] = {0, 5, 10, 15, 20, 25, 30, 40};
    std::printf("\n%s: margin (dB, worst pitch) at squares ahead; clear (>= +9) and detectable (>= -4) up to\n", title);
    std::printf("  %-14s", "cue");
    for (int32_t d : distances) std::printf("%7d", d);
    std::printf("   clear  detect\n");
    for (const ab::Cue& cue : ab::trackCues()) {
        std::printf("  %-14s", cue.label.c_str());
        for (int32_t d : distances) {
            double m = 200;
            for (const ab::Ears& g : grounds) m = std::min(m, ab::worstMargin(cue, d, g));
            std::printf("%7.1f", m);
        }
        std::printf("   %5d  %6d\n", reach(cue, grounds, ab::clearMargin), reach(cue, grounds, ab::detectableMargin));
    }
}

double earLoudness(ab::Scene scene, int which) {
    ab::startScene(scene);
    const std::vector<float> out = headless::renderAudio(4 * platform::mixRate);
    ab::silence();
    return audio::integratedLoudness({ab::channel(out, which)}, platform::mixRate);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path pack =
        std::filesystem::absolute(argc > 1 ? argv[1] : "test-packs/sounds.dat");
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

    printLoudness("sounds.dat");
    std::printf("\nBackground loudness (LUFS, left / right ear)\n");
    const std::pair<const char*, ab::Scene> scenes[] = {
        {"full throttle, plain road", ab::Scene::Road},
        {"full throttle, cooling strip", ab::Scene::CoolingStrip},
        {"hot, in the air, temperature alarm", ab::Scene::HotInTheAir}};
    for (const auto& [label, scene] : scenes)
        std::printf("  %-36s %6.1f / %6.1f\n", label, earLoudness(scene, 0), earLoudness(scene, 1));

    const ab::Ears road = ab::background(ab::Scene::Road);
    std::vector<ab::Ears> strip;
    for (int32_t pitch : {85, 115, 145}) strip.push_back(ab::background(ab::Scene::CoolingStrip, pitch));
    const ab::Ears hot = ab::background(ab::Scene::HotInTheAir);
    std::printf("\nBackground by third-octave band (dB, left / right ear)\n  %8s %15s %15s %15s\n", "Hz", "plain road",
                "cooling strip", "hot in the air");
    const std::vector<double>& centres = audio::thirdOctaveCentres();
    for (size_t b = 0; b < centres.size() && centres[b] <= ab::highestBandHz; ++b)
        std::printf("  %8.0f %7.1f/%6.1f %7.1f/%6.1f %7.1f/%6.1f\n", centres[b], road.left[b], road.right[b],
                    strip[1].left[b], strip[1].right[b], hot.left[b], hot.right[b]);
    printMargins("Plain road", {road});
    printMargins("Cooling strip (worst of vent pitches 85, 115, 145)", strip);
    std::printf("\nCooling strip: most margin lost at any pitch of the cue and of the vent (dB)\n");
    for (const ab::Cue& cue : ab::trackCues()) {
        double lost = -200;
        for (int32_t pitch : cue.pitches) {
            const ab::Ears heard = ab::cueBands(cue, pitch, 20);
            for (const ab::Ears& g : strip) lost = std::max(lost, ab::margin(heard, road) - ab::margin(heard, g));
        }
        std::printf("  %-14s %5.1f\n", cue.label.c_str(), lost);
    }
    std::printf("\nLean alarm margin (dB): plain road %.1f; hot in the air with the temperature alarm %.1f\n",
                ab::leanAlarmMargin(road), ab::leanAlarmMargin(hot));

    const ab::Clipping clip = ab::busyMomentClipping(20.0);
    std::printf("\nA busy 20 s (hot in the air, both alarms, a ramp, a sky destroyer, red ticks, landings):\n"
                "  raw sum at or over full scale: %.2f %% of samples; output at full scale: %.3f %%\n"
                "  limiter gain reduction: median %.1f dB, deepest %.1f dB\n",
                clip.rawOverFullScale * 100, clip.outputAtFullScale * 100, clip.medianReductionDb,
                clip.deepestReductionDb);

    std::filesystem::current_path(previous);
    std::filesystem::remove_all(work);
    return 0;
}

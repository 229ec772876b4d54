/*
 * Holds the shared box-kind and terrain lists and builds the full sound catalogue from the five
 * adders, in a fixed order. It also provides the finishing helpers that turn raw waves into
 * Sounds, either by peak through normalize or by integrated loudness through toLoudness, with
 * one-shots edge-faded and loops left whole. chime and engineLoop are shared synthesis building
 * blocks.
 */
#include "catalogue.h"

#include <algorithm>

#include "audio/loudness.h"

namespace tarvex::assets {

const std::vector<std::string> kBoxKinds = {"tinyblock",   "tinybox", "smallblock", "squarebox",
                                            "mediumblock", "bigbox",  "woodblock"};
// The bike sounds add a wheel loop pair and six skids for each of these, named with the terrain as
// a suffix.
const std::vector<std::string> kTerrains = {"mud", "gravel", "grass", "sand", "snow"};

Catalogue fullCatalogue() {
    Catalogue all;
    addInterfaceSounds(all);
    addBikeSounds(all);
    addRaceSounds(all);
    addEngineerCalls(all);
    addMusic(all);
    return all;
}

namespace {

// Scales to an integrated loudness, then down again if that would put the
// peak above -1.5 dBFS. A stereo sound is measured over both channels.
void toLoudness(Wave& l, Wave& r, double lufs) {
    // When r is empty, only the left channel is measured, as a mono sound.
    std::vector<Wave> channels{l};
    if (!r.empty()) channels.push_back(r);
    const double now = audio::integratedLoudness(channels, kRate);
    // A measured level at or below -100 counts as silence and is left alone; otherwise the gain
    // toward the target would be huge.
    if (now <= -100) return;
    // Converts the dB difference to a linear factor; for example, -20 LUFS measured against a -14
    // target gives 10^(6/20) ≈ 2.0.
    const float gain = float(std::pow(10.0, (lufs - now) / 20.0));
    float peak = 0;
    for (Wave* w : {&l, &r})
        for (float& s : *w) {
            s *= gain;
            peak = std::max(peak, std::fabs(s));
        }
    // -1.5 dBFS is about 0.841 linear. Past that, the pair is renormalized by peak, so it ends up
    // quieter than the target loudness.
    if (peak > std::pow(10.0f, -1.5f / 20.0f)) normalize(l, r, -1.5);
}

// A mono sound made to a peak (dBFS) or to a loudness (LUFS); one-shots start
// and end at rest.
Sound finished(Wave w, bool loop, double level, bool byLoudness) {
    // Loops skip the edge fade so their seam stays continuous.
    if (!loop) edgeFade(w);
    if (byLoudness) {
        Wave none;
        toLoudness(w, none, level);
    } else {
        normalize(w, level);
    }
    return Sound{"", std::move(w), {}, loop};
}

}  // namespace

Sound oneShot(Wave w, double peakDb) { return finished(std::move(w), false, peakDb, false); }
Sound loopOf(Wave w, double peakDb) { return finished(std::move(w), true, peakDb, false); }
Sound loudShot(Wave w, double lufs) { return finished(std::move(w), false, lufs, true); }
Sound loudLoop(Wave w, double lufs) { return finished(std::move(w), true, lufs, true); }

Sound stereoLoop(Wave l, Wave r, double peakDb) {
    normalize(l, r, peakDb);
    return Sound{"", std::move(l), std::move(r), true};
}

Sound loudStereoLoop(Wave l, Wave r, double lufs) {
    toLoudness(l, r, lufs);
    return Sound{"", std::move(l), std::move(r), true};
}

Wave chime(const std::vector<int>& notes, double step, double ring, float brightness) {
    Wave out;
    for (size_t i = 0; i < notes.size(); ++i)
        mix(out, bell(ring, midiHz(notes[i]), {1.0, 2.0, 3.0, 4.2, 5.4}, {ring * 0.4, ring * 0.25, ring * 0.15, 0.08, 0.05},
                      brightness),
            long(samplesFor(step * double(i))), 0.6f);
    return out;
}

Wave engineLoop(double seconds, double hz, const EngineShape& shape, Rng& rng) {
    const size_t n = samplesFor(seconds);
    // Whole, even cycles in the loop so the lope of an uneven engine also repeats.
    double cycles = std::max(2.0, std::round(hz * double(n) / kRate / 2.0) * 2.0);
    const double f = cycles * kRate / double(n);
    Wave w(n), roar = whiteNoise(n, rng);
    filterLoop(roar, bandpass(f * shape.resonance * 1.3, 1.2));
    for (size_t i = 0; i < n; ++i) {
        double cyc = double(i) * f / kRate;
        double p = cyc - std::floor(cyc);
        // In an uneven engine, every odd cycle has its resonant body scaled to 0.6, which gives
        // the lope.
        bool weak = shape.uneven && (long(std::floor(cyc)) % 2 == 1);
        double pulse = std::exp(-p * shape.pulseDecay);
        double body = pulse * std::sin(kTwoPi * p * shape.resonance);
        double v = shape.fundamental * std::sin(kTwoPi * p) + 0.8 * body * (weak ? 0.6 : 1.0) +
                   shape.noise * 3.0 * roar[i] * pulse;
        w[i] = float(v);
    }
    for (float& s : w) s = softClip(s, shape.drive);
    filterLoop(w, lowpass(shape.cutoff));
    // The high-pass at half the true fundamental removes content below the note, including any DC
    // offset from the soft clip.
    filterLoop(w, highpass(f * 0.5));
    return w;
}

}  // namespace tarvex::assets

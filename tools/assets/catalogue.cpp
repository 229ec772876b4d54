#include "catalogue.h"

#include <algorithm>

namespace tarvex::assets {

const std::vector<std::string> kBoxKinds = {"tinyblock",   "tinybox", "smallblock", "squarebox",
                                            "mediumblock", "bigbox",  "woodblock"};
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

Sound oneShot(Wave w, double peakDb) {
    edgeFade(w);
    normalize(w, peakDb);
    return Sound{"", std::move(w), {}, false};
}

Sound loopOf(Wave w, double peakDb) {
    normalize(w, peakDb);
    return Sound{"", std::move(w), {}, true};
}

Sound stereoLoop(Wave l, Wave r, double peakDb) {
    normalize(l, r, peakDb);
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
        bool weak = shape.uneven && (long(std::floor(cyc)) % 2 == 1);
        double pulse = std::exp(-p * shape.pulseDecay);
        double body = pulse * std::sin(kTwoPi * p * shape.resonance);
        double v = shape.fundamental * std::sin(kTwoPi * p) + 0.8 * body * (weak ? 0.6 : 1.0) +
                   shape.noise * 3.0 * roar[i] * pulse;
        w[i] = float(v);
    }
    for (float& s : w) s = softClip(s, shape.drive);
    filterLoop(w, lowpass(shape.cutoff));
    filterLoop(w, highpass(f * 0.5));
    return w;
}

}  // namespace tarvex::assets

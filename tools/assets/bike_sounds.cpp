// The bike: engines, wheels, brakes, flight, crash and the rider.
#include "catalogue.h"

namespace tarvex::assets {

namespace {

// The three single-sample engines, each with its own character.
EngineShape singleEngine(int number) {
    EngineShape s;
    if (number == 1) { s.pulseDecay = 4.0; s.resonance = 5.0; s.uneven = true; s.cutoff = 3500; }   // a lopey thumper
    if (number == 2) { s.pulseDecay = 7.0; s.resonance = 8.5; s.fundamental = 0.8f; s.cutoff = 3000; }  // a deep, smooth twin
    if (number == 3) { s.pulseDecay = 9.0; s.resonance = 11.0; s.fundamental = 0.5f; s.drive = 2.2f; s.cutoff = 6000; }  // a screaming four
    return s;
}
const double kEngineHz[] = {0, 52, 44, 64};

// The load layer of the same engine: more drive, more roar, a rasp on top.
EngineShape strained(EngineShape s) {
    s.drive *= 2.5f;
    s.noise *= 2.5f;
    s.cutoff *= 1.3;
    s.pulseDecay *= 0.7;
    return s;
}

// Noise loop of the given length, shaped by a filter chain, seamless at the join.
Wave noiseLoop(Rng& rng, double seconds, const std::vector<Biquad>& chain) {
    Wave w = whiteNoise(samplesFor(seconds), rng);
    for (const Biquad& f : chain) filterLoop(w, f);
    return w;
}

// Short grains (crunches, squelches, pebbles) scattered round a loop.
void scatterGrains(Wave& w, Rng& rng, int count, double hz, double q, double tau, float gain) {
    for (int k = 0; k < count; ++k) {
        Wave g = noiseBurst(tau * 6, rng, 2, hz * rng.range(0.7, 1.4), q, [&](double t) { return decay(t, tau); });
        mix(w, g, long(rng.uniform() * double(w.size())), gain * float(rng.range(0.4, 1.0)), true);
    }
}

// A wheel rolling on a surface ("" is plain road), as a loop.
Wave wheelLoop(Rng& rng, const std::string& terrain, bool front) {
    const double len = 2.0;
    const double tilt = front ? 1.12 : 1.0;  // the front wheel sits a little higher
    if (terrain.empty()) {  // tyre hiss over a low rumble; the hiss keeps to about 1 kHz as played,
                            // leaving the cues' bands above it to them
        Wave w = noiseLoop(rng, len, {bandpass(1300 * tilt, 1.6), bandpass(1300 * tilt, 1.6)});
        Wave rumble = noiseLoop(rng, len, {lowpass(140 * tilt), lowpass(140 * tilt)});
        mix(w, rumble, 0, 6.0f);
        return w;
    }
    if (terrain == "mud") {  // thick low slurry with wet squelches
        Wave w = noiseLoop(rng, len, {lowpass(300 * tilt), lowpass(500)});
        scatterGrains(w, rng, 14, 450 * tilt, 6.0, 0.025, 1.4f);
        return w;
    }
    if (terrain == "gravel") {  // dense crunch of small stones
        Wave w = noiseLoop(rng, len, {bandpass(1500 * tilt, 0.7)});
        for (float& s : w) s *= 0.3f;
        scatterGrains(w, rng, 260, 3200 * tilt, 2.0, 0.002, 1.0f);
        return w;
    }
    if (terrain == "grass") {  // a soft swish rising and falling
        Wave w = noiseLoop(rng, len, {bandpass(3800 * tilt, 1.2)});
        for (size_t i = 0; i < w.size(); ++i)
            w[i] *= float(0.55 + 0.45 * std::sin(kTwoPi * 4.0 * double(i) / double(w.size())));
        return w;
    }
    if (terrain == "sand") {  // a smooth bright hiss
        Wave w = noiseLoop(rng, len, {highpass(5000 * tilt), lowpass(11000)});
        mix(w, noiseLoop(rng, len, {lowpass(200)}), 0, 2.0f);
        return w;
    }
    // snow: a soft, packed crunch
    Wave w = noiseLoop(rng, len, {bandpass(900 * tilt, 0.9)});
    for (float& s : w) s *= 0.4f;
    scatterGrains(w, rng, 90, 1400 * tilt, 3.0, 0.006, 1.2f);
    return w;
}

// A skid on a surface; variant picks length and pitch.
Wave brake(Rng& rng, const std::string& terrain, int variant) {
    double len = 0.45 + 0.08 * variant;
    auto env = [len](double t) { return adsr(t, 0.02, len * 0.6, len * 0.15); };
    if (terrain.empty()) {  // a tyre squeal with a wavering pitch
        double hz = 1500 + 180 * variant + rng.range(-40, 40);
        double wobble = rng.range(5, 9);
        Wave w = glide(len, [=](double u) { return hz * (1 + 0.03 * std::sin(kTwoPi * wobble * u * len) - 0.05 * u); },
                       {1.0f, 0.35f, 0.15f}, env);
        mix(w, noiseBurst(len, rng, 2, hz * 2, 3, env), 0, 0.5f);
        return w;
    }
    Wave w = noiseBurst(len, rng, 0, 800, 0.7, env);
    if (terrain == "mud") { filter(w, lowpass(350)); scatterGrains(w, rng, 6, 400, 6.0, 0.03, 1.5f); }
    else if (terrain == "gravel") scatterGrains(w, rng, 120 + 10 * variant, 3000, 2.0, 0.002, 0.9f);
    else if (terrain == "grass") { w = noiseBurst(len, rng, 2, 3500 + 150 * variant, 1.0, env); }
    else if (terrain == "sand") { w = noiseBurst(len, rng, 1, 4000 + 200 * variant, 0.7, env); }
    else scatterGrains(w, rng, 50 + 5 * variant, 1300, 3.0, 0.006, 1.1f);
    for (size_t i = 0; i < w.size(); ++i) w[i] *= env(double(i) / kRate);
    return w;
}

// A sharp impact of metal and plastic at a random pitch.
Wave smash(Rng& rng, double seconds) {
    Wave w = noiseBurst(seconds, rng, 1, 700, 0.7, [](double t) { return decay(t, 0.12); });
    mix(w, thud(seconds, 80, 0.5, 0.15), 0, 1.2f);
    for (int k = 0; k < 9; ++k) {
        double hz = rng.range(900, 4200);
        mix(w, bell(0.6, hz, {1.0, 1.41, 2.33, 3.07}, {0.12, 0.08, 0.05, 0.03}), long(samplesFor(rng.range(0, seconds * 0.5))),
            float(rng.range(0.15, 0.4)));
    }
    for (int k = 0; k < 30; ++k)
        mix(w, noiseBurst(0.03, rng, 2, rng.range(1500, 6000), 2, [](double t) { return decay(t, 0.005); }),
            long(samplesFor(rng.range(0.05, seconds * 0.8))), 0.4f);
    return w;
}

}  // namespace

void addBikeSounds(Catalogue& out) {
    for (int e = 1; e <= 3; ++e) {
        // A steady engine note with a strong fundamental; each engine its own shape.
        out.push_back({"engine" + std::to_string(e) + ".flac",
                       [e](Rng& r) { return loudLoop(engineLoop(1.0, kEngineHz[e], singleEngine(e), r), kEngineLufs); }});
        // The same engine under load: buzzier and strained.
        out.push_back({"engine" + std::to_string(e) + "st.flac",
                       [e](Rng& r) { return loudLoop(engineLoop(1.0, kEngineHz[e], strained(singleEngine(e)), r), kEngineLoadLufs); }});
    }
    for (int band = 0; band <= 8; ++band) {
        // One engine in nine revolution bands, low to high: the note climbs and brightens.
        out.push_back({"mc1sp" + std::to_string(band) + ".flac", [band](Rng& r) {
                           EngineShape s;
                           s.pulseDecay = 6.0 + band * 0.4;
                           s.resonance = 7.0 - band * 0.3;
                           s.cutoff = 3500 + band * 500;
                           return loudLoop(engineLoop(1.0, 40 + band * 14, s, r), kEngineLufs);
                       }});
        // The intake roar for each band: breathy noise pulsing at the engine's rate.
        out.push_back({"mc1rpm" + std::to_string(band) + ".flac", [band](Rng& r) {
                           Wave w = whiteNoise(samplesFor(1.0), r);
                           filterLoop(w, bandpass(500 + band * 160, 1.0));
                           double hz = loopHz(40 + band * 14, w.size());
                           for (size_t i = 0; i < w.size(); ++i)
                               w[i] *= float(0.6 + 0.4 * std::sin(kTwoPi * hz * double(i) / kRate));
                           return loudLoop(w, kEngineLoadLufs);
                       }});
    }
    // Wheels on the road and on every shipped terrain; rear and front slightly different.
    std::vector<std::string> surfaces = {""};
    surfaces.insert(surfaces.end(), kTerrains.begin(), kTerrains.end());
    for (const std::string& t : surfaces) {
        std::string suffix = t.empty() ? "" : "-" + t;
        out.push_back({"mc1lt" + suffix + ".flac", [t](Rng& r) { return loudLoop(wheelLoop(r, t, false), kWheelLufs); }});
        out.push_back({"mc1rt" + suffix + ".flac", [t](Rng& r) { return loudLoop(wheelLoop(r, t, true), kWheelLufs); }});
        // Braking: six skids per surface (tyre squeals on the road).
        for (int v = 1; v <= 6; ++v)
            out.push_back({"brk" + suffix + std::to_string(v) + ".flac", [t, v](Rng& r) { return oneShot(brake(r, t, v), -3); }});
    }
    // Air rushing past: the low buffeting of the wind on the helmet, with slow
    // gusts. It plays at full level in the air at up to about twice its pitch,
    // so it keeps below 120 Hz here, under the ramp hum and the other cues.
    out.push_back({"wind.flac", [](Rng& r) {
                       Wave w = noiseLoop(r, 4.0, {lowpass(120), lowpass(120), lowpass(120), highpass(30)});
                       for (size_t i = 0; i < w.size(); ++i)
                           w[i] *= float(0.7 + 0.3 * std::sin(kTwoPi * 2.0 * double(i) / double(w.size())));
                       return loudLoop(w, kWindLufs);
                   }});
    // The lean indicator: a steady quick beeping, seven times a second, so a
    // short flight still gives many readings of the lean.
    out.push_back({"tiltalarm.flac", [](Rng&) {
                       Wave w(samplesFor(1.0), 0.0f);
                       double hz = loopHz(1200, w.size());
                       const int beeps = 7;
                       const double beep = 0.07;
                       for (int b = 0; b < beeps; ++b)
                           for (size_t i = 0; i < samplesFor(beep); ++i) {
                               size_t at = i + samplesFor(double(b) / beeps);
                               double t = double(i) / kRate;
                               w[at] = float(std::sin(kTwoPi * hz * double(at) / kRate)) *
                                       float(std::min({1.0, t / 0.004, (beep - t) / 0.004}));
                           }
                       return loudLoop(w, kLeanAlarmLufs);
                   }});
    // Engine temperature: an urgent high two-tone pulse (3.7 and 4.3 kHz, pure
    // tones), a pair of pulses twice a second: it owns the band between the
    // cues and the cooling strip's hiss, and its silences let the cues through.
    out.push_back({"oindicate.flac", [](Rng&) {
                       Wave w(samplesFor(0.5), 0.0f);
                       const double tones[] = {loopHz(3700, w.size()), loopHz(4300, w.size())};
                       const double pulse = 0.07;
                       for (int p = 0; p < 2; ++p)
                           for (size_t i = 0; i < samplesFor(pulse); ++i) {
                               size_t at = i + samplesFor(0.11 * p);
                               double t = double(i) / kRate;
                               w[at] = float(std::sin(kTwoPi * tones[p] * double(at) / kRate)) *
                                       float(std::min({1.0, t / 0.004, (pulse - t) / 0.004}));
                           }
                       return loudLoop(w, kHeatAlarmLufs);
                   }});
    // Take-off: a spring's boing rising over a whoosh.
    for (int v = 1; v <= 2; ++v)
        out.push_back({"jump" + std::to_string(v) + ".flac", [v](Rng& r) {
                           double base = v == 1 ? 180 : 240;
                           Wave w = glide(0.5, [=](double u) { return base * (1 + 1.5 * u) * (1 + 0.08 * std::sin(kTwoPi * 18 * u)); },
                                          {1.0f, 0.3f}, [](double t) { return decay(t, 0.15); });
                           mix(w, noiseBurst(0.5, r, 2, 1200 + 300 * v, 1.0, [](double t) { return adsr(t, 0.1, 0.2, 0.08); }), 0,
                               0.7f);
                           return oneShot(w, -3);
                       }});
    out.push_back({"jumpramp.flac", [](Rng& r) {
                       Wave w = glide(0.6, [](double u) { return 150 * (1 + 2 * u); }, {1.0f, 0.4f},
                                      [](double t) { return decay(t, 0.2); });
                       mix(w, noiseBurst(0.6, r, 2, 1000, 1.0, [](double t) { return adsr(t, 0.15, 0.3, 0.1); }), 0, 0.7f);
                       return oneShot(w, -3);
                   }});
    // A wheel touching down: a suspension thump with a short spring rattle.
    for (int v = 1; v <= 2; ++v)
        out.push_back({"land" + std::to_string(v) + ".flac", [v](Rng& r) {
                           Wave w = thud(0.4, 75 + 15 * v, 0.5, 0.09);
                           mix(w, noiseBurst(0.4, r, 0, 900, 0.8, [](double t) { return decay(t, 0.03); }), 0, 0.6f);
                           mix(w, glide(0.3, [=](double) { return 330.0 + 40 * v; }, {1.0f}, [](double t) { return decay(t, 0.05); }),
                               long(samplesFor(0.02)), 0.2f);
                           return oneShot(w, -2);
                       }});
    out.push_back({"land.flac", [](Rng& r) {
                       Wave w = thud(0.4, 80, 0.5, 0.1);
                       mix(w, noiseBurst(0.4, r, 0, 800, 0.8, [](double t) { return decay(t, 0.035); }), 0, 0.6f);
                       return oneShot(w, -2);
                   }});
    // The crash: metal and plastic smashing.
    out.push_back({"crash.flac", [](Rng& r) { return oneShot(smash(r, 1.6), -1.5); }});
    // The wreck hitting the ground: thuds, scrapes, or both, twelve ways.
    for (int v = 1; v <= 12; ++v)
        out.push_back({"flop" + std::to_string(v) + ".flac", [v](Rng& r) {
                           Wave w = thud(0.5, 55 + 6 * v, 0.5, 0.08 + 0.01 * (v % 4));
                           if (v % 3 != 1) {
                               double len = 0.2 + 0.05 * (v % 5);
                               mix(w, noiseBurst(len, r, 2, 1800 + 250 * v, 1.2, [=](double t) { return adsr(t, 0.01, len * 0.5, 0.05); }),
                                   long(samplesFor(0.03)), 0.5f);
                           }
                           if (v % 2 == 0) mix(w, smash(r, 0.4), 0, 0.25f);
                           return oneShot(w, -3);
                       }});
    // The rider walking back: booted footsteps on dirt.
    for (int v = 1; v <= 5; ++v)
        out.push_back({"step" + std::to_string(v) + ".flac", [v](Rng& r) {
                           Wave w = thud(0.15, 100 + 12 * v, 0.6, 0.025);
                           mix(w, noiseBurst(0.15, r, 2, 1800 + 200 * v, 1.5, [](double t) { return decay(t, 0.02); }), 0, 0.6f);
                           scatterGrains(w, r, 5, 3000, 2.0, 0.003, 0.3f);
                           return oneShot(w, -5);
                       }});
}

}  // namespace tarvex::assets

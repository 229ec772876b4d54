// Track elements and race events.
#include "catalogue.h"

namespace tarvex::assets {

namespace {

// A tone loop of whole cycles: a fundamental and a few harmonics. With
// lowCrest the harmonics start at spread phases (Schroeder's), so they never
// peak together and the tone is as loud as it can be under a peak ceiling.
Wave toneLoop(double seconds, double hz, const std::vector<float>& harmonics, bool lowCrest = false) {
    Wave w(samplesFor(seconds), 0.0f);
    double f = loopHz(hz, w.size());
    const double n = double(harmonics.size());
    for (size_t i = 0; i < w.size(); ++i)
        for (size_t k = 0; k < harmonics.size(); ++k) {
            const double phase = lowCrest ? kPi * double(k) * double(k + 1) / n : 0.0;
            w[i] += harmonics[k] * float(std::sin(kTwoPi * f * double(k + 1) * double(i) / kRate + phase));
        }
    return w;
}

// Wood (or cardboard) breaking: a crack, a body resonance and debris, all scaled by size 0..6.
Wave breakBox(Rng& rng, int size, int variant) {
    double scale = 1.0 + size * 0.45;
    double body = 900 / scale * rng.range(0.9, 1.1);
    double len = 0.25 + 0.12 * size;
    Wave w = noiseBurst(len, rng, 2, body * 2.5, 1.2, [=](double t) { return decay(t, 0.02 * scale); });
    mix(w, thud(len, body * 0.3, 0.6, 0.03 * scale), 0, 0.8f);
    int pieces = 4 + size * 3 + variant;
    for (int k = 0; k < pieces; ++k)
        mix(w, noiseBurst(0.06, rng, 2, rng.range(body, body * 4), 4.0, [](double t) { return decay(t, 0.008); }),
            long(samplesFor(rng.range(0.01, len * 0.8))), float(rng.range(0.2, 0.5)));
    return w;
}

// A sparkle: quick, high glassy notes going up.
Wave sparkle(Rng& rng) {
    Wave w;
    for (int k = 0; k < 8; ++k)
        mix(w, bell(0.5, midiHz(88 + k * 2 + rng.between(0, 1)), {1.0, 2.0, 3.0}, {0.15, 0.08, 0.04}),
            long(samplesFor(0.04 * k)), 0.35f);
    return w;
}

// An explosion: a blast, a deep boom and falling debris.
Wave explosion(Rng& rng, int variant) {
    double len = 2.0 + 0.2 * variant;
    Wave w = noiseBurst(len, rng, 0, 1200 - 120 * variant, 0.6, [](double t) { return decay(t, 0.35) * std::min(1.0, t / 0.004); });
    mix(w, thud(len, 60 - 4 * variant, 0.4, 0.4), 0, 1.5f);
    mix(w, noiseBurst(0.15, rng, 1, 2000, 0.7, [](double t) { return decay(t, 0.03); }), 0, 1.0f);
    for (int k = 0; k < 25; ++k)
        mix(w, noiseBurst(0.05, rng, 2, rng.range(800, 3500), 3, [](double t) { return decay(t, 0.01); }),
            long(samplesFor(rng.range(0.3, len * 0.8))), float(rng.range(0.05, 0.15)));
    for (float& s : w) s = softClip(s, 1.5f);
    return w;
}

// Rubble: a low rumble with tumbling stones, wrapped into a loop.
Wave rubbleLoop(Rng& rng, double seconds, int stones) {
    Wave w = whiteNoise(samplesFor(seconds), rng);
    filterLoop(w, lowpass(180));
    filterLoop(w, lowpass(180));
    for (float& s : w) s *= 3.0f;
    for (int k = 0; k < stones; ++k) {
        double hz = rng.range(300, 2200);
        mix(w, noiseBurst(0.12, rng, 2, hz, 5, [](double t) { return decay(t, 0.02); }), long(rng.uniform() * double(w.size())),
            float(rng.range(0.2, 0.6)), true);
    }
    return w;
}

// Paper: a short rustle of band noise with a grainy flutter.
Wave rustle(Rng& rng, double seconds, double hz) {
    Wave w = noiseBurst(seconds, rng, 2, hz, 0.9, [=](double t) { return adsr(t, seconds * 0.2, seconds * 0.5, seconds * 0.12); });
    for (size_t i = 0; i < w.size(); ++i) w[i] *= float(0.6 + 0.4 * std::sin(kTwoPi * 35 * double(i) / kRate + rng.range(0, 0.3)));
    return w;
}

// A jingle as a loop: the notes wrap round so the last rings into the first.
Wave jingleLoop(const std::vector<int>& notes, double step, double seconds, const std::vector<int>& bass) {
    Wave w(samplesFor(seconds), 0.0f);
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i] > 0)
            mix(w, bell(1.0, midiHz(notes[i]), {1.0, 2.0, 3.0, 4.1}, {0.35, 0.2, 0.1, 0.05}, 0.8f), long(samplesFor(step * double(i))),
                0.5f, true);
    for (size_t i = 0; i < bass.size(); ++i)
        mix(w, glide(seconds / double(bass.size()), [&](double) { return midiHz(bass[i]); }, {1.0f, 0.3f},
                     [&](double t) { return adsr(t, 0.01, seconds / double(bass.size()) * 0.7, 0.05); }),
            long(samplesFor(seconds / double(bass.size()) * double(i))), 0.35f, true);
    return w;
}

}  // namespace

void addRaceSounds(Catalogue& out) {
    // A ramp's body: a steady hum, pitched by the game to mark the ramp.
    // Nearly a pure tone: most of its loudness goes into one band, which
    // carries it over the engine on the road; a faint glassy ring (the 11th
    // to 13th harmonics, 1.9-3.9 kHz as played) carries it where the engine
    // sits on the fundamental, as in the air at the lowest ramp pitches.
    out.push_back({"ramploop.flac", [](Rng&) {
                       return loudLoop(toneLoop(1.0, 220, {1.0f, 0.12f, 0.06f, 0, 0, 0, 0, 0, 0, 0, 0.35f, 0.35f, 0.35f}, true),
                                       kTrackCueLufs);
                   }});
    // The end of a long ramp: a warble sliding down, over and over, with a
    // bright edge (its fifth and sixth harmonics, 1.3-2.7 kHz as played) that
    // carries it over the engine.
    out.push_back({"rampdown.flac", [](Rng&) {
                       Wave w(samplesFor(1.0));
                       double phase = 0, f0 = loopHz(330, w.size());
                       for (size_t i = 0; i < w.size(); ++i) {
                           double u = double(i) * 4.0 / double(w.size());  // four slides per loop
                           double saw = 1.0 - 2.0 * (u - std::floor(u));   // +1 down to -1, mean 0
                           double hz = f0 * (1.0 + 0.18 * saw) + 12 * std::sin(kTwoPi * 24 * double(i) / double(w.size()));
                           w[i] = float(std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.6 * std::sin(5 * phase + 1.3) +
                                        0.5 * std::sin(6 * phase + 2.9));
                           phase += kTwoPi * hz / kRate;
                       }
                       return loudLoop(w, kTrackCueLufs);
                   }});
    // Ramps cleared: chimes climbing higher with the series; the last a triumphant chord.
    out.push_back({"rampdone.flac", [](Rng&) { return oneShot(chime({72, 79}, 0.06, 0.5), -4); }});
    out.push_back({"rampdone2.flac", [](Rng&) { return oneShot(chime({74, 81, 86}, 0.06, 0.5), -4); }});
    out.push_back({"rampdone3.flac", [](Rng&) { return oneShot(chime({76, 83, 88, 91}, 0.055, 0.55), -3); }});
    out.push_back({"rampdone4.flac", [](Rng&) { return oneShot(chime({79, 86, 91, 95, 98}, 0.05, 0.6), -3); }});
    out.push_back({"rampdone_final.flac", [](Rng&) {
                       Wave w = chime({72, 76, 79, 84, 88, 91, 96}, 0.06, 1.4, 1.0f);
                       for (int n : {60, 64, 67, 72})
                           mix(w, glide(1.6, [n](double) { return midiHz(n); }, {1.0f, 0.5f, 0.33f, 0.25f, 0.2f},
                                        [](double t) { return adsr(t, 0.05, 0.9, 0.3); }),
                               long(samplesFor(0.35)), 0.25f);
                       return oneShot(w, -1.5);
                   }});
    // Power trip: a surge that climbs; a power-down that sinks; a turbine whine in between.
    out.push_back({"powertrip start.flac", [](Rng& r) {
                       Wave w = glide(1.3, [](double u) { return 80 + 900 * u * u; }, {1.0f, 0.6f, 0.4f, 0.3f, 0.2f},
                                      [](double t) { return adsr(t, 0.2, 1.1, 0.08); });
                       mix(w, noiseBurst(1.3, r, 2, 3000, 1.0, [](double t) { return float(std::min(1.0, t / 1.2)); }), 0, 0.4f);
                       return oneShot(w, -2);
                   }});
    out.push_back({"powertrip end.flac", [](Rng&) {
                       return oneShot(glide(1.4, [](double u) { return 900 * (1 - u) * (1 - u) + 60; }, {1.0f, 0.6f, 0.4f, 0.3f},
                                            [](double t) { return decay(t, 0.6); }),
                                      -2);
                   }});
    out.push_back({"power trip.flac", [](Rng& r) {
                       Wave w = toneLoop(1.0, 2400, {1.0f, 0.0f, 0.3f});
                       mix(w, toneLoop(1.0, 2411, {0.6f}), 0);  // a slow beat against the main whine
                       Wave air = whiteNoise(w.size(), r);
                       filterLoop(air, bandpass(4000, 1.5));
                       mix(w, air, 0, 0.5f);
                       mix(w, toneLoop(1.0, 110, {0.8f, 0.4f}), 0);
                       return loopOf(w, -3);
                   }});
    // A failed series: a buzz falling away.
    out.push_back({"rfail.flac", [](Rng&) {
                       Wave w = glide(0.8, [](double u) { return 420 - 300 * u; }, {1.0f, 0.0f, 0.33f, 0.0f, 0.2f, 0.0f, 0.14f},
                                      [](double t) { return adsr(t, 0.01, 0.6, 0.08); });
                       return oneShot(w, -3);
                   }});
    // The weapon radar: a sonar ping with an echo.
    out.push_back({"rampwarn.flac", [](Rng&) {
                       Wave w = bell(0.6, 1480, {1.0, 2.0}, {0.12, 0.05});
                       mix(w, bell(0.4, 1480, {1.0}, {0.08}), long(samplesFor(0.18)), 0.3f);
                       return oneShot(w, -4);
                   }});
    // A sky destroyer: a menacing electric drone, two beating bass tones and crackle.
    out.push_back({"sky_destroyer.flac", [](Rng& r) {
                       Wave w(samplesFor(2.0), 0.0f);
                       double a = loopHz(55, w.size()), b = loopHz(56.5, w.size());
                       for (size_t i = 0; i < w.size(); ++i) {
                           double t = double(i) / kRate;
                           double sa = 2 * (a * t - std::floor(a * t)) - 1, sb = 2 * (b * t - std::floor(b * t)) - 1;
                           w[i] = float(sa + sb) * 0.5f;
                       }
                       filterLoop(w, lowpass(900, 2.0));
                       for (int k = 0; k < 60; ++k)
                           mix(w, noiseBurst(0.01, r, 1, 4000, 0.7, [](double t) { return decay(t, 0.001); }),
                               long(r.uniform() * double(w.size())), 0.5f, true);
                       for (float& s : w) s = softClip(s, 2.0f);
                       // A high electric whine beating slowly over the drone.
                       for (float& s : w) s *= 0.5f;
                       mix(w, toneLoop(2.0, 1850, {0.6f}), 0);
                       mix(w, toneLoop(2.0, 1853.5, {0.5f}), 0);
                       return loudLoop(w, kTrackCueLufs);
                   }});
    // "Sky destroyer ahead": a siren sweeping up and down twice.
    out.push_back({"sky_destroyerw.flac", [](Rng&) {
                       return oneShot(glide(1.4, [](double u) { return 700 + 500 * std::sin(kPi * std::fmod(u * 2, 1.0)); },
                                            {1.0f, 0.4f, 0.2f}, [](double t) { return adsr(t, 0.03, 1.25, 0.05); }),
                                      -3);
                   }});
    // Stop-light ticks, told apart by rhythm as well as pitch: green one long soft
    // tick at 650 Hz, orange two at 880 Hz, red three high harsh ones; all
    // equally loud.
    auto ticks = [](int count, double length, double hz, const std::vector<float>& partials, double drive) {
        Wave w;
        for (int k = 0; k < count; ++k) {
            Wave tick = glide(length, [=](double) { return hz; }, partials,
                              [=](double t) { return adsr(t, 0.003, length - 0.035, 0.012); });
            if (drive > 0)
                for (float& s : tick) s = softClip(s, float(drive));
            mix(w, tick, long(samplesFor(0.13 * k)));
        }
        mix(w, silence(0.05), long(w.size()));
        return w;
    };
    out.push_back({"stoplt1.flac", [ticks](Rng&) { return loudShot(ticks(1, 0.2, 650, {1.0f, 0.3f, 0.1f}, 0), kTickLufs); }});
    out.push_back({"stoplt2.flac", [ticks](Rng&) { return loudShot(ticks(2, 0.11, 880, {1.0f, 0.4f, 0.2f}, 0), kTickLufs); }});
    out.push_back({"stoplt3.flac", [ticks](Rng&) {
                       Wave w = ticks(3, 0.09, 1760, {1.0f, 0.0f, 0.5f, 0.0f, 0.35f}, 3.0);
                       for (int k = 0; k < 2; ++k) filter(w, lowpass(3500));  // harsh, but under the cooling strip's hiss
                       return loudShot(w, kTickLufs);
                   }});
    // A red light passed: a flash charging and firing, then a small "fine" chime.
    out.push_back({"stoplt-pass.flac", [](Rng& r) {
                       Wave w = glide(0.35, [](double u) { return 2000 + 4000 * u; }, {1.0f}, [](double t) { return float(t / 0.35) * 0.3f; });
                       mix(w, noiseBurst(0.2, r, 1, 2500, 0.7, [](double t) { return decay(t, 0.03); }), long(samplesFor(0.35)));
                       mix(w, chime({84, 79, 72}, 0.12, 0.6), long(samplesFor(0.5)), 0.8f);
                       return oneShot(w, -2);
                   }});
    // The finish 50 squares ahead: a bright bell struck twice, told by its
    // 2.5 and 3.15 kHz notes (the band the plan keeps for it), as loud as the
    // track cues.
    out.push_back({"finishcue.flac", [](Rng&) { return loudShot(chime({99, 103, 99, 103}, 0.14, 0.5), kTrackCueLufs); }});
    // A cooling strip: a steady airy hiss of 5.6-7.2 kHz, above the cues and
    // the temperature alarm even at its lowest pitch and still under 9 kHz at
    // its highest, so it carries in the band nothing else uses.
    out.push_back({"vent.flac", [](Rng& r) {
                       Wave w = whiteNoise(samplesFor(2.0), r);
                       for (int k = 0; k < 5; ++k) filterLoop(w, highpass(5600, 0.7));
                       for (int k = 0; k < 2; ++k) filterLoop(w, lowpass(7200, 0.7));
                       return loudLoop(w, kVentLufs);
                   }});
    // A box standing on the track: a soft wooden creak now and then.
    out.push_back({"blockloop.flac", [](Rng& r) {
                       Wave w = whiteNoise(samplesFor(2.0), r);
                       filterLoop(w, lowpass(400));
                       for (float& s : w) s *= 0.1f;
                       for (int k = 0; k < 4; ++k) {
                           double hz = r.range(180, 240);
                           // A low groan under the wood's squeal (its ninth harmonic, 1.6-2.6 kHz: under the
                           // temperature alarm and the cooling strip even at the highest box pitch).
                           Wave creak = glide(0.45, [=](double u) { return hz * (1 + 0.2 * u); },
                                              {0.35f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.8f},
                                              [](double t) { return adsr(t, 0.05, 0.38, 0.04); });
                           for (size_t i = 0; i < creak.size(); ++i)  // a stick-slip flutter
                               creak[i] *= float(0.85 + 0.15 * std::sin(kTwoPi * 38 * double(i) / kRate));
                           mix(w, creak, long(samplesFor(0.05 + 0.5 * k)), 0.6f, true);
                       }
                       return loudLoop(w, kTrackCueLufs);
                   }});
    // A box missed: an error buzzer.
    out.push_back({"buzz.flac", [](Rng&) {
                       Wave w = glide(0.45, [](double) { return 140.0; }, {1.0f, 0.0f, 0.33f, 0.0f, 0.2f, 0.0f, 0.14f, 0.0f, 0.11f},
                                      [](double t) { return adsr(t, 0.005, 0.38, 0.02); });
                       return oneShot(w, -3);
                   }});
    // Boxes smashed: breaking scaled with the box; the perfect smash adds a sparkle.
    for (size_t k = 0; k < kBoxKinds.size(); ++k) {
        int size = int(k);
        for (int v = 1; v <= 3; ++v)
            out.push_back({kBoxKinds[k] + "bowl" + std::to_string(v) + ".flac",
                           [size, v](Rng& r) { return oneShot(breakBox(r, size, v), -2); }});
        out.push_back({kBoxKinds[k] + "perfectdestroy.flac", [size](Rng& r) {
                           Wave w = breakBox(r, size, 4);
                           mix(w, sparkle(r), long(samplesFor(0.03)), 0.6f);
                           return oneShot(w, -2);
                       }});
    }
    // A standing barrier: a low electrical hum with a buzzing edge.
    out.push_back({"wall.flac", [](Rng&) {
                       Wave w = toneLoop(1.0, 100, {1.0f, 0.5f, 0.35f, 0.2f, 0.15f, 0.1f});
                       for (float& s : w) s = softClip(s, 2.5f);
                       // The buzzing edge of the field: two close high harmonics (1.7 and 1.8 kHz),
                       // above the lean alarm and the tyres even at the lowest barrier pitch.
                       std::vector<float> edge(18, 0.0f);
                       for (size_t k = 16; k < edge.size(); ++k) edge[k] = 0.5f;
                       for (float& s : w) s *= 0.1f;
                       mix(w, toneLoop(1.0, 100, edge, true), 0);
                       return loudLoop(w, kTrackCueLufs);
                   }});
    // Barrier hits in four layers: impact, ring, crack, crumble; five of each.
    for (int v = 1; v <= 5; ++v) {
        std::string n = std::to_string(v);
        out.push_back({"wgen-l1-" + n + ".flac", [v](Rng& r) {
                           Wave w = thud(0.35, 70 + 8 * v, 0.5, 0.07);
                           mix(w, noiseBurst(0.3, r, 0, 1500 + 200 * v, 0.7, [](double t) { return decay(t, 0.02); }), 0, 0.8f);
                           return oneShot(w, -2);
                       }});
        out.push_back({"wgen-l2-" + n + ".flac", [v](Rng&) {
                           return oneShot(bell(1.2, 380 + 70 * v, {1.0, 2.13, 3.47, 4.98, 6.7}, {0.4, 0.25, 0.15, 0.1, 0.06}), -3);
                       }});
        out.push_back({"wgen-l3-" + n + ".flac", [v](Rng& r) {
                           Wave w = noiseBurst(0.3, r, 1, 2500 + 300 * v, 0.7, [](double t) { return decay(t, 0.012); });
                           for (int k = 0; k < 12; ++k)
                               mix(w, noiseBurst(0.02, r, 2, r.range(2000, 7000), 3, [](double t) { return decay(t, 0.003); }),
                                   long(samplesFor(r.range(0.005, 0.2))), 0.5f);
                           return oneShot(w, -2);
                       }});
        out.push_back({"wgen-l4-" + n + ".flac", [v](Rng& r) {
                           Wave w = rubbleLoop(r, 1.0 + 0.1 * v, 25);
                           for (size_t i = 0; i < w.size(); ++i) w[i] *= decay(double(i) / kRate, 0.35);
                           return oneShot(w, -3);
                       }});
    }
    // A barrier brought down: collapsing rubble (loops cleanly over a rammed barrier).
    out.push_back({"wgen-dest.flac", [](Rng& r) { return loopOf(rubbleLoop(r, 3.0, 70), -2); }});
    // Bombs: a sharp beep (1.15 kHz: 1.6-2.8 kHz as the count raises it, under
    // the temperature alarm); a rising whine; five explosions.
    out.push_back({"bombbeep.flac", [](Rng&) {
                       return loudShot(glide(0.2, [](double) { return 1150.0; }, {1.0f},
                                             [](double t) { return adsr(t, 0.002, 0.185, 0.005); }),
                                       kTrackCueLufs);
                   }});
    out.push_back({"bomb_pre.flac", [](Rng&) {
                       return oneShot(glide(1.2, [](double u) { return 300 + 1800 * u * u; }, {1.0f, 0.3f, 0.2f},
                                            [](double t) { return adsr(t, 0.1, 1.1, 0.03); }),
                                      -3);
                   }});
    for (int v = 1; v <= 5; ++v)
        out.push_back({"bomb_explode" + std::to_string(v) + ".flac", [v](Rng& r) { return oneShot(explosion(r, v), -1.2); }});
    // Machine-gun shots: short punchy cracks, each a little different; and the metallic tail.
    for (int v = 1; v <= 54; ++v)
        out.push_back({"mg1f" + std::to_string(v) + ".flac", [v](Rng& r) {
                           Wave w = noiseBurst(0.12, r, 2, 1200 + 25 * v, 0.8, [](double t) { return decay(t, 0.015); });
                           mix(w, thud(0.12, 90 + (v % 9) * 6, 0.5, 0.025), 0, 1.2f);
                           for (float& s : w) s = softClip(s, 2.0f);
                           return oneShot(w, -2);
                       }});
    out.push_back({"mg1t.flac", [](Rng& r) {
                       Wave w;
                       for (int k = 0; k < 4; ++k)
                           mix(w, bell(0.3, r.range(3800, 5200), {1.0, 1.58, 2.4}, {0.05, 0.03, 0.02}),
                               long(samplesFor(0.05 + 0.09 * k + r.range(0, 0.03))), 0.5f);
                       mix(w, noiseBurst(0.6, r, 2, 900, 0.6, [](double t) { return decay(t, 0.12); }), 0, 0.3f);
                       return oneShot(w, -4);
                   }});
    // Stories: a page opening, closing, turning.
    out.push_back({"storystart.flac", [](Rng& r) {
                       Wave w = rustle(r, 0.45, 3000);
                       mix(w, chime({67, 74}, 0.1, 0.6), long(samplesFor(0.3)), 0.5f);
                       return oneShot(w, -4);
                   }});
    out.push_back({"storyend.flac", [](Rng& r) {
                       Wave w = rustle(r, 0.35, 2500);
                       mix(w, thud(0.2, 120, 0.6, 0.04), long(samplesFor(0.3)), 0.8f);
                       return oneShot(w, -4);
                   }});
    out.push_back({"storyscroll.flac", [](Rng& r) { return oneShot(rustle(r, 0.3, 4000), -5); }});
    // After the race: a bright major jingle for a win, a sighing minor one for a loss.
    out.push_back({"youwin.flac", [](Rng&) {
                       return loopOf(jingleLoop({72, 76, 79, 84, 79, 76, 77, 81, 84, 0, 79, 83, 86, 91, 0, 0}, 0.25, 4.0, {48, 53, 55, 48}), -3);
                   }});
    out.push_back({"youfail.flac", [](Rng&) {
                       return loopOf(jingleLoop({69, 67, 64, 0, 65, 64, 60, 0, 62, 60, 57, 0, 56, 0, 57, 0}, 0.3, 4.8, {45, 41, 40, 45}), -4);
                   }});
    // Debris falling after a sky destroyer comes down.
    out.push_back({"skyfall.flac", [](Rng& r) { return loopOf(rubbleLoop(r, 3.0, 110), -3); }});
    // A new best time: a fanfare.
    out.push_back({"newtime.flac", [](Rng&) {
                       Wave w = chime({67, 72, 76, 79, 0, 76, 79, 84}, 0.12, 1.2, 1.0f);
                       return oneShot(w, -1.5);
                   }});
    // Five arrival jingles for a new track or a finished tour.
    const std::vector<std::vector<int>> arrivals = {{60, 64, 67, 72, 76}, {62, 69, 66, 74, 78}, {57, 64, 69, 73, 76},
                                                    {65, 69, 72, 77, 81, 84}, {64, 71, 68, 76, 80, 83}};
    for (size_t v = 0; v < arrivals.size(); ++v)
        out.push_back({"a_new_place" + std::to_string(v + 1) + ".flac", [notes = arrivals[v]](Rng&) {
                           Wave w = chime(notes, 0.14, 1.5, 0.9f);
                           mix(w, chime({notes[0] - 12, notes[2] - 12}, 0.0, 2.0, 0.5f), long(samplesFor(0.14 * double(notes.size()))), 0.7f);
                           return oneShot(w, -1.5);
                       }});
    // Ambience of the shipped tracks: a distant crowd, birdsong, a factory hum.
    out.push_back({"amb_crowd.flac", [](Rng& r) {
                       Wave w = whiteNoise(samplesFor(4.0), r);
                       filterLoop(w, bandpass(700, 0.8));
                       for (size_t i = 0; i < w.size(); ++i)
                           w[i] *= float(0.7 + 0.3 * std::sin(kTwoPi * 3.0 * double(i) / double(w.size())));
                       for (int k = 0; k < 40; ++k)  // voices calling out
                           mix(w, glide(0.3, [hz = r.range(250, 500)](double u) { return hz * (1 + 0.3 * std::sin(kPi * u)); },
                                        {1.0f, 0.5f, 0.3f}, [](double t) { return adsr(t, 0.05, 0.2, 0.05); }),
                               long(r.uniform() * double(w.size())), 0.05f, true);
                       return loopOf(w, -6);
                   }});
    out.push_back({"amb_birds.flac", [](Rng& r) {
                       Wave w = whiteNoise(samplesFor(4.0), r);
                       filterLoop(w, lowpass(300));
                       for (float& s : w) s *= 0.2f;
                       for (int k = 0; k < 14; ++k) {
                           double hz = r.range(2500, 4500);
                           mix(w, glide(0.12, [=](double u) { return hz * (1 + 0.4 * std::sin(kPi * u)); }, {1.0f},
                                        [](double t) { return adsr(t, 0.01, 0.08, 0.02); }),
                               long(r.uniform() * double(w.size())), 0.5f, true);
                       }
                       return loopOf(w, -6);
                   }});
    out.push_back({"amb_factory.flac", [](Rng& r) {
                       Wave w = toneLoop(4.0, 60, {0.5f, 0.3f, 0.2f});
                       for (int k = 0; k < 8; ++k)  // a press thumping on the beat
                           mix(w, thud(0.3, 90, 0.5, 0.06), long(samplesFor(0.5 * k)), 0.8f, true);
                       Wave hiss = whiteNoise(w.size(), r);
                       filterLoop(hiss, highpass(3000));
                       mix(w, hiss, 0, 0.08f);
                       return loopOf(w, -6);
                   }});
}

}  // namespace tarvex::assets

// Music: the three menu pieces and the tracks' music with its "-b" air layer.
// Everything is written into a ring the length of the piece, so ringing notes
// and echoes wrap round and the loop has no seam.
#include <memory>

#include "catalogue.h"

namespace tarvex::assets {

namespace {

struct Style {
    double bpm = 110;
    int root = 57;                                    // MIDI note of the key
    std::vector<int> scale = {0, 2, 4, 5, 7, 9, 11};  // semitones of the mode
    std::vector<int> chords = {0, 5, 3, 4};           // scale degree of each bar's chord, repeating
    int drums = 2;      // 0 none, 1 shaker, 2 backbeat, 3 four on the floor
    int bass = 1;       // 0 long roots, 1 eighth pulse, 2 octave bounce
    int comp = 0;       // 0 pad, 1 plucked strums, 2 organ stabs
    int lead = 1;       // 0 bell, 1 square, 2 saw
    double density = 0.55;
    int bars = 16;
};

struct Stereo {
    Wave l, r;
};

int degreeNote(const Style& s, int degree, int octave) {
    int n = int(s.scale.size());
    int oct = (degree >= 0 ? degree / n : (degree - n + 1) / n);
    return s.root + 12 * (octave + oct) + s.scale[size_t(degree - oct * n)];
}

void place(Stereo& out, const Wave& w, double at, float gain, float pan) {
    float gl = gain * float(std::cos((pan + 1) * kPi / 4)), gr = gain * float(std::sin((pan + 1) * kPi / 4));
    long offset = long(samplesFor(at));
    mix(out.l, w, offset, gl, true);
    mix(out.r, w, offset, gr, true);
}

// One note of an instrument.
Wave voice(int kind, double hz, double seconds, Rng& rng) {
    Wave w(samplesFor(seconds));
    double release = std::min(0.08, seconds * 0.3);
    switch (kind) {
    case 0:  // bell: soft, glassy
        return bell(seconds, hz, {1.0, 2.0, 3.0}, {0.5, 0.25, 0.12}, 0.6f);
    case 1:  // square lead with a late vibrato
    case 2: {  // saw lead
        double phase = 0;
        for (size_t i = 0; i < w.size(); ++i) {
            double t = double(i) / kRate;
            double vib = 1 + 0.006 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, std::max(0.0, (t - 0.15) * 4));
            float v = 0;
            for (int k = 1; k <= 9; ++k) {
                if (kind == 1 && k % 2 == 0) continue;
                if (hz * k > 9000) break;
                v += float(std::sin(phase * k) / k);
            }
            w[i] = v * adsr(t, 0.01, seconds - release, release * 0.4);
            phase += kTwoPi * hz * vib / kRate;
        }
        filter(w, lowpass(kind == 1 ? 3000 : 4000));
        return w;
    }
    case 3: {  // pad: three detuned saws, slow swell
        double p[3] = {rng.uniform(), rng.uniform(), rng.uniform()};
        const double detune[3] = {0.996, 1.0, 1.005};
        for (size_t i = 0; i < w.size(); ++i) {
            double t = double(i) / kRate;
            float v = 0;
            for (int k = 0; k < 3; ++k) {
                v += float(2 * p[k] - 1);
                p[k] += hz * detune[k] / kRate;
                p[k] -= std::floor(p[k]);
            }
            w[i] = v * 0.33f * float(std::min(1.0, t / 0.4)) * adsr(t, 0.0001, seconds - 0.3, 0.12);
        }
        filter(w, lowpass(1400));
        filter(w, lowpass(1400));
        return w;
    }
    case 4:  // plucked string
    {
        Wave s = pluck(seconds, hz, rng, 0.995f);
        filter(s, lowpass(3500));
        return s;
    }
    case 5: {  // bass: a round saw with a sub
        double phase = 0;
        for (size_t i = 0; i < w.size(); ++i) {
            double t = double(i) / kRate;
            float v = float(std::sin(phase)) * 0.8f;
            for (int k = 1; k <= 6; ++k) v += float(std::sin(phase * k) / k) * 0.5f;
            w[i] = v * adsr(t, 0.005, seconds - release, release * 0.4) * (0.7f + 0.3f * decay(t, 0.15));
            phase += kTwoPi * hz / kRate;
        }
        filter(w, lowpass(900));
        return w;
    }
    default: {  // organ stab
        for (size_t i = 0; i < w.size(); ++i) {
            double t = double(i) / kRate, ph = kTwoPi * hz * t;
            w[i] = float(std::sin(ph) + 0.5 * std::sin(2 * ph) + 0.25 * std::sin(4 * ph)) * adsr(t, 0.005, seconds - 0.03, 0.01);
        }
        return w;
    }
    }
}

struct Kit {
    Wave kick, snare, hat, shaker;
};
Kit makeKit(Rng& rng) {
    Kit k;
    k.kick = thud(0.35, 130, 0.35, 0.1);
    mix(k.kick, noiseBurst(0.01, rng, 2, 3000, 1, [](double t) { return decay(t, 0.002); }), 0, 0.3f);
    k.snare = noiseBurst(0.25, rng, 2, 2200, 0.6, [](double t) { return decay(t, 0.05); });
    mix(k.snare, thud(0.15, 200, 0.8, 0.04), 0, 0.6f);
    k.hat = noiseBurst(0.06, rng, 1, 7500, 0.7, [](double t) { return decay(t, 0.012); });
    k.shaker = noiseBurst(0.1, rng, 2, 6000, 1.0, [](double t) { return adsr(t, 0.03, 0.04, 0.015); });
    return k;
}

// A two-bar melody as (eighth, degree, eighths long); strong beats land on chord tones.
struct Note {
    int slot, degree, length;
};
std::vector<Note> motif(const Style& s, Rng& rng, int firstBar) {
    std::vector<Note> notes;
    int degree = s.chords[size_t(firstBar) % s.chords.size()] + 7;
    for (int slot = 0; slot < 16; ++slot) {
        bool strong = slot % 4 == 0;
        if (rng.uniform() > (strong ? s.density + 0.3 : s.density)) continue;
        degree += rng.between(-2, 2);
        degree = std::clamp(degree, 4, 13);
        if (strong) {  // snap to the nearest tone of the bar's chord
            int root = s.chords[size_t(firstBar + slot / 8) % s.chords.size()];
            int best = degree, bestGap = 99;
            for (int d = degree - 3; d <= degree + 3; ++d)
                if (((d - root) % 7 + 7) % 7 % 2 == 0 && ((d - root) % 7 + 7) % 7 <= 4 && std::abs(d - degree) < bestGap) {
                    best = d;
                    bestGap = std::abs(d - degree);
                }
            degree = best;
        }
        notes.push_back({slot, degree, 1});
    }
    for (size_t i = 0; i < notes.size(); ++i) {
        int next = i + 1 < notes.size() ? notes[i + 1].slot : 16;
        notes[i].length = std::clamp(next - notes[i].slot, 1, 4);
    }
    return notes;
}

// A feedback echo run round the loop (the second pass keeps the settled echo).
void echo(Wave& w, double seconds, float feedback, float wet) {
    std::vector<float> line(std::max<size_t>(1, samplesFor(seconds)), 0.0f);
    size_t at = 0;
    processLoop(w, [&](float x) {
        float delayed = line[at];
        line[at] = x + delayed * feedback;
        at = (at + 1) % line.size();
        return x + delayed * wet;
    });
}

// Renders the rhythm section (main) and the air layer (lead and arpeggio).
std::pair<Stereo, Stereo> compose(const Style& s, Rng& rng) {
    const double beat = 60.0 / s.bpm, bar = 4 * beat, eighth = beat / 2;
    const size_t n = samplesFor(bar * s.bars);
    Stereo main{Wave(n, 0.0f), Wave(n, 0.0f)}, air{Wave(n, 0.0f), Wave(n, 0.0f)};
    Kit kit = makeKit(rng);
    const int comp = s.comp == 0 ? 3 : s.comp == 1 ? 4 : 6;
    for (int b = 0; b < s.bars; ++b) {
        double t0 = b * bar;
        int chord = s.chords[size_t(b) % s.chords.size()];
        bool lastOfPhrase = b % 4 == 3;
        // Drums.
        for (int e = 0; e < 8; ++e) {
            double t = t0 + e * eighth;
            if (s.drums == 1) place(main, kit.shaker, t, e % 2 ? 0.25f : 0.4f, 0.3f);
            if (s.drums >= 2) place(main, kit.hat, t, e % 2 ? 0.22f : 0.3f, 0.35f);
            if (s.drums == 2 && (e == 0 || e == 5 || (e == 3 && lastOfPhrase))) place(main, kit.kick, t, 0.9f, 0);
            if (s.drums == 3 && e % 2 == 0) place(main, kit.kick, t, 0.9f, 0);
            if (s.drums >= 2 && (e == 2 || e == 6)) place(main, kit.snare, t, 0.55f, -0.1f);
            if (s.drums >= 2 && lastOfPhrase && e == 7) place(main, kit.snare, t + eighth / 2, 0.35f, -0.1f);
        }
        // Bass.
        int bassNote = degreeNote(s, chord, -2);
        if (s.bass == 0) place(main, voice(5, midiHz(bassNote), bar, rng), t0, 0.5f, 0);
        for (int e = 0; s.bass > 0 && e < 8; ++e) {
            int note = (s.bass == 2 && e % 2) ? bassNote + 12 : bassNote;
            place(main, voice(5, midiHz(note), eighth * 0.9, rng), t0 + e * eighth, 0.45f, 0);
        }
        // Chords.
        for (int k = 0; k < 3; ++k) {
            int note = degreeNote(s, chord + 2 * k, 0);
            if (s.comp == 0) place(main, voice(comp, midiHz(note), bar * 1.1, rng), t0, 0.22f, -0.5f + 0.5f * k);
            if (s.comp == 1)
                for (int hit : {0, 3, 6}) place(main, voice(comp, midiHz(note), beat * 1.5, rng), t0 + hit * eighth + k * 0.012, 0.25f, -0.3f + 0.3f * k);
            if (s.comp == 2)
                for (int hit : {1, 3, 5, 7}) place(main, voice(comp, midiHz(note), eighth * 0.6, rng), t0 + hit * eighth, 0.12f, -0.3f + 0.3f * k);
        }
        // Air layer: an arpeggio of the chord in sixteenths, soft and wide.
        for (int x = 0; x < 16; ++x) {
            static const int shape[4] = {0, 2, 4, 7};
            int note = degreeNote(s, chord + shape[x % 4], 1);
            place(air, voice(0, midiHz(note), beat, rng), t0 + x * eighth / 2, 0.12f, x % 2 ? 0.6f : -0.6f);
        }
    }
    // Air layer: the lead, three two-bar motifs in the order A B A C.
    std::vector<std::vector<Note>> motifs = {motif(s, rng, 0), motif(s, rng, 2), motif(s, rng, 2)};
    const int order[4] = {0, 1, 0, 2};
    for (int pair = 0; pair < s.bars / 2; ++pair)
        for (const Note& note : motifs[size_t(order[pair % 4])])
            place(air, voice(s.lead, midiHz(degreeNote(s, note.degree, 0)), note.length * eighth * 0.95, rng),
                  pair * 2 * bar + note.slot * eighth, 0.3f, 0.1f);
    echo(air.l, beat * 0.75, 0.35f, 0.3f);
    echo(air.r, beat * 0.5, 0.35f, 0.3f);
    return {std::move(main), std::move(air)};
}

const Style kTrackStyles[6] = {
    // 1: relaxed, sunny groove in D major.
    {96, 62, {0, 2, 4, 5, 7, 9, 11}, {0, 4, 5, 3}, 2, 0, 1, 0, 0.45, 16},
    // 2: bouncy mixolydian shuffle.
    {104, 55, {0, 2, 4, 5, 7, 9, 10}, {0, 6, 3, 0}, 2, 2, 2, 1, 0.5, 16},
    // 3: brooding A minor rock.
    {112, 57, {0, 2, 3, 5, 7, 8, 10}, {0, 5, 2, 6}, 2, 1, 0, 2, 0.55, 16},
    // 4: dorian drive.
    {120, 50, {0, 2, 3, 5, 7, 9, 10}, {0, 3, 0, 6}, 3, 1, 2, 1, 0.6, 16},
    // 5: tense phrygian chase.
    {126, 52, {0, 1, 3, 5, 7, 8, 10}, {0, 1, 5, 6}, 3, 2, 0, 2, 0.6, 16},
    // 6: the final: a bright, fast major anthem.
    {124, 60, {0, 2, 4, 5, 7, 9, 11}, {0, 5, 3, 4}, 3, 1, 1, 2, 0.65, 16},
};

Stereo menuPiece(const Style& s, Rng& rng, float airGain) {
    auto [main, air] = compose(s, rng);
    mix(main.l, air.l, 0, airGain);
    mix(main.r, air.r, 0, airGain);
    return main;
}

}  // namespace

void addMusic(Catalogue& out) {
    // Main menu: calm — a pad, soft bells, a shaker, no drums to speak of.
    out.push_back({"menumusic.flac", [](Rng& r) {
                       Stereo m = menuPiece({80, 60, {0, 2, 4, 5, 7, 9, 11}, {0, 3, 5, 4}, 1, 0, 0, 0, 0.35, 12}, r, 0.8f);
                       return stereoLoop(std::move(m.l), std::move(m.r), -3);
                   }});
    // Track selection: driving — four on the floor and a pulsing bass.
    out.push_back({"track_selection.flac", [](Rng& r) {
                       Stereo m = menuPiece({124, 52, {0, 2, 3, 5, 7, 8, 10}, {0, 5, 3, 4}, 3, 1, 2, 2, 0.5, 16}, r, 0.6f);
                       return stereoLoop(std::move(m.l), std::move(m.r), -2);
                   }});
    // Shop: light — plucked strums and a bell tune over a bouncy bass.
    out.push_back({"shop.flac", [](Rng& r) {
                       Stereo m = menuPiece({100, 65, {0, 2, 4, 5, 7, 9, 11}, {0, 3, 4, 0}, 1, 2, 1, 0, 0.5, 16}, r, 0.8f);
                       return stereoLoop(std::move(m.l), std::move(m.r), -3);
                   }});
    // Track music: the band on the ground; "-b" the lead and arpeggio heard in the air.
    // Both halves come from one composition, so they have the same length and stay in step.
    for (int t = 0; t < 6; ++t) {
        std::string base = "music" + std::to_string(t + 1);
        // The main layer's recipe composes once and leaves the air layer here for its companion.
        auto air = std::make_shared<Stereo>();
        out.push_back({base + ".flac", [t, air](Rng& r) {
                           auto [main, layer] = compose(kTrackStyles[t], r);
                           *air = std::move(layer);
                           return stereoLoop(std::move(main.l), std::move(main.r), -2);
                       }});
        // The air layer is kept down and below 2 kHz: in the air it plays at
        // the music's full level, beside the cues and the alarms.
        out.push_back({base + "-b.flac", [air](Rng&) {
                           for (Wave* w : {&air->l, &air->r})
                               for (int k = 0; k < 2; ++k) filterLoop(*w, lowpass(1800));
                           return loudStereoLoop(std::move(air->l), std::move(air->r), kMusicAirLayerLufs);
                       }});
    }
}

}  // namespace tarvex::assets

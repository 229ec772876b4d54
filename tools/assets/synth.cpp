/*
 * Provides the synthesis toolkit the sound catalogue builds on: a seeded random source, biquad
 * filters, envelopes, tone, bell, noise, thud and pluck generators, mixing, and loop and level
 * finishing. Generators return fresh waves sized by samplesFor, which callers layer with mix,
 * shape with filters and clips, then level with normalize. Each sound gets its own Rng from
 * rngFor, so its output depends only on the seed and its name. The loop variants of filtering and
 * processing prime their state on one pass so a wave's end flows into its start.
 */
#include "synth.h"

#include <algorithm>

namespace tarvex::assets {

// Each call advances the counter by a fixed odd step and scrambles it with xor-shifts and
// multiplies, so the output sequence is fixed by the starting state.
uint64_t Rng::next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// Keeps the top 53 bits and scales them into [0, 1), so 1.0 is never returned.
double Rng::uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
double Rng::range(double low, double high) { return low + (high - low) * uniform(); }
// Inclusive at both ends; needs high >= low.
int Rng::between(int low, int high) { return low + int(next() % uint64_t(high - low + 1)); }

Rng rngFor(uint64_t seed, const std::string& name) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a of the name, mixed with the seed
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    Rng rng{h ^ (seed * 0x9E3779B97F4A7C15ull)};
    // The first output is drawn and dropped before the generator is handed out.
    rng.next();
    return rng;
}

void retune(Biquad& f, int kind, double hz, double q) {
    // The clamp keeps the coefficients stable for any requested frequency, even zero or above the
    // top of the band.
    hz = std::clamp(hz, 10.0, kRate * 0.45);
    double w = kTwoPi * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    double a0 = 1.0 + alpha;
    double b0, b1, b2;
    // Kind 0 is lowpass, 1 highpass, anything else bandpass; every kind shares the same feedback
    // terms.
    if (kind == 0) { b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; }
    else if (kind == 1) { b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; }
    else { b0 = alpha; b1 = 0; b2 = -alpha; }
    f.b0 = b0 / a0; f.b1 = b1 / a0; f.b2 = b2 / a0;
    f.a1 = -2 * c / a0; f.a2 = (1 - alpha) / a0;
}
static Biquad make(int kind, double hz, double q) {
    Biquad f;
    retune(f, kind, hz, q);
    return f;
}
Biquad lowpass(double hz, double q) { return make(0, hz, q); }
Biquad highpass(double hz, double q) { return make(1, hz, q); }
Biquad bandpass(double hz, double q) { return make(2, hz, q); }

void filter(Wave& w, Biquad f) {
    for (float& s : w) s = f.run(s);
}
void filterLoop(Wave& w, Biquad f) {
    // The first pass only primes the filter state (a copy, since f is taken by value), so the real
    // pass starts as if the wave had just played through, leaving no seam at the loop point.
    for (float s : w) f.run(s);
    for (float& s : w) s = f.run(s);
}
void processLoop(Wave& w, const std::function<float(float)>& step) {
    for (float s : w) step(s);
    for (float& s : w) s = step(s);
}

Wave silence(double seconds) { return Wave(samplesFor(seconds), 0.0f); }
Wave whiteNoise(size_t n, Rng& rng) {
    Wave w(n);
    for (float& s : w) s = rng.noise();
    return w;
}

void mix(Wave& dst, const Wave& src, long offset, float gain, bool wrap) {
    if (wrap) {
        if (dst.empty()) return;
        long n = long(dst.size());
        // Wraps any offset, negative included, into the wave; with size 100 an offset of -5 lands
        // at 95.
        long at = ((offset % n) + n) % n;
        for (float s : src) {
            dst[size_t(at)] += s * gain;
            if (++at == n) at = 0;
        }
        return;
    }
    // Without wrap, the destination grows to fit the source and negative offsets start at zero.
    if (offset < 0) offset = 0;
    if (dst.size() < size_t(offset) + src.size()) dst.resize(size_t(offset) + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[size_t(offset) + i] += src[i] * gain;
}

// Hold is an absolute time, not a length: attack 0.01, hold 0.6 rises for 10 ms and stays at full
// level until 0.6 s, then decays.
float adsr(double t, double attack, double hold, double release) {
    if (t < 0) return 0;
    if (t < attack) return float(t / attack);
    if (t < hold) return 1;
    return float(std::exp(-(t - hold) / std::max(release, 1e-4)));
}
// Dividing by tanh(drive) keeps an input of 1 at 1, so drive shapes the curve but not the peak.
float softClip(float x, float drive) { return float(std::tanh(x * drive) / std::tanh(drive)); }

Wave glide(double seconds, const std::function<double(double)>& hz, const std::vector<float>& harmonics,
           const std::function<float(double)>& env) {
    Wave w(samplesFor(seconds));
    double phase = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double u = double(i) / double(w.size());
        double f = hz(u);
        float v = 0;
        for (size_t k = 0; k < harmonics.size(); ++k)
            if (f * double(k + 1) < kRate * 0.45) v += harmonics[k] * float(std::sin(phase * double(k + 1)));
        w[i] = v * env(double(i) / kRate);
        phase += kTwoPi * f / kRate;
        // Subtracting a whole number of cycles keeps the phase small for precision without
        // changing any harmonic's value.
        if (phase > kTwoPi * 1000) phase -= kTwoPi * 1000;
    }
    return w;
}

Wave bell(double seconds, double hz, const std::vector<double>& ratios, const std::vector<double>& decays,
          float brightness) {
    Wave w(samplesFor(seconds), 0.0f);
    for (size_t k = 0; k < ratios.size(); ++k) {
        double f = hz * ratios[k];
        if (f >= kRate * 0.45) continue;
        // Partial k is weighted by (brightness × 0.7)^k; decay times repeat if there are fewer of
        // them than ratios.
        float amp = float(std::pow(double(brightness) * 0.7, double(k)));
        double step = kTwoPi * f / kRate;
        for (size_t i = 0; i < w.size(); ++i)
            w[i] += amp * float(std::sin(step * double(i))) * decay(double(i) / kRate, decays[k % decays.size()]);
    }
    for (size_t i = 0; i < w.size() && i < 40; ++i) w[i] *= float(i) / 40.0f;
    return w;
}

Wave noiseBurst(double seconds, Rng& rng, int kind, double hz, double q, const std::function<float(double)>& env) {
    Wave w = whiteNoise(samplesFor(seconds), rng);
    filter(w, make(kind, hz, q));
    for (size_t i = 0; i < w.size(); ++i) w[i] *= env(double(i) / kRate);
    return w;
}

Wave thud(double seconds, double hz, double drop, double tau) {
    Wave w(samplesFor(seconds));
    double phase = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = double(i) / kRate;
        // Pitch falls from hz toward hz × drop with time constant tau/2, and loudness decays over
        // tau.
        double f = hz * (drop + (1.0 - drop) * std::exp(-t / (tau * 0.5)));
        phase += kTwoPi * f / kRate;
        w[i] = float(std::sin(phase)) * decay(t, tau) * std::min(1.0f, float(i) / 30.0f);
    }
    return w;
}

Wave pluck(double seconds, double hz, Rng& rng, float damping) {
    size_t period = std::max<size_t>(2, size_t(std::lround(kRate / hz)));
    Wave line = whiteNoise(period, rng), w(samplesFor(seconds));
    size_t at = 0;
    for (float& s : w) {
        float cur = line[at];
        // Each pass averages neighbouring samples and scales them by damping, so the noise in the
        // line mellows into a decaying tone.
        line[at] = damping * 0.5f * (cur + line[(at + 1) % period]);
        s = cur;
        at = (at + 1) % period;
    }
    return w;
}

Wave crossfadeLoop(const Wave& w, size_t n, size_t fade) {
    Wave out(w.begin(), w.begin() + long(n));
    // Needs n ≤ w.size(); the loop's opening plays what followed sample n, fading into the wave's
    // own start.
    for (size_t i = 0; i < fade && n + i < w.size(); ++i) {
        double a = double(i) / double(fade);
        out[i] = float(w[i] * std::sin(a * kPi / 2) + w[n + i] * std::cos(a * kPi / 2));
    }
    return out;
}

void edgeFade(Wave& w, double inMs, double outMs) {
    size_t in = std::min(w.size(), samplesFor(inMs / 1000.0));
    size_t out = std::min(w.size(), samplesFor(outMs / 1000.0));
    for (size_t i = 0; i < in; ++i) w[i] *= float(i) / float(in);
    for (size_t i = 0; i < out; ++i) w[w.size() - 1 - i] *= float(i) / float(out);
}

static float peakOf(const Wave& w) {
    float p = 0;
    for (float s : w) p = std::max(p, std::fabs(s));
    return p;
}
void normalize(Wave& w, double peakDb) {
    Wave none;
    normalize(w, none, peakDb);
}
void normalize(Wave& l, Wave& r, double peakDb) {
    float p = std::max(peakOf(l), peakOf(r));
    if (p <= 0) return;
    // Both channels share one gain; peakDb -3 gives about 0.708, so a peak of 0.5 is scaled by
    // about 1.42. A silent input is left unchanged.
    float g = float(std::pow(10.0, peakDb / 20.0)) / p;
    for (float& s : l) s *= g;
    for (float& s : r) s *= g;
}

}  // namespace tarvex::assets

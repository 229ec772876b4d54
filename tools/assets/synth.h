#pragma once
// Small synthesis kit for the default sound pack: seeded noise, oscillators,
// filters, envelopes and the loop helpers that keep looping files seamless.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvex::assets {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Wave = std::vector<float>;

// One finished sound: mono (right empty) or stereo, and whether it loops.
struct Sound {
    std::string name;
    Wave left;
    Wave right;
    bool loop = false;
};

// splitmix64: the same seed gives the same stream on every machine.
struct Rng {
    uint64_t state = 0;
    uint64_t next();
    double uniform();                          // [0, 1)
    double range(double low, double high);     // [low, high)
    int between(int low, int high);            // both ends included
    float noise() { return float(uniform() * 2.0 - 1.0); }
};
Rng rngFor(uint64_t seed, const std::string& name);

inline size_t samplesFor(double seconds) { return size_t(std::llround(seconds * kRate)); }
inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
// A frequency rounded so that a loop of the given length holds whole cycles.
inline double loopHz(double hz, size_t length) {
    double cycles = std::max(1.0, std::round(hz * double(length) / kRate));
    return cycles * kRate / double(length);
}

// Second-order filter (audio cookbook forms).
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    float run(float x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return float(y);
    }
    void reset() { x1 = x2 = y1 = y2 = 0; }
};
Biquad lowpass(double hz, double q = 0.707);
Biquad highpass(double hz, double q = 0.707);
Biquad bandpass(double hz, double q);
// Sets the coefficients of f in place (for sweeping filters), keeping its state.
void retune(Biquad& f, int kind, double hz, double q);  // kind 0 low, 1 high, 2 band

// Whole-buffer filters. The circular forms run the buffer twice and keep the
// second pass, so a loop's end flows into its start after filtering.
void filter(Wave& w, Biquad f);
void filterLoop(Wave& w, Biquad f);
void processLoop(Wave& w, const std::function<float(float)>& step);

Wave silence(double seconds);
Wave whiteNoise(size_t n, Rng& rng);

// Adds src into dst at offset (scaled); with wrap, samples past the end come
// round to the start (for loops), otherwise dst grows as needed.
void mix(Wave& dst, const Wave& src, long offset, float gain = 1.0f, bool wrap = false);

// Envelopes and shapes.
inline float decay(double t, double tau) { return float(std::exp(-t / tau)); }
float adsr(double t, double attack, double hold, double release);  // attack, sustain until hold, release
float softClip(float x, float drive);

// A sine (or a few harmonics) whose frequency follows hz(t) from 0 to 1 of the sound.
Wave glide(double seconds, const std::function<double(double)>& hz, const std::vector<float>& harmonics,
           const std::function<float(double)>& env);
// A struck metal or glass: inharmonic partials, each with its own decay.
Wave bell(double seconds, double hz, const std::vector<double>& ratios, const std::vector<double>& decays,
          float brightness = 1.0f);
// A noise burst through a band filter with an envelope.
Wave noiseBurst(double seconds, Rng& rng, int kind, double hz, double q, const std::function<float(double)>& env);
// A low thud: a sine sliding down from hz to hz × drop, decaying.
Wave thud(double seconds, double hz, double drop, double tau);
// Karplus-Strong pluck.
Wave pluck(double seconds, double hz, Rng& rng, float damping = 0.996f);

// Makes a loop of length n from a wave of length ≥ n + fade by blending its
// tail into its head (equal power).
Wave crossfadeLoop(const Wave& w, size_t n, size_t fade);
// Fades the first and last few milliseconds so one-shots start and end at rest.
void edgeFade(Wave& w, double inMs = 2.0, double outMs = 8.0);
// Scales so that the peak is at peakDb (dBFS).
void normalize(Wave& w, double peakDb);
void normalize(Wave& l, Wave& r, double peakDb);

}  // namespace tarvex::assets

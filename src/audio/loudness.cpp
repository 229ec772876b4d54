/*
 * Measures signals in dB, with -200 for silence: integrated loudness from K-weighted, gated 400 ms
 * blocks, and per-frame third-octave band levels from Hann-windowed FFT spectra. bandLevels drives
 * forEachSpectrum, whose callback receives bin powers up to half the frame size. meanBandLevels
 * and peakBandLevels fold those frames into one level per band.
 */
#include "audio/loudness.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>

namespace tarvex::audio {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double silentDb = -200.0;

// Powers at or below 1e-20, that is -200 dB, map to silentDb so log10 never sees zero.
double toDb(double power) { return power > 1e-20 ? 10.0 * std::log10(power) : silentDb; }

struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Keeps the last two inputs and outputs, so one Biquad must run over one signal, sample by
    // sample in order.
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages of the K-weighting at any rate: a high shelf of about +4 dB
// above 1.5 kHz (the head) and a high-pass near 38 Hz.
Biquad headShelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // k prewarps the corner so it stays at f0 whatever the rate.
    const double k = std::tan(pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad lowCut(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// In-place radix-2 transform; twiddles[k] = e^(-2πik/n) for the size n.
void fft(std::vector<std::complex<double>>& a, const std::vector<std::complex<double>>& twiddles) {
    const size_t n = a.size();
    // Bit-reversal reordering, then butterflies of doubling length; both need n to be a power of
    // two.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        // twiddles[k * stride] is e^(-2πik/len), the len-point root taken from the n-point table.
        const size_t stride = n / len;
        for (size_t i = 0; i < n; i += len) {
            for (size_t k = 0; k < len / 2; ++k) {
                // Multiplied out by hand: the library's product checks for infinities on every call.
                const std::complex<double> w = twiddles[k * stride], x = a[i + k + len / 2];
                const std::complex<double> u = a[i + k],
                                           v{x.real() * w.real() - x.imag() * w.imag(),
                                             x.real() * w.imag() + x.imag() * w.real()};
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

}  // namespace

double integratedLoudness(const std::vector<std::vector<float>>& channels, int sampleRate) {
    if (channels.empty() || sampleRate <= 0) return silentDb;
    // At 48 kHz: blocks of 19200 samples every 4800.
    const size_t block = size_t(sampleRate) * 4 / 10, hop = size_t(sampleRate) / 10;
    // At least one block long, so a short signal is zero-padded; the first channel sets the length
    // every channel is read to.
    const size_t length = std::max(channels[0].size(), block);
    // The summed K-weighted square of every channel, sample by sample.
    std::vector<double> squares(length, 0.0);
    for (const std::vector<float>& channel : channels) {
        // Fresh filters per channel, so no state carries across channels.
        Biquad shelf = headShelf(sampleRate), cut = lowCut(sampleRate);
        for (size_t i = 0; i < length; ++i) {
            const double y = cut.run(shelf.run(i < channel.size() ? channel[i] : 0.0f));
            squares[i] += y * y;
        }
    }
    std::vector<double> sums(length + 1, 0.0);
    for (size_t i = 0; i < length; ++i) sums[i + 1] = sums[i] + squares[i];
    std::vector<double> blocks;
    for (size_t at = 0; at + block <= length; at += hop) blocks.push_back((sums[at + block] - sums[at]) / double(block));
    auto loudness = [](double power) { return power > 0 ? -0.691 + 10.0 * std::log10(power) : silentDb; };
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int count = 0;
        for (double p : blocks)
            if (loudness(p) > gate) {
                sum += p;
                ++count;
            }
        return count > 0 ? sum / count : 0.0;
    };
    // With no block above -70 the result is silence; otherwise the blocks above the loudness of
    // their mean less 10 are averaged.
    const double ungated = gatedMean(-70.0);
    if (ungated <= 0) return silentDb;
    // Example: block powers 1 and 0.01 have mean 0.505, about -3.7, so the gate is about -13.7;
    // the -20.7 block drops out, leaving -0.691.
    return loudness(gatedMean(loudness(ungated) - 10.0));
}

const std::vector<double>& thirdOctaveCentres() {
    static const std::vector<double> centres = [] {
        std::vector<double> out;
        // 22 centres, 1000·2^(k/3), from about 99 Hz to about 12.7 kHz.
        for (int k = -10; k <= 11; ++k) out.push_back(1000.0 * std::pow(2.0, k / 3.0));
        return out;
    }();
    return centres;
}

void forEachSpectrum(const std::vector<float>& signal, size_t hop,
                     const std::function<void(const std::vector<double>& binPowers)>& frame) {
    std::vector<double> window(spectrumFrames);
    double windowPower = 0;
    for (size_t i = 0; i < spectrumFrames; ++i) {
        window[i] = 0.5 - 0.5 * std::cos(2.0 * pi * double(i) / double(spectrumFrames));
        windowPower += window[i] * window[i];
    }
    std::vector<std::complex<double>> twiddles(spectrumFrames / 2);
    for (size_t k = 0; k < twiddles.size(); ++k)
        twiddles[k] = std::polar(1.0, -2.0 * pi * double(k) / double(spectrumFrames));
    std::vector<std::complex<double>> spectrum(spectrumFrames);
    std::vector<double> powers(spectrumFrames / 2);
    // A hop of 0 is raised to 1 so the loop advances.
    hop = std::max<size_t>(hop, 1);
    // A signal shorter than one frame still gives one zero-padded frame; samples after the last
    // whole frame are left out.
    for (size_t at = 0; at + spectrumFrames <= std::max(signal.size(), spectrumFrames); at += hop) {
        for (size_t i = 0; i < spectrumFrames; ++i)
            spectrum[i] = at + i < signal.size() ? signal[at + i] * window[i] : 0.0;
        fft(spectrum, twiddles);
        // Parseval over the positive half: twice its sum is the windowed energy.
        for (size_t k = 0; k < powers.size(); ++k)
            powers[k] = 2.0 * std::norm(spectrum[k]) / (double(spectrumFrames) * windowPower);
        frame(powers);
    }
}

BandFrames bandLevels(const std::vector<float>& signal, int sampleRate) {
    // Bins of each band: from the lower edge up to (not including) the upper edge.
    const std::vector<double>& centres = thirdOctaveCentres();
    const double binHz = double(sampleRate) / double(spectrumFrames);
    std::vector<std::pair<size_t, size_t>> bins;
    for (double c : centres) {
        // Edges at c·2^(±1/6), rounded up to bins: with 10 Hz bins the 1000 Hz band takes bins 90
        // to 112.
        size_t low = size_t(std::ceil(c * std::pow(2.0, -1.0 / 6.0) / binHz));
        size_t high = size_t(std::ceil(c * std::pow(2.0, 1.0 / 6.0) / binHz));
        // Each band gets at least one bin, capped at the half spectrum; a band above the cap sums
        // nothing and reads silentDb.
        high = std::max(high, low + 1);
        bins.push_back({low, std::min(high, spectrumFrames / 2)});
    }
    BandFrames out;
    forEachSpectrum(signal, spectrumHop, [&](const std::vector<double>& powers) {
        std::vector<double> levels;
        for (const auto& [low, high] : bins) {
            double sum = 0;
            for (size_t k = low; k < high; ++k) sum += powers[k];
            levels.push_back(toDb(sum));
        }
        out.frames.push_back(std::move(levels));
    });
    return out;
}

std::vector<double> meanBandLevels(const BandFrames& frames) {
    std::vector<double> out(thirdOctaveCentres().size(), silentDb);
    if (frames.frames.empty()) return out;
    for (size_t b = 0; b < out.size(); ++b) {
        double sum = 0;
        // Averages power, not dB: frames at -10 and -20 dB give -12.6 dB; silent frames add zero.
        for (const auto& frame : frames.frames) sum += frame[b] > silentDb ? std::pow(10.0, frame[b] / 10.0) : 0.0;
        out[b] = toDb(sum / double(frames.frames.size()));
    }
    return out;
}

std::vector<double> peakBandLevels(const BandFrames& frames) {
    std::vector<double> out(thirdOctaveCentres().size(), silentDb);
    // The loudest frame per band; with no frames every band stays silentDb.
    for (const auto& frame : frames.frames)
        for (size_t b = 0; b < out.size(); ++b) out[b] = std::max(out[b], frame[b]);
    return out;
}

}  // namespace tarvex::audio

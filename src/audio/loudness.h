#pragma once
// Loudness and spectrum measures for sound design and mix checks: integrated
// loudness after ITU-R BS.1770 (K-weighting, 400 ms blocks, absolute and
// relative gates) and levels in third-octave bands.
#include <cstddef>
#include <functional>
#include <vector>

namespace tarvex::audio {

// Integrated loudness in LUFS of one or more channels of equal length (each a
// mono signal at the given rate, full scale ±1). A signal shorter than one
// 400 ms block is measured as one block padded with silence, so a short
// click counts by its energy over that block. Silence gives -200.
double integratedLoudness(const std::vector<std::vector<float>>& channels, int sampleRate);

// Third-octave bands by their centre frequency, 100 Hz to 12.5 kHz.
const std::vector<double>& thirdOctaveCentres();

// The power spectrum of a signal in short frames (spectrumFrames samples, Hann
// window, one every hop samples): for each frame in turn, the mean square
// (full scale ±1) each bin below half the rate adds to the frame; bin k is
// centred at k × rate / spectrumFrames.
constexpr size_t spectrumFrames = 2048;
constexpr size_t spectrumHop = spectrumFrames / 2;
void forEachSpectrum(const std::vector<float>& signal, size_t hop,
                     const std::function<void(const std::vector<double>& binPowers)>& frame);

// Band levels of a signal in the frames above: frames[i][band] is the mean
// power of frame i in that band, as the dB of its mean square (a full-scale
// sine: -3 dB); -200 for nothing.
struct BandFrames {
    std::vector<std::vector<double>> frames;
};
BandFrames bandLevels(const std::vector<float>& signal, int sampleRate);

// Per band: the mean power over all frames (a steady background), or the
// loudest frame (a cue while it sounds), in dB.
std::vector<double> meanBandLevels(const BandFrames& frames);
std::vector<double> peakBandLevels(const BandFrames& frames);

}  // namespace tarvex::audio

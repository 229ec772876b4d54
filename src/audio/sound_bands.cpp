#include "audio/sound_bands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

#include "audio/audibility.h"
#include "audio/loudness.h"

namespace tarvex::audio {

namespace {

// A pitch is taken to the nearest 1/48 of an octave (1.5 %): finer than
// the ear's step, and few enough to keep each sound's bands per step.
constexpr double stepsPerOctave = 48.0;

struct Profile {
    int channels = 1;
    size_t frames = 0;
    size_t hop = spectrumHop;
    double binHz = 0;
    std::vector<float> binPower;  // [frame][channel][bin]
    std::map<int, SoundBands> byStep;
};

constexpr size_t bins = spectrumFrames / 2;

Profile makeProfile(const platform::SharedAudio& audio) {
    Profile profile;
    profile.channels = audio->channels;
    profile.hop = std::max(spectrumHop, audio->frames / longestProfile);
    profile.binHz = double(audio->sampleRate) / double(spectrumFrames);
    std::vector<std::vector<float>> perChannel(size_t(audio->channels));
    for (int c = 0; c < audio->channels; ++c) {
        std::vector<float> signal(audio->frames);
        for (size_t i = 0; i < audio->frames; ++i)
            signal[i] = audio->samples[i * size_t(audio->channels) + size_t(c)] / 32768.0f;
        std::vector<float>& out = perChannel[size_t(c)];
        forEachSpectrum(signal, profile.hop, [&](const std::vector<double>& powers) {
            out.insert(out.end(), powers.begin(), powers.end());
        });
    }
    profile.frames = perChannel[0].size() / bins;
    profile.binPower.resize(profile.frames * size_t(profile.channels) * bins);
    for (size_t f = 0; f < profile.frames; ++f)
        for (int c = 0; c < profile.channels; ++c)
            std::copy_n(&perChannel[size_t(c)][f * bins], bins,
                        &profile.binPower[(f * size_t(profile.channels) + size_t(c)) * bins]);
    return profile;
}

// The bands of the sound played at 2^(step/48) times its rate: each bin goes
// to the third-octave band its shifted frequency falls in.
SoundBands shifted(const Profile& profile, int step) {
    const size_t bands = heardBandCount();
    const double ratio = std::pow(2.0, step / stepsPerOctave);
    std::vector<int> bandOfBin(bins, -1);
    for (size_t k = 1; k < bins; ++k) {
        // The bands are centred on 1000 × 2^(j/3), j from -10 up.
        const long b = std::lround(3.0 * std::log2(double(k) * profile.binHz * ratio / 1000.0)) + 10;
        if (b >= 0 && b < long(bands)) bandOfBin[k] = int(b);
    }
    SoundBands out;
    out.channels = profile.channels;
    out.frames = profile.frames;
    out.hop = profile.hop;
    out.power.assign(profile.frames * size_t(profile.channels) * bands, 0.0f);
    for (size_t row = 0; row < profile.frames * size_t(profile.channels); ++row) {
        const float* in = &profile.binPower[row * bins];
        float* to = &out.power[row * bands];
        for (size_t k = 1; k < bins; ++k)
            if (bandOfBin[k] >= 0) to[bandOfBin[k]] += in[k];
    }
    out.loudest.assign(size_t(profile.channels) * bands, 0.0f);
    out.mean.assign(size_t(profile.channels) * bands, 0.0f);
    for (size_t f = 0; f < out.frames; ++f)
        for (size_t i = 0; i < out.loudest.size(); ++i) {
            const float p = out.power[f * out.loudest.size() + i];
            out.loudest[i] = std::max(out.loudest[i], p);
            out.mean[i] += p / float(out.frames);
        }
    return out;
}

// A hash of the decoding (FNV-1a over its shape and a sample in 31).
uint64_t contentKey(const platform::DecodedAudio& audio) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&](uint64_t value) { hash = (hash ^ value) * 1099511628211ull; };
    mix(uint64_t(audio.channels));
    mix(uint64_t(audio.sampleRate));
    mix(audio.frames);
    for (size_t i = 0; i < audio.samples.size(); i += 31) mix(uint16_t(audio.samples[i]));
    return hash;
}

}  // namespace

const float* SoundBands::at(size_t frame, int channel) const {
    return &power[(frame * size_t(channels) + size_t(channel)) * heardBandCount()];
}

const SoundBands& soundBands(const platform::SharedAudio& audio, double pitchPercent) {
    // By content: the race decodes its sounds afresh for every track. The
    // content of a decoding still held is known by its address.
    static std::map<uint64_t, Profile> profiles;
    static std::map<const platform::DecodedAudio*, std::pair<std::weak_ptr<const platform::DecodedAudio>, uint64_t>> keys;
    auto keyed = keys.find(audio.get());
    if (keyed == keys.end() || keyed->second.first.lock() != audio) {
        std::erase_if(keys, [](const auto& entry) { return entry.second.first.expired(); });
        keyed = keys.insert_or_assign(audio.get(), std::make_pair(std::weak_ptr(audio), contentKey(*audio))).first;
    }
    const uint64_t key = keyed->second.second;
    auto known = profiles.find(key);
    if (known == profiles.end()) known = profiles.emplace(key, makeProfile(audio)).first;
    Profile& profile = known->second;
    const int step = int(std::lround(stepsPerOctave * std::log2(std::max(pitchPercent, 1.0) / 100.0)));
    auto found = profile.byStep.find(step);
    if (found == profile.byStep.end()) found = profile.byStep.emplace(step, shifted(profile, step)).first;
    return found->second;
}

}  // namespace tarvex::audio

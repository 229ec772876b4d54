// The engineer's radio calls: spoken words from espeak-ng, coloured like a
// handheld radio (band-limited, a little overdriven, a squelch click first).
#include <cstdio>
#include <cstring>

#include "catalogue.h"

namespace tarvex::assets {

namespace {

uint32_t readLe(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The text spoken by espeak-ng at kRate, or empty when it cannot be run.
Wave speakText(const std::string& text) {
    std::string command = "espeak-ng --stdout -v en-us -s 165 -p 40 \"" + text + "\" 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    pclose(pipe);
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return {};
    // Walk the chunks; the streamed data chunk gives no usable size, so it runs to the end.
    uint32_t rate = 0, channels = 1;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        uint32_t size = readLe(&bytes[at + 4], 4);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && at + 16 <= bytes.size()) {
            channels = readLe(&bytes[at + 10], 2);
            rate = readLe(&bytes[at + 12], 4);
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            at += 8;
            break;
        }
        at += 8 + size;
    }
    if (rate == 0 || channels == 0 || at >= bytes.size()) return {};
    std::vector<float> pcm;
    for (size_t i = at; i + 2 * channels <= bytes.size(); i += 2 * channels)
        pcm.push_back(float(int16_t(readLe(&bytes[i], 2))) / 32768.0f);
    // Linear resampling to the pack's rate (speech is band-limited below 3.4 kHz anyway).
    Wave out(size_t(double(pcm.size()) * kRate / rate));
    for (size_t i = 0; i < out.size(); ++i) {
        double src = double(i) * rate / kRate;
        size_t j = size_t(src);
        double frac = src - double(j);
        float a = pcm[std::min(j, pcm.size() - 1)], b = pcm[std::min(j + 1, pcm.size() - 1)];
        out[i] = float(a + (b - a) * frac);
    }
    return out;
}

// Without espeak-ng: a murmur of vowel-like syllables, so the pack is still complete.
Wave murmur(Rng& rng, const std::string& text) {
    Wave w;
    size_t syllables = std::max<size_t>(2, text.size() / 4);
    for (size_t k = 0; k < syllables; ++k) {
        double hz = rng.range(110, 150);
        Wave s = glide(0.16, [=](double u) { return hz * (1 - 0.1 * u); }, {1.0f, 0.8f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f},
                       [](double t) { return adsr(t, 0.02, 0.1, 0.03); });
        filter(s, bandpass(rng.range(500, 1200), 2.0));
        mix(w, s, long(samplesFor(0.18 * double(k))));
    }
    return w;
}

Sound radioCall(Rng& rng, const std::string& text) {
    Wave voice = speakText(text);
    if (voice.empty()) voice = murmur(rng, text);
    normalize(voice, 0);
    // The handset: a narrow band, a little overdrive, a faint hiss.
    filter(voice, highpass(450));
    filter(voice, highpass(450));
    filter(voice, lowpass(2800));
    filter(voice, lowpass(2800));
    for (float& s : voice) s = softClip(s * 2.5f, 1.5f);
    Wave call = noiseBurst(0.03, rng, 2, 2500, 0.8, [](double t) { return decay(t, 0.006); });  // squelch opening
    mix(call, voice, long(samplesFor(0.06)));
    Wave hiss = noiseBurst(double(call.size()) / kRate + 0.12, rng, 2, 2000, 0.7, [](double) { return 1.0f; });
    mix(call, hiss, 0, 0.025f);
    mix(call, noiseBurst(0.1, rng, 2, 2200, 0.8, [](double t) { return adsr(t, 0.005, 0.05, 0.02); }),
        long(call.size() - samplesFor(0.1)), 0.3f);  // squelch tail as the key is released
    return oneShot(call, -1.5);
}

}  // namespace

void addEngineerCalls(Catalogue& out) {
    const std::vector<std::pair<std::string, std::string>> calls = {
        {"eng-rampwarn.flac", "Big ramp ahead, keep your speed up."},
        {"eng-rampwarns.flac", "Ramp series coming up!"},
        {"eng-nosink.flac", "You're leaning too far. Straighten up before you land!"},
        {"eng-sd1.flac", "Sky destroyer above the ramps, high."},
        {"eng-sd2.flac", "Sky destroyer above the ramps, medium height."},
        {"eng-sd3.flac", "Sky destroyer above the ramps, low! Careful!"},
        {"eng-st2.flac", "Stop light ahead is orange."},
        {"eng-st3.flac", "Stop light ahead is red. Stop!"},
        {"eng-wall.flac", "Barrier ahead!"},
        {"eng-crash.flac", "Ouch. That looked painful. Get back on the bike!"},
    };
    for (const auto& [name, text] : calls)
        out.push_back({name, [text](Rng& r) { return radioCall(r, text); }});
}

}  // namespace tarvex::assets

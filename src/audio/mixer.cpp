/*
 * Renders the voice table into interleaved stereo float buffers and moves voices on without
 * rendering them. mixOutput takes the table's lock, sumVoices zeroes the buffer and adds each
 * playing voice through mixVoice, which picks the mono or stereo mixVoiceOf, and limitOutput then
 * scales the sum. Positions are 32.32 fixed point in source frames, and each output frame advances
 * a voice by stepOf. The limiter's gain lives in a function-local static shared by every mixOutput
 * call; releaseAllSounds resets it, and both touch it only under the table's lock.
 */
#include "audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace tarvex::audio {

namespace {

// Turns int16 samples into full scale ±1 (32768 becomes 1.0); it is folded into the gains so the
// inner loop multiplies once per sample.
constexpr float sampleScale = 1.0f / 32768.0f;
// 2^-32: turns the low 32 bits of a position into a fraction in [0, 1).
constexpr float fractionScale = 1.0f / 4294967296.0f;

// Source frames per output frame in 32.32: a voice at 24000 with a mix rate of 48000 steps by
// 0x80000000, half a source frame each output frame.
uint64_t stepOf(const Voice& voice) {
    return (static_cast<uint64_t>(voice.frequency) << 32) / static_cast<uint64_t>(platform::mixRate);
}

// Rewinding as well as stopping means a later play starts from the first frame.
void finishOneShot(Voice& voice) {
    voice.state = platform::SoundState::Stopped;
    voice.position = 0;
}

// The inner loop: count frames during which the frame after the current one
// lies inside the audio, so no bounds are checked.
template <int Channels>
void mixRun(const int16_t* samples, uint64_t& position, uint64_t step, float gainLeft, float gainRight,
            float* out, int64_t count) {
    // Works on a local copy and writes the position back once, after the run.
    uint64_t pos = position;
    for (int64_t k = 0; k < count; ++k) {
        // The integer part picks the frame; it is multiplied by Channels because the samples are
        // interleaved.
        const size_t index = static_cast<size_t>(pos >> 32) * Channels;
        const float fraction = static_cast<float>(static_cast<uint32_t>(pos)) * fractionScale;
        if constexpr (Channels == 1) {
            const float a = samples[index];
            // Linear interpolation toward the next frame; a mono voice feeds both outputs, each
            // with its own gain.
            const float value = a + (samples[index + 1] - a) * fraction;
            out[0] += value * gainLeft;
            out[1] += value * gainRight;
        } else {
            const float a = samples[index];
            const float b = samples[index + 1];
            // Each stereo channel interpolates toward its own sample in the next frame, two
            // entries on.
            out[0] += (a + (samples[index + 2] - a) * fraction) * gainLeft;
            out[1] += (b + (samples[index + 3] - b) * fraction) * gainRight;
        }
        out += 2;
        pos += step;
    }
    position = pos;
}

template <int Channels>
void mixVoiceOf(Voice& voice, float* out, int frames) {
    const platform::DecodedAudio& audio = *voice.audio;
    const int16_t* samples = audio.samples.data();
    // One past the last frame; a position at or beyond it has run out.
    const uint64_t end = static_cast<uint64_t>(audio.frames) << 32;
    // The last frame's position: below it the next frame exists, so mixRun can read index + 1
    // without checks.
    const uint64_t lastSafe = static_cast<uint64_t>(audio.frames - 1) << 32;
    const uint64_t step = stepOf(voice);
    const float gainLeft = voice.gainLeft * sampleScale;
    const float gainRight = voice.gainRight * sampleScale;
    int i = 0;
    while (i < frames) {
        // Modulo lets a looping voice whose step jumps past the end land back inside the audio.
        if (voice.position >= end) {
            if (!voice.loop) {
                finishOneShot(voice);
                return;
            }
            voice.position %= end;
        }
        if (voice.position < lastSafe) {
            // Rounds up the output frames still below lastSafe: with position 0, lastSafe 10<<32
            // and step 3<<32 the run is 4, covering positions 0, 3, 6 and 9.
            const uint64_t run = (lastSafe - voice.position + step - 1) / step;
            // No more than the frames left in this buffer.
            const int64_t count = std::min<int64_t>(static_cast<int64_t>(run), frames - i);
            mixRun<Channels>(samples, voice.position, step, gainLeft, gainRight, out + 2 * i, count);
            i += static_cast<int>(count);
            continue;
        }
        // The last frame leads into the loop's start, or into silence.
        const float fraction = static_cast<float>(static_cast<uint32_t>(voice.position)) * fractionScale;
        // First sample of the last frame; this path renders one output frame per pass.
        const size_t last = (audio.frames - 1) * Channels;
        for (int c = 0; c < 2; ++c) {
            const int channel = Channels == 1 ? 0 : c;
            const float a = samples[last + channel];
            // A loop interpolates into its first frame; a one-shot fades toward zero over its
            // final step.
            const float b = voice.loop ? samples[channel] : 0.0f;
            out[2 * i + c] += (a + (b - a) * fraction) * (c == 0 ? gainLeft : gainRight);
        }
        voice.position += step;
        ++i;
    }
}

// The output limiter: the gain drops at once to whatever keeps the louder
// channel of a frame at the ceiling, and comes back up with a 60 ms time
// constant once the peak has passed. Touched only under the table's lock.
struct OutputLimiter {
    float gain = 1.0f;
};
OutputLimiter& outputLimiter() {
    static OutputLimiter limiter;
    return limiter;
}

void limitOutput(OutputLimiter& limiter, float* out, int frames) {
    // One-pole recovery per frame, computed once: 1 - e^(-1/(0.06 × rate)), a 60 ms time constant
    // (2880 frames at 48000 Hz).
    static const float recovery = 1.0f - std::exp(-1.0f / (0.06f * platform::mixRate));
    float gain = limiter.gain;
    for (int i = 0; i < frames; ++i) {
        float* frame = out + 2 * i;
        const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
        // Recovery comes before the peak check, so a peak always caps the gain in the same frame.
        gain += (1.0f - gain) * recovery;
        // A frame peaking at 1.6 with gain 1 drops the gain to 0.557, putting it at 0.891, the
        // ceiling.
        if (peak * gain > outputCeiling) gain = outputCeiling / peak;
        // A broken sample (not a number) must not poison the gain or the speakers.
        frame[0] = std::isfinite(frame[0]) ? frame[0] * gain : 0.0f;
        frame[1] = std::isfinite(frame[1]) ? frame[1] * gain : 0.0f;
        // A gain that went non-finite is set back to unity so it does not carry into later frames
        // or calls.
        if (!std::isfinite(gain)) gain = 1.0f;
    }
    limiter.gain = gain;
}

// The plain sum of every playing voice; the caller holds the table's lock.
void sumVoices(VoiceTable& table, float* out, int frames) {
    // The buffer is overwritten; voices only add into it.
    std::fill(out, out + 2 * frames, 0.0f);
    for (Voice& voice : table.voices) {
        if (voice.audio && voice.state == platform::SoundState::Playing) mixVoice(voice, out, frames);
    }
}

}  // namespace

VoiceTable& voiceTable() {
    static VoiceTable table;
    return table;
}

float gainOfHundredthsDb(int32_t hundredthsDb) {
    // -10000 and below give exactly zero instead of the 1e-5 the formula would give.
    if (hundredthsDb <= -10000) return 0.0f;
    // Hundredths of a dB over 2000 is dB over 20: -600 gives 10^-0.3 ≈ 0.501.
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

void updateGains(Voice& voice) {
    // The sum is floored at -10000; there is no upper clamp.
    voice.attenuation = std::max(voice.ownAttenuation + voice.trim, -10000);
    const float volume = gainOfHundredthsDb(voice.attenuation);
    // A positive pan attenuates the left by pan, a negative one the right by -pan: pan 600 gives
    // left × 0.501, right × 1.
    voice.gainLeft = volume * (voice.pan > 0 ? gainOfHundredthsDb(-voice.pan) : 1.0f);
    voice.gainRight = volume * (voice.pan < 0 ? gainOfHundredthsDb(voice.pan) : 1.0f);
}

void mixVoice(Voice& voice, float* out, int frames) {
    // Any channel count other than 1 is mixed as two interleaved channels.
    if (voice.audio->channels == 1) {
        mixVoiceOf<1>(voice, out, frames);
    } else {
        mixVoiceOf<2>(voice, out, frames);
    }
}

void advanceVoice(Voice& voice, int64_t frames) {
    if (frames <= 0) return;
    // 128-bit arithmetic keeps position + step × frames from overflowing on a long jump of the
    // headless clock.
    const unsigned __int128 end = static_cast<unsigned __int128>(voice.audio->frames) << 32;
    const unsigned __int128 position =
        voice.position + static_cast<unsigned __int128>(stepOf(voice)) * static_cast<uint64_t>(frames);
    if (position < end) {
        voice.position = static_cast<uint64_t>(position);
    } else if (voice.loop) {
        // Modulo wraps a jump spanning many loops in one step.
        voice.position = static_cast<uint64_t>(position % end);
    } else {
        // A one-shot run past its end stops and rewinds, as it would while mixing.
        finishOneShot(voice);
    }
}

void mixOutput(float* out, int frames) {
    VoiceTable& table = voiceTable();
    // The lock is held through summing and limiting, so no voice changes mid-buffer.
    std::lock_guard guard(table.lock);
    sumVoices(table, out, frames);
    limitOutput(outputLimiter(), out, frames);
}

// The limiter is skipped entirely, so its gain does not move.
void mixVoicesUnlimited(float* out, int frames) {
    VoiceTable& table = voiceTable();
    std::lock_guard guard(table.lock);
    sumVoices(table, out, frames);
}

void advanceVoices(int64_t frames) {
    VoiceTable& table = voiceTable();
    std::lock_guard guard(table.lock);
    for (Voice& voice : table.voices) {
        if (voice.audio && voice.state == platform::SoundState::Playing) advanceVoice(voice, frames);
    }
}

void releaseAllSounds() {
    // Declared before the guard, so it is destroyed after the lock is let go and the audio is
    // freed outside it.
    std::vector<platform::SharedAudio> released;  // freed once the lock is let go
    VoiceTable& table = voiceTable();
    std::lock_guard guard(table.lock);
    outputLimiter() = OutputLimiter{};
    for (size_t i = 0; i < table.voices.size(); ++i) {
        Voice& voice = table.voices[i];
        if (!voice.audio) continue;
        released.push_back(std::move(voice.audio));
        // A fresh entry whose generation is one more than before; free entries are skipped, so no
        // index enters freeIndices twice.
        voice = Voice{.generation = voice.generation + 1};
        table.freeIndices.push_back(static_cast<uint32_t>(i));
    }
}

int playingVoiceCount() {
    VoiceTable& table = voiceTable();
    std::lock_guard guard(table.lock);
    int count = 0;
    // The bool adds 0 or 1.
    for (const Voice& voice : table.voices) count += voice.audio && voice.state == platform::SoundState::Playing;
    return count;
}

}  // namespace tarvex::audio

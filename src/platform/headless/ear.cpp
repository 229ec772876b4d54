// What a person perceives of the sound device: only the voices audible in the
// mix at the listener's ears, their pan, volume and pitch in the steps an ear
// tells apart among other sounds. Judged in third-octave bands from each
// sound's own band powers and the gains the device applies, so nothing is
// rendered.
#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/audibility.h"
#include "audio/loudness.h"
#include "audio/mixer.h"
#include "audio/sound_bands.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"

namespace tarvex::headless {

namespace {

// The ear judges the mix every 100 ms: hearing sums a sound's energy over
// about that long before it is perceived (temporal integration, Zwicker and
// Fastl ch. 4), and a one-shot heard within a look is judged by its loudest
// frame in it.
constexpr int32_t lookMs = 100;
// Steps of what is reported, about the just-noticeable differences for a
// sound heard among others: a level (and so the level difference between
// the ears that places a sound) by 2 dB (the difference limen is 0.5 to
// 1 dB for a sound alone and grows to 2 dB and more when others play at
// once), a pitch by 3 % (a sixth of an octave's semitone is already heard in a
// pure tone alone, but for the noisy, changing sounds of a race in a mix a
// listener needs about half a semitone).
constexpr double levelStepDb = 2.0;
constexpr double pitchStepRatio = 1.03;
// A sound once heard is followed 2 dB further down into the mix before it
// fades: a listener who knows it is there keeps hold of it.
constexpr double holdDb = 2.0;

struct Perceived {
    bool used = false;  // a voice of the device, since it was first found playing
    uint32_t generation = 0;
    int number = 0;  // the transcript's name, given when first heard
    std::string name;
    platform::SharedAudio audio;
    bool loop = false;
    const audio::SoundBands* bands = nullptr;
    double bandsPitch = -1;  // the pitch bands was taken for
    // The part of the file played since the last look (frames of the file).
    size_t lowFrame = 0, highFrame = 0;
    bool wrapped = false;     // a loop went round: all of it played
    int notes = 0;            // looks at the device that found it playing since the last look
    bool playing = false;     // found playing at the last note
    float gainLeft = 1, gainRight = 1;
    int32_t pan = 0, attenuation = 0;  // hundredths of a dB
    double pitch = 100;
    bool heard = false;
    long panStep = 0, volStep = 0, pitchStep = 0;  // as last reported
};

// By the device's voice slots; a voice whose slot was taken by a new one
// before the look is kept aside until then.
struct Ear {
    std::vector<Perceived> slots;
    std::vector<Perceived> ended;
    int notes = 0;  // looks at the device since the last look of the ear
    int lastNumber = 0;
    int32_t nextLook = lookMs;
};

Ear& ear() {
    static Ear listener;
    return listener;
}

long levelStep(int32_t hundredthsDb) { return std::lround(hundredthsDb / 100.0 / levelStepDb); }
long pitchStep(double pitch) { return std::lround(std::log(std::max(pitch, 1.0) / 100.0) / std::log(pitchStepRatio)); }

Event voiceEvent(int32_t t, const char* what, const Perceived& voice) {
    return internal::voiceEvent(t, {.what = what,
                                    .number = voice.number,
                                    .name = voice.name,
                                    .panDb = double(voice.panStep) * levelStepDb,
                                    .volDb = double(voice.volStep) * levelStepDb,
                                    .pitch = 100.0 * std::pow(pitchStepRatio, double(voice.pitchStep))});
}

// Band powers of one voice over the frames it played since the last look:
// the loudest frame (what is heard of it) and the mean over the look (what
// it masks with: a voice that played for part of it masks for that part).
struct Heard {
    double peak[2][32] = {};
    double mean[2][32] = {};
};

Heard bandsOf(Perceived& voice, int notes) {
    if (voice.bands == nullptr || std::fabs(voice.pitch - voice.bandsPitch) > 0.5) {
        voice.bands = &audio::soundBands(voice.audio, voice.pitch);
        voice.bandsPitch = voice.pitch;
    }
    const audio::SoundBands& bands = *voice.bands;
    const size_t count = audio::heardBandCount();
    Heard out;
    if (bands.frames == 0) return out;
    const size_t low = std::min(voice.lowFrame / bands.hop, bands.frames - 1);
    const size_t high = std::min(voice.highFrame / bands.hop, bands.frames - 1);
    const double share = notes > 0 ? std::min(1.0, double(voice.notes) / notes) : 1.0;
    const double gains[2] = {double(voice.gainLeft) * voice.gainLeft, double(voice.gainRight) * voice.gainRight};
    if (voice.wrapped || high < low) {  // a loop went round: all of it
        for (int e = 0; e < 2; ++e) {
            const size_t channel = bands.channels == 1 ? 0 : size_t(e);
            for (size_t b = 0; b < count; ++b) {
                out.peak[e][b] = bands.loudest[channel * count + b] * gains[e];
                out.mean[e][b] = bands.mean[channel * count + b] * gains[e] * share;
            }
        }
        return out;
    }
    for (size_t f = low; f <= high; ++f) {
        for (int e = 0; e < 2; ++e) {
            const float* power = bands.at(f, bands.channels == 1 ? 0 : e);
            for (size_t b = 0; b < count; ++b) {
                const double p = power[b] * gains[e];
                out.peak[e][b] = std::max(out.peak[e][b], p);
                out.mean[e][b] += p * share / double(high - low + 1);
            }
        }
    }
    return out;
}

double decibels(double power) { return power > 1e-20 ? 10.0 * std::log10(power) : -200.0; }

// Every voice that played since the last look, judged against the others.
void look(int32_t t, std::vector<Event>& found) {
    Ear& listener = ear();
    const size_t count = audio::heardBandCount();
    std::vector<std::pair<Perceived*, Heard>> played;
    double total[2][32] = {};
    auto take = [&](Perceived& voice) {
        played.emplace_back(&voice, bandsOf(voice, listener.notes));
        for (int e = 0; e < 2; ++e)
            for (size_t b = 0; b < count; ++b) total[e][b] += played.back().second.mean[e][b];
    };
    for (Perceived& voice : listener.slots)
        if (voice.used) take(voice);
    for (Perceived& voice : listener.ended) take(voice);
    for (auto& [voice, heard] : played) {
        double margin = -200.0;
        for (int e = 0; e < 2; ++e)
            for (size_t b = 0; b < count; ++b) {
                const double level = decibels(heard.peak[e][b]);
                if (level <= audio::hearingFloorDb) continue;
                margin = std::max(margin, level - decibels(std::max(total[e][b] - heard.mean[e][b], 0.0)));
            }
        const bool audible = margin >= audio::detectableMargin - (voice->heard ? holdDb : 0.0);
        const long pan = levelStep(voice->pan), vol = levelStep(voice->attenuation), pitch = pitchStep(voice->pitch);
        const bool moved = pan != voice->panStep || vol != voice->volStep || pitch != voice->pitchStep;
        voice->panStep = pan, voice->volStep = vol, voice->pitchStep = pitch;
        if (audible && !voice->heard) {
            if (voice->number == 0) voice->number = ++listener.lastNumber;
            found.push_back(voiceEvent(t, "appear", *voice));
        } else if (audible && moved && voice->playing) {
            found.push_back(voiceEvent(t, "change", *voice));
        }
        if (voice->heard && !audible && voice->playing) found.push_back(voiceEvent(t, "fade", *voice));
        if ((voice->heard || audible) && !voice->playing) found.push_back(voiceEvent(t, "stop", *voice));
        voice->heard = audible && voice->playing;
    }
    listener.ended.clear();
    listener.notes = 0;
    for (Perceived& voice : listener.slots) {
        voice.notes = 0;
        if (!voice.playing) voice.used = false;
        voice.lowFrame = voice.highFrame;
        voice.wrapped = false;
    }
}

}  // namespace

void setEar(bool on) {
    internal::state().ear = on;
    ear() = Ear{};
    ear().nextLook = internal::state().clock + lookMs;
}

namespace internal {

void perceiveVoices(int32_t t) {
    if (!state().ear) return;
    Ear& listener = ear();
    {
        audio::VoiceTable& table = audio::voiceTable();
        std::lock_guard guard(table.lock);
        if (listener.slots.size() < table.voices.size()) listener.slots.resize(table.voices.size());
        ++listener.notes;
        for (size_t i = 0; i < table.voices.size(); ++i) {
            const audio::Voice& voice = table.voices[i];
            Perceived& p = listener.slots[i];
            const bool playing = voice.audio && voice.state == platform::SoundState::Playing;
            if (p.used && (!playing || p.generation != voice.generation)) {
                // Ended (or its object was let go): a one-shot that ran out played to its end.
                if (p.playing && !p.loop) p.highFrame = p.audio->frames;
                p.playing = false;
                if (playing) {
                    listener.ended.push_back(std::move(p));
                    p = Perceived{};
                }
            }
            if (!playing) continue;
            const size_t frame = size_t(voice.position >> 32);
            if (!p.used) {
                p = Perceived{.used = true, .generation = voice.generation};
                p.name = voice.name;
                p.audio = voice.audio;
                p.loop = voice.loop;
                p.lowFrame = p.highFrame = frame;
            } else if (frame < p.highFrame) {
                p.wrapped = true;
            }
            p.highFrame = std::max(p.highFrame, frame);
            p.playing = true;
            ++p.notes;
            p.gainLeft = voice.gainLeft, p.gainRight = voice.gainRight;
            p.pan = voice.pan, p.attenuation = voice.attenuation;
            p.pitch = voice.audio->sampleRate > 0 ? voice.frequency * 100.0 / voice.audio->sampleRate : 100;
        }
    }
    if (t < listener.nextLook) return;
    listener.nextLook = t - t % lookMs + lookMs;
    std::vector<Event> found;
    look(t, found);
    for (Event& event : found) {
        event.perceived = true;
        recordEvent(std::move(event));
    }
}

}  // namespace internal

}  // namespace tarvex::headless

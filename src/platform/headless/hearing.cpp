// What a listener hears: the voices of the sound device as they start, stop
// and change, taken from the mixer's own table so the transcript holds what
// reaches the speakers and nothing of the game's inner state.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "audio/mixer.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"

namespace tarvex::headless {

namespace {

// A voice as it was last reported.
struct Heard {
    int number = 0;  // the transcript's name for this voice, 1 upwards
    std::string name;
    bool loop = false;
    int32_t pan = 0;          // hundredths of a dB
    int32_t attenuation = 0;  // hundredths of a dB
    double pitch = 100;       // percent of the sound's own rate
    bool seen = false;        // found playing in the current look
};

struct Hearing {
    std::map<platform::SoundHandle, Heard> voices;
    int lastNumber = 0;
};

Hearing& hearing() {
    static Hearing heard;
    return heard;
}

// A listener notices a level that moved by 1 dB, and a pitch that moved by
// 1 % of the last one reported.
bool audiblyChanged(const Heard& was, int32_t pan, int32_t attenuation, double pitch) {
    return std::abs(pan - was.pan) >= 100 || std::abs(attenuation - was.attenuation) >= 100 ||
           std::fabs(pitch - was.pitch) >= was.pitch * 0.01;
}

std::string tenths(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::round(value * 10.0) / 10.0 + 0.0);
    return text;
}

Event voiceEvent(int32_t t, const char* what, const Heard& voice) {
    return internal::voiceEvent(t, {.what = what, .number = voice.number, .name = voice.name, .loop = voice.loop ? 1 : 0,
                                    .panDb = voice.pan / 100.0, .volDb = voice.attenuation / 100.0, .pitch = voice.pitch});
}

}  // namespace

void setHearing(bool on) {
    internal::state().hearing = on;
    hearing() = Hearing{};
}

namespace internal {

Event voiceEvent(int32_t t, const VoiceReport& voice) {
    Event event;
    event.t = t;
    event.ev = "voice";
    event.fields = {{"what", voice.what}, {"v", std::to_string(voice.number)}, {"name", voice.name}};
    event.numericFields = {"v", "pan", "vol", "pitch"};
    if (voice.loop >= 0) {
        event.fields.emplace_back("loop", voice.loop == 1 ? "true" : "false");
        event.numericFields.push_back("loop");
    }
    event.fields.emplace_back("pan", tenths(voice.panDb));
    event.fields.emplace_back("vol", tenths(voice.volDb));
    event.fields.emplace_back("pitch", tenths(voice.pitch));
    return event;
}

void hearVoices(int32_t t) {
    if (!state().hearing) return;
    Hearing& heard = hearing();
    std::vector<Event> found;
    {
        audio::VoiceTable& table = audio::voiceTable();
        std::lock_guard guard(table.lock);
        for (auto& [handle, voice] : heard.voices) voice.seen = false;
        for (size_t i = 0; i < table.voices.size(); ++i) {
            const audio::Voice& voice = table.voices[i];
            if (!voice.audio || voice.state != platform::SoundState::Playing) continue;
            const platform::SoundHandle handle = (static_cast<platform::SoundHandle>(voice.generation) << 32) | i;
            const double pitch = voice.audio->sampleRate > 0 ? voice.frequency * 100.0 / voice.audio->sampleRate : 100;
            auto known = heard.voices.find(handle);
            if (known == heard.voices.end()) {
                Heard fresh{.number = ++heard.lastNumber, .name = voice.name, .loop = voice.loop,
                            .pan = voice.pan, .attenuation = voice.attenuation, .pitch = pitch, .seen = true};
                found.push_back(voiceEvent(t, "start", fresh));
                heard.voices.emplace(handle, std::move(fresh));
                continue;
            }
            Heard& was = known->second;
            was.seen = true;
            if (!audiblyChanged(was, voice.pan, voice.attenuation, pitch)) continue;
            was.pan = voice.pan;
            was.attenuation = voice.attenuation;
            was.pitch = pitch;
            found.push_back(voiceEvent(t, "change", was));
        }
        for (auto it = heard.voices.begin(); it != heard.voices.end();) {
            if (it->second.seen) {
                ++it;
                continue;
            }
            found.push_back(voiceEvent(t, "stop", it->second));
            it = heard.voices.erase(it);
        }
    }
    for (Event& event : found) recordEvent(std::move(event));
}

}  // namespace internal

}  // namespace tarvex::headless

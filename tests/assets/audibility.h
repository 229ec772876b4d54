#pragma once
// What a rider hears: each moment of a race with the starter bike (road, air,
// alarms, cooling strips), played with the game's own sound procedures,
// volumes and positional law through the real mixer on the headless platform,
// and the track cues placed ahead of it. A cue's margin (audio/audibility.h)
// is its level while it sounds over the background's mean level; +9 dB counts
// as clear, +3 dB as surely detectable and -4 dB as detectable at all.
// Shared by the audibility test and bench_audibility; header only, so the
// bench needs no test library.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/audibility.h"
#include "audio/loudness.h"
#include "audio/mixer.h"
#include "audio/pack.h"
#include "audio/sound_device.h"
#include "audio/sound_pool.h"
#include "core/blob.h"
#include "core/random.h"
#include "economy/bike.h"
#include "platform/headless/headless_audio.h"
#include "race/bike_sounds.h"
#include "race/race.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/element_sounds.h"
#include "ui/menu.h"

namespace tarvex::audibility {

using audio::clearMargin;
using audio::detectableMargin;
using audio::Ears;
using audio::hearingFloorDb;
using audio::highestBandHz;
using audio::margin;
constexpr double strictDetectableMargin = 3.0;

inline std::vector<float> channel(const std::vector<float>& stereo, int which) {
    std::vector<float> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + size_t(which)];
    return out;
}

// Renders the sounds playing now; the loudest frame per band (cues) or the
// mean (backgrounds).
inline Ears renderBands(double seconds, bool loudestFrame) {
    const std::vector<float> out = headless::renderAudio(int(seconds * platform::mixRate));
    auto bands = [&](int which) {
        const audio::BandFrames frames = audio::bandLevels(channel(out, which), platform::mixRate);
        return loudestFrame ? audio::peakBandLevels(frames) : audio::meanBandLevels(frames);
    };
    return {bands(0), bands(1)};
}

// The race pool emptied (the pack cache stays).
inline void silence() { clearPool(0, 0); }

inline Bike starterBike() {
    if (bikeCatalogue.empty()) fillBikeCatalogue();
    return bikeCatalogue.front();
}

// A moment of a race the track must be heard through, with the starter bike.
// The game plays every sound of it with its own laws; what is chosen here is
// the bike's state. In the air the lean alarm beeps the whole flight (centred:
// the bike level) unless a moment leaves it out to measure that alarm itself.
struct Moment {
    std::string label;
    double rpmShare = 1.0;    // of maxrpm; in the air the rev limit lifts by 100
    double speedShare = 1.0;  // of maxspeed
    double heatShare = 0.5;   // of tempermod; the temperature alarm sounds from 0.75
    int32_t lift = 0;         // > 0: in the air, the jump's lift (wind pitch and level)
    bool leanAlarm = false;
    int32_t ventPitch = 0;    // > 0: riding on a cooling strip whose hiss plays at this pitch
    bool air() const { return lift > 0; }
    bool temperatureAlarm() const { return heatShare >= 0.75; }
};

// Every moment of a race: the road pulling through the revolutions and flat
// out at the rev limit, the road with the temperature alarm, each cooling
// strip pitch under the bike, and the air just after take-off (the wind at its
// highest pitch) and near the top of a jump (lower and fuller), cool and hot.
inline const std::vector<Moment>& raceMoments() {
    static const std::vector<Moment> moments = {
        {.label = "road, full throttle", .rpmShare = 0.7, .speedShare = 0.7},
        {.label = "road, rev limit"},
        {.label = "road, temperature alarm", .heatShare = 0.85},
        {.label = "cooling strip (hiss 85)", .ventPitch = 85},
        {.label = "cooling strip (hiss 115)", .ventPitch = 115},
        {.label = "cooling strip (hiss 145)", .ventPitch = 145},
        {.label = "air, take-off", .lift = 150, .leanAlarm = true},
        {.label = "air, near the top", .lift = 50, .leanAlarm = true},
        {.label = "hot air, take-off", .heatShare = 0.85, .lift = 150, .leanAlarm = true},
        {.label = "hot air, near the top", .heatShare = 0.85, .lift = 50, .leanAlarm = true},
    };
    return moments;
}

// Hot in the air with the temperature alarm and no lean alarm: what the lean
// alarm has to stand out of.
inline Moment hotAirWithoutLeanAlarm() { return {.label = "hot air, no lean alarm", .heatShare = 0.85, .lift = 150}; }

// Starts the sounds of a moment the way the race does: engine at the moment's
// revolutions, wheels, wind, the first track's music, the alarms and the vent.
inline void startMoment(const Moment& moment) {
    silence();
    resetRace();  // no alarm id of an earlier moment left to stop a sound of this one
    seedRandom(1);  // the wheels' and the vent's start points: every render of a moment alike
    Bike bike = starterBike();
    const bool air = moment.air();
    bike.heat = int32_t(bike.tempermod * moment.heatShare);
    bike.speed = bike.maxspeed * moment.speedShare;
    bike.rpm = int32_t(bike.maxrpm * moment.rpmShare) + (air ? 100 : 0);
    bike.airborne = air ? 1 : 0;
    bike.lift = moment.lift;
    bike.rearWheelUp = bike.frontWheelUp = air ? 1 : 0;
    bike.y = air ? 8 : 0;
    raceBike = bike;
    currentRace.loadVolume = float(std::min(moment.heatShare * 100 * 0.2 + 5, 20.0));  // as high as the heat lets it
    startBikeSounds();
    refreshEngineSounds(raceBike);
    refreshWheelsAndWind();
    const MusicLevels music = musicLevels(settings.musicVolume, raceBike);
    currentTrack.music = playSound(0, "music1.flac", {.group = SoundGroup::Music, .loop = 1, .volume = float(music.main)});
    currentTrack.musicAlt = playSound(0, "music1-b.flac", {.group = SoundGroup::Music, .loop = 1, .volume = float(music.alt)});
    if (moment.ventPitch > 0)  // riding on the strip: inside the vent's box
        placeBoxSound("vent.flac", {.from = {-2, 0}, .to = {2, 4}, .pitch = moment.ventPitch, .loop = 1, .startOffset = 0});
    if (moment.temperatureAlarm()) {
        startTemperatureWarning(moment.heatShare * 100);
        refreshTemperatureWarning(moment.heatShare * 100);
    }
    if (moment.leanAlarm) startTiltAlarm();
}

// The voices of the moment just started, by what they are (the engine and
// its load layer count as one).
struct Voice {
    std::string label;
    std::vector<int32_t> ids;
};
inline std::vector<Voice> momentVoices() {
    return {{"engine", {raceBike.engineSound, raceBike.engineLoadSound}},
            {"wheels", {raceBike.rearWheelSound, raceBike.frontWheelSound}},
            {"wind", {raceBike.windSound}},
            {"music", {currentTrack.music}},
            {"music, air layer", {currentTrack.musicAlt}},
            {"temperature alarm", {currentRace.temperatureSound}},
            {"lean alarm", {currentRace.tiltSound}}};
}

inline Ears background(const Moment& moment) {
    startMoment(moment);
    Ears out = renderBands(4.0, false);
    silence();
    return out;
}

struct Cue {
    std::string label;
    std::string name;
    bool loop = true;
    std::vector<int32_t> pitches;  // every pitch the game plays it at
    double seconds = 1.0;          // long enough to hold what the cue does
    int32_t clearFrom = 20;        // squares ahead from which it must be clear
    bool placed = true;            // false: played as it is, from nowhere on the track
};

inline std::vector<int32_t> pitchRange(int32_t low, int32_t high, int32_t step) {
    std::vector<int32_t> out;
    for (int32_t p = low; p <= high; p += step) out.push_back(p);
    if (out.back() != high) out.push_back(high);
    return out;
}

// The cues of the track at the pitches the game draws for them: a ramp's
// 80..135 (its end the same), a barrier's 120..185 when placed and 90..175 on
// a restart, a bomb's 240 less 4 a count (counts up to 25), a sky destroyer's
// 90..135, a box's 75..135 and a cooling strip's 85..145; the ticks as recorded;
// the finish bell as recorded and not placed (it marks no square of its own).
inline const std::vector<Cue>& trackCues() {
    static const std::vector<Cue> cues = {
        {"ramp hum", "ramploop.flac", true, pitchRange(80, 135, 1), 0.5},
        {"ramp end", "rampdown.flac", true, pitchRange(80, 135, 1), 1.0},
        {"green tick", "stoplt1.flac", false, {100}, 1.0},
        {"orange tick", "stoplt2.flac", false, {100}, 1.0},
        {"red tick", "stoplt3.flac", false, {100}, 1.0},
        {"barrier hum", "wall.flac", true, pitchRange(90, 185, 1), 0.5},
        {"bomb beep", "bombbeep.flac", false, pitchRange(140, 240, 4), 0.6},
        {"sky destroyer", "sky_destroyer.flac", true, pitchRange(90, 135, 1), 1.0},
        {"box creak", "blockloop.flac", true, pitchRange(75, 135, 1), 2.5},
        {"cooling strip", "vent.flac", true, pitchRange(85, 145, 1), 1.0, 12},
        {"finish bell", "finishcue.flac", false, {100}, 1.0, 20, false},
    };
    return cues;
}

// A cue is heard over every moment but a cooling strip's hiss over itself.
inline bool heardOver(const Cue& cue, const Moment& moment) { return !(moment.ventPitch > 0 && cue.name == "vent.flac"); }

// A cue alone, distance squares ahead of the rider on the ground (a cue not
// placed sounds as it is).
inline Ears cueBands(const Cue& cue, int32_t pitch, int32_t distance) {
    silence();
    if (cue.placed) {
        playPositionedFlat(0, cue.name, {.source = {distance}, .loop = cue.loop ? 1 : 0, .pitch = float(pitch)});
    } else {
        playSound(0, cue.name, {.group = SoundGroup::Track, .loop = cue.loop ? 1 : 0, .pitch = pitch});
    }
    Ears out = renderBands(cue.seconds, true);
    silence();
    return out;
}

// The backgrounds of every moment, in the order of raceMoments().
inline std::vector<Ears> momentBackgrounds() {
    std::vector<Ears> out;
    for (const Moment& moment : raceMoments()) out.push_back(background(moment));
    return out;
}

// The worst margin over the pitches of a cue at a distance, per moment (in
// the order of raceMoments(); a moment the cue is not heard over gives +200),
// and the pitch that gave it.
struct WorstMargin {
    double db = 200.0;
    int32_t pitch = 0;
};
inline std::vector<WorstMargin> worstMargins(const Cue& cue, int32_t distance, const std::vector<Ears>& grounds) {
    std::vector<WorstMargin> worst(grounds.size());
    for (int32_t pitch : cue.pitches) {
        const Ears heard = cueBands(cue, pitch, distance);
        for (size_t m = 0; m < grounds.size(); ++m) {
            if (!heardOver(cue, raceMoments()[m])) continue;
            const double db = margin(heard, grounds[m]);
            if (db < worst[m].db) worst[m] = {db, pitch};
        }
    }
    return worst;
}

// The lean alarm, centred (bike level), over a background.
inline double leanAlarmMargin(const Ears& ground) {
    silence();
    playSound(0, "tiltalarm.flac", {.group = SoundGroup::Bike, .loop = 1});
    const Ears alarm = renderBands(1.0, true);
    silence();
    return margin(alarm, ground);
}

// A busy moment of a race: hot in the air with the temperature alarm and the
// lean alarm, a ramp and a sky destroyer coming up, a stop light ticking red
// and landings. Shares of the raw sum's samples at or over full scale (what
// the output stage has to catch) and of the output's samples at full scale,
// and how far the limiter turned the mix down (median and deepest, in dB).
struct Clipping {
    double rawOverFullScale = 0;
    double outputAtFullScale = 0;
    double medianReductionDb = 0;
    double deepestReductionDb = 0;
};

inline void startBusyMoment() {
    startMoment({.label = "busy", .heatShare = 0.85, .lift = 150, .leanAlarm = true});
    playPositionedFlat(0, "ramploop.flac", {.source = {8}, .loop = 1});
    playPositionedFlat(0, "sky_destroyer.flac", {.source = {12}, .loop = 1, .pitch = 110.0f});
}

inline Clipping busyMomentClipping(double seconds) {
    const int frames = int(seconds * platform::mixRate), block = 4800;
    auto share = [](const std::vector<float>& samples, float level) {
        size_t count = 0;
        for (float s : samples) count += std::fabs(s) >= level;
        return double(count) / double(samples.size());
    };
    // The same moment twice (every scene starts alike): once summed plainly,
    // once through the output stage.
    std::vector<float> passes[2];
    for (int pass = 0; pass < 2; ++pass) {
        startBusyMoment();
        for (int done = 0; done < frames; done += block) {
            if (done % (block * 11) == 0)  // a red tick about every 1.1 s, and a landing now and then
                playPositionedFlat(0, "stoplt3.flac", {.source = {10}});
            if (done % (block * 15) == 0) playSound(0, "land1.flac", {.group = SoundGroup::Bike});
            std::vector<float> part(size_t(block) * 2);
            if (pass == 0) {
                audio::mixVoicesUnlimited(part.data(), block);
            } else {
                part = headless::renderAudio(block);
            }
            passes[pass].insert(passes[pass].end(), part.begin(), part.end());
        }
        silence();
    }
    std::vector<double> reductions;
    for (size_t i = 0; i + 1 < passes[0].size(); i += 2) {
        const float raw = std::max(std::fabs(passes[0][i]), std::fabs(passes[0][i + 1]));
        const float out = std::max(std::fabs(passes[1][i]), std::fabs(passes[1][i + 1]));
        if (raw > 0.01f) reductions.push_back(std::max(0.0, -20.0 * std::log10(out / raw)));
    }
    std::sort(reductions.begin(), reductions.end());
    Clipping clip;
    clip.rawOverFullScale = share(passes[0], 1.0f);
    clip.outputAtFullScale = share(passes[1], 0.9999f);
    if (!reductions.empty()) {
        clip.medianReductionDb = reductions[reductions.size() / 2];
        clip.deepestReductionDb = reductions.back();
    }
    return clip;
}

// Families of the pack for loudness: a sound's family by its name.
inline std::string familyOf(const std::string& name) {
    auto starts = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    if (starts("stoplt") && name != "stoplt-pass.flac") return "stop-light ticks";
    if ((starts("engine") && name.find("st.flac") == std::string::npos) || starts("mc1sp")) return "engine loops";
    if (starts("engine") || starts("mc1rpm")) return "engine load layers";
    for (const char* cue : {"ramploop.flac", "rampdown.flac", "wall.flac", "blockloop.flac", "bombbeep.flac",
                            "sky_destroyer.flac"})
        if (name == cue) return "track cues";
    if (name == "tiltalarm.flac" || name == "oindicate.flac") return "alarms";
    if (starts("mc1lt") || starts("mc1rt") || name == "wind.flac" || name == "vent.flac") return "wheels, wind, vent";
    if (starts("music") || name == "menumusic.flac" || name == "track_selection.flac" || name == "shop.flac")
        return "music";
    if (starts("eng-")) return "engineer calls";
    if (starts("menu") || starts("smenu") || starts("shop") || starts("dlg") || name == "upgrade.flac")
        return "interface";
    if (starts("amb_")) return "ambience";
    return "race events";
}

struct SoundLoudness {
    std::string name;
    std::string family;
    double lufs = -200;
};

// The integrated loudness of every sound of a pack (or of one family), as its
// file holds it (channels as recorded; a mono file counts once).
inline std::vector<SoundLoudness> packLoudness(const std::string& packPath, const std::string& onlyFamily = "") {
    std::vector<SoundLoudness> out;
    PackReader pack;
    if (!openPack(packPath, pack)) return out;
    PackEntry entry;
    while (nextEntry(pack, entry)) {
        std::vector<uint8_t> bytes;
        SoundLoudness sound{entry.name, familyOf(entry.name)};
        if (!onlyFamily.empty() && sound.family != onlyFamily) continue;
        if (unpackEntry(pack, entry, bytes) && decryptBlob(bytes, soundPackKey())) {
            if (const platform::SharedAudio audio = platform::decodeAudio(bytes.data(), bytes.size())) {
                std::vector<std::vector<float>> channels(size_t(audio->channels), std::vector<float>(audio->frames));
                for (size_t i = 0; i < audio->frames; ++i)
                    for (int c = 0; c < audio->channels; ++c)
                        channels[size_t(c)][i] = audio->samples[i * size_t(audio->channels) + size_t(c)] / 32768.0f;
                sound.lufs = audio::integratedLoudness(channels, audio->sampleRate);
            }
        }
        out.push_back(sound);
    }
    closePack(pack);
    return out;
}

}  // namespace tarvex::audibility

/*
 * Owns the shared records kept outside the race. clampSettings forces loaded settings into their
 * ranges, and applySoundSettings and applySpeechSettings then pass the results to the sound pool
 * and to speech. setGlobalStartValues resets career, settings, builder, clock and the race-side
 * records to their defaults. The music volume is registered with the menu layer once, during
 * static initialisation.
 */
#include "state/globals.h"

#include <algorithm>

#include "audio/sound_pool.h"
#include "core/numbers.h"
#include "core/random.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/speech.h"
#include "state/race_state.h"

namespace tarvex {

Career career;
Settings settings;
// The menu engine, a layer below, moves the music volume where it is kept.
const bool musicVolumeRegistered = (registerMusicVolume(settings.musicVolume), true);
BuilderState builder;
RaceClock raceClock;
bool trackToolsEnabled = TARVEX_TRACK_TOOLS;

namespace {

// A value below quietestGroupVolume means off; others are held in range. Example: -45 becomes
// groupVolumeOff, and -30 stays -30.
int32_t clampGroupVolume(int32_t db) {
    return db < quietestGroupVolume ? groupVolumeOff : clamp(db, quietestGroupVolume, groupVolumeLoudest);
}

// One bad key rejects the whole set: a key outside 1 to key::Count-1, a repeat of an earlier key,
// or a reserved key other than that action's own default (ExitPrompt may keep Escape).
bool keysUsable(const RaceKeys& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] <= 0 || keys[i] >= key::Count) return false;
        if (keyReservedInRace(keys[i]) && keys[i] != raceActions[i].defaultKey) return false;
        for (size_t j = 0; j < i; ++j) {
            if (keys[j] == keys[i]) return false;
        }
    }
    return true;
}

}  // namespace

void clampSettings() {
    if (settings.musicVolume != musicOff) {
        settings.musicVolume = clamp(settings.musicVolume, quietestMusic, loudestMusic);
    }
    settings.skipReadDialogs = clamp(settings.skipReadDialogs, 0, 1);
    for (int32_t* volume : {&settings.bikeVolume, &settings.trackVolume, &settings.ambienceVolume,
                            &settings.interfaceVolume}) {
        *volume = clampGroupVolume(*volume);
    }
    if (!keysUsable(settings.raceKeys)) settings.raceKeys = defaultRaceKeys();
    // A rate of 0 means the usual rate and is kept; any other value is held to 80..450, so 50
    // becomes 80.
    if (settings.speechRate != 0) settings.speechRate = clamp(settings.speechRate, slowestSpeechRate, fastestSpeechRate);
    settings.serverSpeechRate = clamp(settings.serverSpeechRate, -serverSpeechRateLimit, serverSpeechRateLimit);
    // Control bytes below 0x20 and 0x7f empty the voice name; bytes from 0x80 up pass.
    const auto printable = [](unsigned char c) { return c >= 0x20 && c != 0x7f; };
    if (settings.speechVoice.size() > longestVoiceName ||
        !std::all_of(settings.speechVoice.begin(), settings.speechVoice.end(), printable)) {
        settings.speechVoice.clear();
    }
}

void applySoundSettings() {
    setMusicVolume(settings.musicVolume);
    setGroupVolume(SoundGroup::Bike, settings.bikeVolume);
    setGroupVolume(SoundGroup::Track, settings.trackVolume);
    setGroupVolume(SoundGroup::Ambience, settings.ambienceVolume);
    setGroupVolume(SoundGroup::Interface, settings.interfaceVolume);
}

void applySpeechSettings() {
    platform::speechSetRates(settings.speechRate, settings.serverSpeechRate);
    platform::speechSetVoice(settings.speechVoice);
}

int raceKey(RaceAction action) { return settings.raceKeys[static_cast<size_t>(action)]; }

void setGlobalStartValues() {
    career = Career{};
    // Draws 1210..1750 and multiplies by ten, so the first balance is 12100..17500 in steps of 10.
    career.money = random(1210, 1750) * 10;
    settings = Settings{};
    builder = BuilderState{};
    raceClock = RaceClock{};
    raceClock.now = platform::clockMs();
    currentTrack = TrackState{};
    tour = Tour{};
    kept = KeptBetweenRaces{};
    // Runs last, after the race-side records are replaced; it also times the ramp series from the
    // clock.
    resetRace();
}

}  // namespace tarvex

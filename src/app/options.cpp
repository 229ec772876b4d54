/*
 * Runs the Options screen and the race keys screen. Options is one menu whose change callback,
 * changeOption, handles Left and Right. Each step rewrites a field of the shared settings, applies
 * it to sound or speech at once, and rewrites the item's label so the menu says the new value. The
 * settings file is written when Options returns, and when the keys screen is left by back or
 * Escape. raceKeysMenu handles one choice per call and returns a RaceKeys screen carrying what to
 * say next, so the screen loop reopens it until the player goes back.
 */
#include "app/options.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/settings.h"
#include "audio/sound_pool.h"
#include "platform/keys.h"
#include "platform/speech.h"
#include "platform/speech_time.h"
#include "state/globals.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/music_volume.h"
#include "ui/screens.h"
#include "ui/speech.h"

namespace tarvex {
namespace {

// The volume of a kind of sound moves in steps of 3 dB, from off to +6.
constexpr int32_t groupVolumeStep = 3;

// One row per sound-group volume. The member pointer lets a single loop read, step and label any
// of the four Settings fields, and the group tags the sample so it plays at that group's level.
struct GroupVolumeItem {
    const char* id;
    const char* name;
    SoundGroup group;
    int32_t Settings::*volume;
    const char* sample;  // played at the new level on every change
};
constexpr GroupVolumeItem groupVolumeItems[] = {
    {"bike", "bike volume", SoundGroup::Bike, &Settings::bikeVolume, "land1.flac"},
    {"track", "track volume", SoundGroup::Track, &Settings::trackVolume, "stoplt1.flac"},
    {"ambience", "ambience and wind volume", SoundGroup::Ambience, &Settings::ambienceVolume, "wind.flac"},
    {"interface", "interface volume", SoundGroup::Interface, &Settings::interfaceVolume, "menu1_move.flac"},
};

// Only positive levels get a sign: 6 gives "+6 dB", -9 gives "-9 dB" and 0 gives "0 dB".
std::string decibels(int32_t db) { return (db > 0 ? "+" : "") + std::to_string(db) + " dB"; }
std::string onOff(bool on) { return on ? "on" : "off"; }

std::string musicLabel() {
    // musicOff is a value of its own and is said as off rather than as a level.
    return "music volume, " + (settings.musicVolume == musicOff ? std::string("off") : decibels(settings.musicVolume));
}

std::string groupLabel(const GroupVolumeItem& item) {
    const int32_t db = settings.*item.volume;
    return std::string(item.name) + ", " + (db == groupVolumeOff ? "off" : decibels(db));
}

// The game's own voice speaks 20 words a minute faster or slower a step; the
// speech server's rate moves 10 steps of its scale.
constexpr int32_t speechRateStep = 20;
constexpr int32_t serverSpeechRateStep = 10;

// A stored rate of 0 stands for the game's default, gameSpeechRateWpm.
int32_t speechRateInUse() { return settings.speechRate != 0 ? settings.speechRate : platform::gameSpeechRateWpm; }

std::string speechRateLabel() { return "game voice rate, " + std::to_string(speechRateInUse()) + " words a minute"; }

std::string serverRateLabel() {
    const int32_t steps = settings.serverSpeechRate;
    // A stored 0 leaves the server at the user's own rate. Any other value is a signed step count,
    // so 20 gives "+20" and -10 stays "-10".
    return "speech server rate, " + (steps == 0 ? std::string("as you set it") : (steps > 0 ? "+" : "") + std::to_string(steps));
}

std::string voiceLabel() { return "game voice, " + (settings.speechVoice.empty() ? "default" : settings.speechVoice); }

// The next voice of the synthesiser's list either way, "" (its default)
// standing before the first.
std::string steppedVoice(const std::vector<std::string>& voices, int32_t step) {
    const auto at = std::find(voices.begin(), voices.end(), settings.speechVoice);
    const int32_t count = static_cast<int32_t>(voices.size());
    // A stored voice missing from the list counts as the default, index -1. With voices {a, b}:
    // from the default, step 1 gives a; from b, step 1 stays on b; from a, step -1 gives the
    // default "".
    const int32_t index = at == voices.end() ? -1 : static_cast<int32_t>(at - voices.begin());
    const int32_t next = std::clamp(index + step, -1, count - 1);
    return next < 0 ? "" : voices[static_cast<size_t>(next)];
}

// Speech settings change the voice the new value is said in.
bool changeSpeechOption(MenuItem& item, int32_t step) {
    if (item.id == "speechrate") {
        // Steps from the rate in use rather than a stored 0, then clamps to the slowest and
        // fastest rates.
        const int32_t rate = std::clamp(speechRateInUse() + step * speechRateStep, slowestSpeechRate, fastestSpeechRate);
        // Landing exactly on the default stores 0 again, so the setting goes on following
        // gameSpeechRateWpm.
        settings.speechRate = rate == platform::gameSpeechRateWpm ? 0 : rate;
        item.label = speechRateLabel();
    } else if (item.id == "serverrate") {
        settings.serverSpeechRate = std::clamp(settings.serverSpeechRate + step * serverSpeechRateStep,
                                               -serverSpeechRateLimit, serverSpeechRateLimit);
        item.label = serverRateLabel();
    } else if (item.id == "voice") {
        settings.speechVoice = steppedVoice(platform::speechVoices(), step);
        item.label = voiceLabel();
    } else {
        return false;
    }
    applySpeechSettings();
    return true;
}

std::string skipLabel() { return "skip stories already heard, " + onOff(settings.skipReadDialogs == 1); }
std::string extraLabel() { return "extra race announcements, " + onOff(settings.extraRaceAnnouncements); }

int32_t steppedGroupVolume(int32_t db, int32_t step) {
    // From off, a step up gives the quietest level and a step down stays off. Otherwise a step
    // moves 3 dB: with Q the quietest level, Q - 3 turns the group off, and a step past
    // groupVolumeLoudest stays at it.
    if (db == groupVolumeOff) return step > 0 ? quietestGroupVolume : groupVolumeOff;
    const int32_t next = db + step * groupVolumeStep;
    return next < quietestGroupVolume ? groupVolumeOff : std::min(next, groupVolumeLoudest);
}

// Handle of the sample played last, stopped before the next plays so quick presses do not pile
// samples on top of each other.
int32_t sample = 0;

void playSample(const GroupVolumeItem& item) {
    stopSound(interfacePool, sample);
    sample = playSound(interfacePool, item.sample, {.group = item.group});
}

// Every item but "keys" is a setting: a step changes it (or, at an end,
// only says it again).
bool changeOption(MenuItem& item, int32_t step) {
    if (item.id == "music") {
        // The music changes in two places: in settings, and on the menu music already playing
        // through menuState.musicSound, so the change is heard at once.
        setMusicVolume(settings.musicVolume + step);
        setSoundParams(interfacePool, menuState.musicSound, 0, static_cast<float>(settings.musicVolume), 100);
        item.label = musicLabel();
        return true;
    }
    for (const GroupVolumeItem& group : groupVolumeItems) {
        if (item.id != group.id) continue;
        settings.*group.volume = steppedGroupVolume(settings.*group.volume, step);
        // Settings are applied before the sample plays, so the sample is heard at the new level.
        applySoundSettings();
        playSample(group);
        item.label = groupLabel(group);
        return true;
    }
    if (changeSpeechOption(item, step)) return true;
    if (item.id == "skip") {
        settings.skipReadDialogs = settings.skipReadDialogs == 1 ? 0 : 1;
        item.label = skipLabel();
        return true;
    }
    if (item.id == "extra") {
        settings.extraRaceAnnouncements = !settings.extraRaceAnnouncements;
        item.label = extraLabel();
        return true;
    }
    return false;
}

std::string actionName(size_t action) { return raceActions[action].spokenName; }

std::string actionLabel(size_t action) {
    return actionName(action) + ", " + keyName(settings.raceKeys[action]);
}

// Waits for the next key press; its scan code.
int nextKeyPress() {
    // Polls until some key reports a hit, scanning codes upward from 1, so if two keys are hit in
    // one poll the lower code wins.
    for (;;) {
        pollEvents();
        for (int code = 1; code < key::Count; ++code) {
            if (keyHit(code) == 1) return code;
        }
    }
}

// A new key for an action: Escape keeps the old one, and a key the game
// keeps for itself or another action uses is refused. What happened, for
// the keys menu to say.
std::string chooseKey(size_t action) {
    const std::string name = actionName(action);
    const ScreenHelp help("Press the new key for " + name + ". Escape: keep " +
                          keyName(settings.raceKeys[action]) + ". " + repeatKeyHelp);
    speak("Press the new key for " + name + ".");
    const int code = nextKeyPress();
    // Escape is tested before any other check, so it can never become an action's key. A key
    // refused at any later check leaves every binding as it was, and nothing is written to the
    // file here.
    if (code == key::Escape) return name + " stays on " + keyName(settings.raceKeys[action]) + ".";
    const std::string keyText = keyName(code);
    if (keyText == "?") return "That key cannot be used.";
    if (keyReservedInRace(code)) return keyText + " is kept by the game.";
    for (size_t other = 0; other < settings.raceKeys.size(); ++other) {
        if (other != action && settings.raceKeys[other] == code) {
            return keyText + " is already used for " + actionName(other) + ".";
        }
    }
    settings.raceKeys[action] = code;
    return name + ", " + keyText + ".";
}

}  // namespace

Screen options() {
    resetMenu();
    addMenuItem("music", musicLabel(), "", 1);
    for (const GroupVolumeItem& group : groupVolumeItems) addMenuItem(group.id, groupLabel(group), "", 1);
    addMenuItem("skip", skipLabel(), "Before a race, tell a track's story only until you have heard it once.", 1);
    addMenuItem("extra", extraLabel(),
                "In a race, announcements beyond the first ones the game had, such as penalties and fines.", 1);
    addMenuItem("speechrate", speechRateLabel(), "The rate of the game's own voice, used when no speech server answers.", 1);
    // The voice item appears only when the synthesiser lists voices, so stepping never runs over
    // an empty list.
    if (!platform::speechVoices().empty()) addMenuItem("voice", voiceLabel(), "The voice the game's own speech uses.", 1);
    addMenuItem("serverrate", serverRateLabel(),
                "The rate of the speech server the game speaks through, faster or slower than you set it up.", 1);
    addMenuItem("keys", "race keys", "Choose the key of each action in a race.", 1);
    const std::string choice = runMenu("Options. Left and Right change a setting.",
                                       {.moveSound = "menu1_move.flac",
                                        .openSound = "menu1_open.flac",
                                        .enterSound = "menu1_close.flac",
                                        .music = "menumusic.flac",
                                        .repeatInterval = 130,
                                        .change = changeOption});
    // Written whatever the choice, Escape included, so every change made with Left and Right is
    // kept.
    writeSettings();
    if (choice == "keys") return Screen{ScreenKind::RaceKeys};
    return Screen{ScreenKind::MainMenu};
}

// A non-empty said replaces the opening prompt, so the outcome of the last key choice or restore
// is what the screen says as it opens again.
Screen raceKeysMenu(const std::string& said) {
    resetMenu();
    for (size_t action = 0; action < raceActions.size(); ++action) {
        addMenuItem(raceActions[action].settingKey, actionLabel(action), "", 1);
    }
    addMenuItem("restore", "restore default keys", "", 1);
    addMenuItem("back", "back to the options", "", 1);
    const std::string choice = runMenu(said.empty() ? "Race keys. Choose an action, then press its new key." : said,
                                       {.moveSound = "menu3_move.flac",
                                        .enterSound = "menu3_enter.flac",
                                        .repeatInterval = 130,
                                        .help = "Return on an action: press its new key next."});
    // An empty choice leaves the screen the same way back does, and only this way out writes the
    // file. Restored or newly chosen keys stay in memory until then.
    if (choice.empty() || choice == "back") {
        writeSettings();
        return Screen{ScreenKind::Options};
    }
    if (choice == "restore") {
        settings.raceKeys = defaultRaceKeys();
        return Screen{ScreenKind::RaceKeys, "The default keys are back."};
    }
    for (size_t action = 0; action < raceActions.size(); ++action) {
        // Item ids are the actions' setting keys, so a choice is matched back to its action by
        // that key.
        if (choice == raceActions[action].settingKey) return Screen{ScreenKind::RaceKeys, chooseKey(action)};
    }
    return Screen{ScreenKind::RaceKeys};
}

}  // namespace tarvex

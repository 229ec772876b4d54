#pragma once
#include <cstdint>
#include <string>

#include "state/race_keys.h"
#include "ui/music_volume.h"

namespace tarvex {

// Shared state outside the race, one record per owner. Each record's default
// member values are its start values; setGlobalStartValues puts every record
// back to them (and draws the first balance).

// The player's career. Writers: start-up (the first balance, drawn at random),
// the save file (a loaded career), the shop (purchases), the race end
// (rewards) and bike physics (the fine for running a red light).
struct Career {
    int32_t money = 0;  // the player's balance in Tarvs
};
extern Career career;

// What the player chose, kept in the settings file. Writers: the settings
// reader and start-up (which clamps it), the Options, and the Page keys in
// menus with music and in a race (the music volume, through the menu
// engine's registration).
struct Settings {
    int32_t musicVolume = defaultMusicVolume;  // dB, musicOff or quietestMusic … loudestMusic (ui/music_volume.h)
    int32_t skipReadDialogs = 0;               // tell each story only until heard once
    // dB added to every sound of a kind: groupVolumeOff (silent), or
    // quietestGroupVolume … groupVolumeLoudest; 0 leaves it as the game sets it.
    int32_t bikeVolume = 0;
    int32_t trackVolume = 0;
    int32_t ambienceVolume = 0;
    int32_t interfaceVolume = 0;
    // What the game says beyond its classic texts: race announcements, the
    // where-you-are key, item stats and purchase confirmations in the shop,
    // the learn-the-sounds screen's place and its second list. Off, the game
    // speaks only its classic texts.
    bool extraRaceAnnouncements = true;
    // The game's own voice: words a minute (0: its usual rate) and its name
    // ("": the synthesiser's default); and steps added to the speech
    // server's rate the player set up (0: left untouched).
    int32_t speechRate = 0;
    std::string speechVoice;
    int32_t serverSpeechRate = 0;
    RaceKeys raceKeys = defaultRaceKeys();

    bool operator==(const Settings&) const = default;
};
extern Settings settings;
constexpr int32_t quietestGroupVolume = -30;
constexpr int32_t slowestSpeechRate = 80, fastestSpeechRate = 450;  // words a minute
constexpr int32_t serverSpeechRateLimit = 100;                      // either way on the server's scale
constexpr size_t longestVoiceName = 80;

// Puts every setting into its range (start-up, after reading the file):
// numbers are clamped, a volume below the quietest is off, and a set of race
// keys that gives one key two actions, or a key the race keeps, is the
// default set.
void clampSettings();
// Hands the volumes to the sound pool (start-up, and the Options).
void applySoundSettings();
// Hands the voice and the rates to speech (start-up, and the Options).
void applySpeechSettings();

// The key the player chose for a race action.
int raceKey(RaceAction action);

// Whether a track is raced, edited in the builder, or play-tested from it.
enum class EditMode : int32_t { Racing = 0, Builder = 1, PlayTest = 2 };

// The track builder's session. Writers: the builder, the race keys (F5
// switches between building and play-testing) and the race's exit prompt
// (back to racing).
struct BuilderState {
    EditMode editMode = EditMode::Racing;
    std::string text;         // the track file being built
    std::string musicName;    // the music file the built track names
    std::string travelPoint;  // where the builder's cursor travels to
};
extern BuilderState builder;

// The race loop's clock: the stamp of this pass and the stamps of the timed
// checks, carried from race to race. Writers: start-up (now), the race loop
// (now, radar, reward, load), jumps (tilt, series start, boost tick).
struct RaceClock {
    int32_t now = 0;          // clock ms of this pass of the race loop
    int32_t radarStamp = 0;   // last weapon-radar check
    int32_t rewardStamp = 0;  // last step of the reward countdown
    int32_t loadStamp = 0;    // last step of the engine load layer
    int32_t tiltStamp = 0;    // last tilt step in the air
    int32_t seriesStart = 0;  // when the current ramp series began
    int32_t boostTickTime = 0;  // last tick of a running power trip's boost
};
extern RaceClock raceClock;

constexpr bool ignoreSaves = TARVEX_IGNORE_SAVES;       // build switch: never read or write the save
// The track builder and packer in the main menu. Off in the shipped game; the
// build option only sets what the program starts with. Writers: the game's and
// the simulator's --track-tools option.
extern bool trackToolsEnabled;

constexpr int buildNumber = 4;
constexpr const char* firstTrackName = "Copperhead Training Fields.mpp";

// Puts every shared record back to its start values (the balance drawn at
// random, the clock read) and resets the race.
void setGlobalStartValues();

}  // namespace tarvex

/*
 * Holds the race-action table, with each action's settings-file name, spoken name and default scan
 * code, in RaceAction order. The default key set is built from that table. keyReservedInRace names
 * the keys no action may take. clampSettings in the globals uses both to reject an unusable key
 * set.
 */
#include "state/race_keys.h"

#include "platform/keys.h"

namespace tarvex {

// Entries must stay in RaceAction order, because defaultRaceKeys and keysUsable both index this
// table by action number.
const std::array<RaceActionInfo, raceActionCount> raceActions = {{
    {"FullThrottle", "full throttle", key::X},
    {"GentleThrottle", "gentle throttle", key::Z},
    {"Brake", "brake", key::Space},
    {"LeanBack", "lean back", key::Left},
    {"LeanForward", "lean forward", key::Right},
    {"SpeedReport", "say the speed", key::S},
    {"PositionReport", "say the position", key::C},
    {"TemperatureReport", "say the temperature and tilt", key::T},
    {"ScoreReport", "say the score and time", key::E},
    {"WhereYouAreReport", "say where you are", key::D},
    {"Fire", "fire", key::V},
    {"WeaponSlot1", "weapon slot 1", key::D1},
    {"WeaponSlot2", "weapon slot 2", key::D2},
    {"WeaponSlot3", "weapon slot 3", key::D3},
    {"WeaponSlot4", "weapon slot 4", key::D4},
    {"WeaponSlot5", "weapon slot 5", key::D5},
    {"WeaponSlot6", "weapon slot 6", key::D6},
    {"WeaponSlot7", "weapon slot 7", key::D7},
    {"WeaponSlot8", "weapon slot 8", key::D8},
    {"WeaponSlot9", "weapon slot 9", key::D9},
    {"WeaponSlot10", "weapon slot 10", key::D0},
    {"ExitPrompt", "the exit prompt", key::Escape},
    {"MusicQuieter", "music quieter", key::PageDown},
    {"MusicLouder", "music louder", key::PageUp},
}};

RaceKeys defaultRaceKeys() {
    RaceKeys keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = raceActions[i].defaultKey;
    return keys;
}

// Escape is reserved and is also the exit prompt's default; keysUsable lets only that action keep
// it.
bool keyReservedInRace(int code) {
    // F1 help, F2 repeat; F3, F5 and P belong to the builder.
    return code == key::F1 || code == key::F2 || code == key::F3 || code == key::F5 || code == key::P ||
           code == key::Escape;
}

}  // namespace tarvex

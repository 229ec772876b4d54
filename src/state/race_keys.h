#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvex {

// The race's actions the player may put on keys of their own. Keys are scan
// codes (platform/keys.h): a physical position, whatever the layout.
enum class RaceAction : int32_t {
    FullThrottle,
    GentleThrottle,
    Brake,
    LeanBack,
    LeanForward,
    SpeedReport,
    PositionReport,
    TemperatureReport,
    ScoreReport,
    WhereYouAreReport,  // with the extra race announcements
    Fire,
    WeaponSlot1,  // … WeaponSlot1 + 9: the slots 1 to 10
    ExitPrompt = WeaponSlot1 + 10,
    MusicQuieter,
    MusicLouder,
};
constexpr int32_t raceActionCount = static_cast<int32_t>(RaceAction::MusicLouder) + 1;

struct RaceActionInfo {
    const char* settingKey;  // in the settings file, after "Key"
    const char* spokenName;  // how the Options and the help say it
    int defaultKey;
};
// Indexed by RaceAction.
extern const std::array<RaceActionInfo, raceActionCount> raceActions;

using RaceKeys = std::array<int32_t, raceActionCount>;
RaceKeys defaultRaceKeys();

constexpr RaceAction weaponSlotAction(int32_t slot) {  // slot 0 … 9
    return static_cast<RaceAction>(static_cast<int32_t>(RaceAction::WeaponSlot1) + slot);
}

// Keys a race, the builder or help hold for themselves; no action may take
// them (Escape also cancels the choice of a new key).
bool keyReservedInRace(int code);

}  // namespace tarvex

#pragma once
#include <cstdint>

namespace tarvex {

// The player's music volume: dB added to every piece of music the game plays
// (0 leaves it as recorded), one step per dB from quietestMusic to
// loudestMusic, or musicOff (the Options' step below the quietest; the Page
// keys come back from it but never go there). The player's settings own the
// value (settings.musicVolume in state/globals.h); they register it here, so
// the menu engine below them reads and moves the same number.
constexpr int32_t quietestMusic = -10;
constexpr int32_t loudestMusic = 0;
constexpr int32_t musicOff = quietestMusic - 1;
constexpr int32_t defaultMusicVolume = -6;

// The value where its owner keeps it (until one registers, a value of the
// menu engine's own).
int32_t& musicVolume();
void registerMusicVolume(int32_t& volume);

// Sets the volume (clamped to musicOff … loudestMusic) and silences every
// piece of music when it is off, or lets it sound again.
void setMusicVolume(int32_t volume);

// The Page keys' rule, in menus with music and in a race (there on the keys
// the player chose): the quieter key held lowers the volume one step, else
// the louder key raises it, within the range. True when the volume moved.
bool musicVolumeKeyStep(int quieterKey, int louderKey);

}  // namespace tarvex

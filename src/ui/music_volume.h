#pragma once
#include <cstdint>

namespace tarvex {

// The player's music volume: dB added to every piece of music the game plays
// (0 leaves it as recorded), one step per dB from quietestMusic to
// loudestMusic. The player's settings own the value (settings.musicVolume in
// state/globals.h); they register it here, so the menu engine below them
// reads and moves the same number.
constexpr int32_t quietestMusic = -10;
constexpr int32_t loudestMusic = 0;
constexpr int32_t defaultMusicVolume = -6;

// The value where its owner keeps it (until one registers, a value of the
// menu engine's own).
int32_t& musicVolume();
void registerMusicVolume(int32_t& volume);

// The Page keys' rule, in menus with music and in a race: Page Down held
// lowers the volume one step, else Page Up held raises it, within the range.
// True when the volume moved.
bool musicVolumeKeyStep();

}  // namespace tarvex

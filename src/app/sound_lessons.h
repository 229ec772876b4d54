#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace tarvex {

// One sound the learn-the-sounds screen plays and explains. The dialog plays
// the item's own id unless the sound has recorded variants, one of which is
// drawn per dialog.
struct LearnedSound {
    const char* label;
    const char* id;
    const char* variantStem;  // "" = the id itself; else stem + 1..variants + ".flac"
    int32_t variants;
    int32_t volume;  // dB
    int32_t loops;
    const char* explanation;
};

// The screen's first list: the race's most important sounds.
std::span<const LearnedSound> firstSoundList();
// The second list, "more sounds": every other sound a race can play.
std::span<const LearnedSound> moreSoundList();

// The sound a lesson's dialog plays: its id, or one of its variants.
std::string lessonSound(const LearnedSound& sound);

}  // namespace tarvex

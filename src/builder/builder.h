#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

namespace tarvex {

struct Screen;

// The main menu's "create a track": asks for a name and a length, then rides
// the empty track in builder mode, from the default attributes. A player
// without a bike of their own builds on the catalogue's first bike.
Screen createTrack();

// A track's file is maps/NAME.mpp.
inline const std::string trackExtension = ".mpp";

// The reward of a new track, in Tarvs.
constexpr int32_t defaultReward = 1000;

// Why a typed track name (without .mpp) cannot be saved, packed, loaded and
// raced as that same track ("" when it can): it must stay one file inside
// the maps folder, with room for the temporary name of its save, in letters
// the track file holds, its first word no command of the track file, and
// nothing the career's save would read otherwise.
std::string trackNameProblem(const std::string& name);
// The name without a trailing .mpp (any case) that the author typed.
std::string withoutTrackExtension(const std::string& name);
// Why a text cannot be written into a line of the track file and read back
// the same ("" when it can): a letter outside the code page, or a word the
// reader would take for a random number.
std::string trackTextProblem(const std::string& text);

// The build menu, opened with P while building. True when the player chose to
// leave the race loop for the main menu (after a save).
bool buildMenu();

// Hands the build menu to the race loop's builder-mode keys.
void registerBuilder();

// The track file as a save would write it (UTF-8): the lines placed so far,
// then reward, travel point and music, then the elements kept only in the
// tables.
std::string trackFileText();

// Writes maps/NAME.mpp in Windows-1252, making the maps folder when it is
// missing. A track file of that name (in any case) already there is replaced
// only when the author says yes; otherwise the author may give another name.
// On success builderText holds what was written, the builder is left and the
// track cleared; otherwise (a refusal, or the reason read out) everything
// stays as it was, so the author can go on and try again.
bool saveTrack();

// The forms of the build menu. kind is the build menu's identifier.
void elementForm(const std::string& kind);
void stopLightOrSeriesForm(const std::string& kind);
// Opens with the track's reward, music and travel point; a new music pair
// replaces the one playing only when both of its loops start.
void attributesForm();
// The sound picker over every sound of the sound pack; "" on Escape.
std::string pickSound();

// A row of barriers from x1 (see the build menu's "Barrier group") and a row
// of small ramps from x (the "ramp series", amount kept to 1..15).
void placeBarrierGroup(int32_t x1, int32_t x2, int32_t weakest, int32_t strongest);
void placeRampSeries(int32_t x, int32_t amount);

// The values in decimal, each after a single space, as track file lines hold them.
std::string numberFields(std::initializer_list<int32_t> values);

}  // namespace tarvex

#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

namespace tarvex {

struct Screen;

// The main menu's "create a track": asks for a name and a length, then rides
// the empty track in builder mode.
Screen createTrack();

// Why a typed track name cannot become the file maps/NAME.mpp ("" when it
// can): the name must stay a single file inside the maps folder.
std::string trackNameProblem(const std::string& name);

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
// missing. On success builderText holds what was written, the builder is left
// and the track cleared; otherwise the reason is read out and everything
// stays as it was, so the author can try again.
bool saveTrack();

// The forms of the build menu. kind is the build menu's identifier.
void elementForm(const std::string& kind);
void stopLightOrSeriesForm(const std::string& kind);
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

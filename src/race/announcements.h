#pragma once
#include <cstdint>
#include <string>

namespace tarvex {

// What a race says beyond its classic reports, while the extra race
// announcements setting is on: the engine cutting out from heat and coming
// back, a stop-light penalty as it is taken, the rider back on the bike, a
// cue 50 squares before the finish, and the fines after the race. A text
// waits its turn: none starts while the last text (one the player asked for)
// or the engineer's call is still being said.

// Penalties the bike takes as it passes a stop light.
enum class Penalty { OrangeLight, RedLight };

// At race set-up: nothing waiting, nothing cued.
void resetAnnouncements();

// Tells of a penalty just taken.
void announcePenalty(Penalty penalty);

// Once a pass, after the keys: notices the engine's lock-out and the
// rider's remount, cues the finish, and says the next waiting text when
// nothing else is being said.
void updateAnnouncements();

// The D key: "square 247 of 400, 62 percent" (the rider's square while
// crashed).
std::string whereYouAreReport();

// After the result: the red-light fines of the race, "" when none were
// taken (or the setting is off).
std::string finesNote(int32_t redLights);

constexpr int32_t finishCueSquares = 50;  // the finish cue sounds this many squares before the end

}  // namespace tarvex

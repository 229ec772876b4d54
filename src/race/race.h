#pragma once
#include <string>

namespace tarvex {

struct Screen;

// Prepares a race on the track file given (with ".mpp"); "c" or "" loads no
// track (the builder's empty track). Returns the race loop, or the main menu
// when the track was refused.
Screen setUpRace(const std::string& trackFile);

// Runs passes until the race is over; then the race end. Returns the main
// menu when the player left through the exit prompt or the builder saved.
Screen raceLoop();

// Speaks the result, records it, pays the reward; the next race or the main menu.
Screen endRace();

}  // namespace tarvex

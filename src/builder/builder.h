#pragma once

namespace tarvex {

struct Screen;

// The main menu's "create a track": asks for a name and a length, then rides
// the empty track in builder mode.
Screen createTrack();

}  // namespace tarvex

#pragma once
// What the files of the SDL platform share among themselves; game code never
// includes this.
#include <SDL.h>

#include <string>

#include "platform/window.h"

namespace tarvex::platform::sdl {

// The game window, or nullptr before openWindow or after releaseDevices.
SDL_Window* gameWindow();

// Feeds one SDL event to the window's bookkeeping (focus, keyboard, close)
// and tells what it amounts to. Dialogs pass their events with countPress
// false: the keys they take are hidden from the game until released.
WindowEvent handleEvent(const SDL_Event& event, bool countPress = true);

// A close request that arrived while a dialog was open; the next waitEvent
// reports it.
void keepCloseRequest();

// The DirectInput scan code of an SDL scancode, -1 for a key the game does
// not know.
int directInputCode(SDL_Scancode scancode);

// Hands speech the synthesiser has finished to the sound device. Called on
// the main thread at every event wait.
void deliverSynthesizedSpeech();

// Moves the sound output to a larger period after repeated underruns; the
// audio thread only flags them, as a device cannot be reopened from its own
// callback. Called on the main thread at every event wait.
void keepSoundFlowing();

// Speaks text at once, interrupting speech; dialogs use it for their own words.
void sayNow(const std::string& text);

// Stops speech before the process ends.
void shutDownSpeech();

}  // namespace tarvex::platform::sdl

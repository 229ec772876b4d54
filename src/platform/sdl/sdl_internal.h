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

// Closes the sound output and SDL's audio; false, touching nothing, when an
// output's open is still stuck inside SDL (then SDL_Quit must not run either).
bool releaseAudio();

// Speaks text at once, interrupting speech; dialogs use it for their own words.
void sayNow(const std::string& text);

// Stops speech before the process ends.
void shutDownSpeech();

// False, after a line on standard error naming the variables looked for, when
// there is no desktop session to open the window on.
bool desktopSessionPresent();

// The video driver SDL opened is a desktop's (X11 or Wayland), or the one the
// player named in SDL_VIDEODRIVER: not a console or off-screen fallback that
// would leave the game running unseen and unheard. False after a line on
// standard error.
bool onDesktopDriver();

// Says on standard error that the display named by DISPLAY or WAYLAND_DISPLAY
// could not be opened, and why.
void reportDisplayUnusable(const char* why);

// Catches SIGTERM, SIGINT and SIGHUP, and a lost X11 display connection.
// Called once the window exists.
void watchSessionEnd();

// A SIGTERM, SIGINT or SIGHUP arrived since the last call; the game is to end
// as on the window's close request.
bool takeEndSignal();

// The connection to the display is gone: nothing may call into the video
// layer any more.
bool displayLost();

}  // namespace tarvex::platform::sdl

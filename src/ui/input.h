#pragma once
#include <cstdint>

#include "platform/window.h"

namespace tarvex {

// The keyboard as read by the last event pass, by scan code.
extern platform::KeyboardState keyState;
bool keyDown(int code);

// 1 exactly once per physical press. One latch per key code, shared by every
// caller, so a press consumed anywhere is not seen again until released.
int32_t keyHit(int code);
void clearKeyLatches();
// Every key down now counts as already seen: keyHit reports none of them
// until it has been released (a key that closed a screen stays there).
void latchHeldKeys();

// What the game does when the player closes the window; start-up registers
// it. Without one, a close request is only returned. Gives back the handler
// it replaces.
using CloseHandler = void (*)();
CloseHandler setCloseHandler(CloseHandler handler);

// One pass of event handling, run at the top of every polling loop: waits at
// most 5 ms for a window event, reads the keyboard while the window is in
// front, and hands the window's close request to the close handler.
platform::WindowEvent pollEvents();

// Runs event passes until ms milliseconds have passed.
void wait(int32_t ms);

}  // namespace tarvex

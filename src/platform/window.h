#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/keys.h"

namespace tarvex::platform {

using KeyboardState = std::array<uint8_t, key::Count>;  // 1 = down

enum class WindowEvent { None, CloseRequest, Other };

// Opens the game's one window (no frame, raised and given keyboard focus).
// Returns false when there is no display; the caller says so and ends.
bool openWindow(const std::string& title, int width, int height);

// The window has input focus. Speech and keys are acted on only then.
bool windowInForeground();

// Waits at most timeoutMs for one window event and reports it. The desktop's
// other ways to end a program (SIGTERM, SIGINT, SIGHUP) are reported as the
// window's close request.
WindowEvent waitEvent(int timeoutMs);

// The whole keyboard state as of the last event wait, by scan code.
void readKeyboard(KeyboardState& down);

// Typed text, for the game's own forms: between startTextInput and
// stopTextInput the characters the player types (UTF-8, as the keyboard layout
// makes them) are kept, and takeTypedText hands over what came since it was
// last asked.
void startTextInput();
void stopTextInput();
std::string takeTypedText();

// Registers how the game ends when the display connection is lost for good.
// No close request can be reported then (the window and its events are gone),
// so the platform calls the handler at once, from wherever the loss was found;
// it must end the process without asking the window for anything. Until a
// handler is registered, a lost display ends the process with code 1.
void onDisplayLost(void (*handler)());

// Releases the keyboard, sound and window, in that order.
void releaseDevices();

// Ends the process with the given exit code (after releaseDevices).
[[noreturn]] void endProcess(int code);

}  // namespace tarvex::platform

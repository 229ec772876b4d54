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

// Waits at most timeoutMs for one window event and reports it.
WindowEvent waitEvent(int timeoutMs);

// The whole keyboard state as of the last event wait, by scan code.
void readKeyboard(KeyboardState& down);

// Releases the keyboard, sound and window, in that order.
void releaseDevices();

// Ends the process with the given exit code (after releaseDevices).
[[noreturn]] void endProcess(int code);

}  // namespace tarvex::platform

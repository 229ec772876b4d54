/*
 * Reads the keyboard once per event pass into keyState and turns held keys into single presses
 * through one latch per code; pollEvents also runs the help keys and the close handler.
 */
#include "ui/input.h"

#include "platform/clock.h"
#include "ui/help.h"

namespace tarvex {

platform::KeyboardState keyState{};

namespace {
constexpr int latchCount = 4097;
uint8_t keyLatches[latchCount] = {};
CloseHandler closeHandler = nullptr;
}  // namespace

bool keyDown(int code) { return code >= 0 && code < key::Count && keyState[code] != 0; }

// A latch is set by the first call that sees the key down and cleared only by a call that sees it
// up, so a press goes unreported if no call ran while the key was released.
int32_t keyHit(int code) {
    if (code < 0 || code >= latchCount) return 0;
    if (!keyDown(code)) {
        keyLatches[code] = 0;
        return 0;
    }
    if (keyLatches[code] == 0) {
        keyLatches[code] = 1;
        return 1;
    }
    return 0;
}

void clearKeyLatches() {
    for (auto& latch : keyLatches) latch = 0;
}

void latchHeldKeys() {
    for (int code = 0; code < key::Count && code < latchCount; ++code) {
        if (keyState[code] != 0) keyLatches[code] = 1;
    }
}

CloseHandler setCloseHandler(CloseHandler handler) {
    const CloseHandler replaced = closeHandler;
    closeHandler = handler;
    return replaced;
}

platform::WindowEvent pollEvents() {
    const platform::WindowEvent event = platform::waitEvent(5);
    // In the background keyState keeps its last reading, so held keys stay down.
    if (platform::windowInForeground()) platform::readKeyboard(keyState);
    helpKeys();
    if (event == platform::WindowEvent::CloseRequest && closeHandler != nullptr) closeHandler();
    return event;
}

void wait(int32_t ms) {
    // Stamps are compared by unsigned subtraction, so a wait across the
    // counter's wrap still ends on time.
    const uint32_t start = static_cast<uint32_t>(platform::clockMs());
    while (static_cast<int32_t>(static_cast<uint32_t>(platform::clockMs()) - start) < ms) pollEvents();
}

}  // namespace tarvex

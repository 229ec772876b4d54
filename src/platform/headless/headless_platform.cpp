// The headless platform: every service of src/platform/*.h on a virtual clock,
// driven by a script and recording what the game does.
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"
#include "platform/keys.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace tarvex::platform {

using namespace tarvex::headless;
using namespace tarvex::headless::internal;

int32_t clockMs() { return headless::clock(); }

bool openWindow(const std::string&, int, int) {
    // Opening the window gives it the focus, as the real platform does.
    return true;
}

bool windowInForeground() { return state().focused; }

WindowEvent waitEvent(int timeoutMs) { return pass(timeoutMs); }

void readKeyboard(KeyboardState& down) { down = state().keys; }

// The script's "type" lines reach a form as they run; text typed before the
// form opened waits for it, as it would in a keyboard buffer.
void startTextInput() {}
void stopTextInput() {}

std::string takeTypedText() {
    std::string text;
    text.swap(state().typed);
    return text;
}

// The virtual window never loses its display.
void onDisplayLost(void (*)()) {}

void releaseDevices() {}

void endProcess(int code) { finish(code, nullptr); }

namespace {

// Runs scripted passes until Return or Escape is pressed or the window is
// asked to close (the request stays pending for the game).
void modalUntilConfirm() {
    State& s = state();
    bool wasReturn = s.keys[key::Return] != 0, wasEscape = s.keys[key::Escape] != 0;
    for (;;) {
        const WindowEvent event = pass(5);
        if (event == WindowEvent::CloseRequest) {
            s.closePending = true;
            return;
        }
        const bool isReturn = s.keys[key::Return] != 0, isEscape = s.keys[key::Escape] != 0;
        if ((isReturn && !wasReturn) || (isEscape && !wasEscape)) return;
        wasReturn = isReturn;
        wasEscape = isEscape;
    }
}

}  // namespace

void messageBox(const std::string& title, const std::string& text, MessageIcon icon) {
    Event event = makeEvent("msgbox");
    event.fields.emplace_back("title", title);
    event.fields.emplace_back("text", text);
    event.fields.emplace_back("icon", icon == MessageIcon::Error ? "error" : "information");
    recordEvent(std::move(event));
    modalUntilConfirm();
}

void setClipboardText(const std::string& text) {
    Event event = makeEvent("clipboard");
    event.fields.emplace_back("text", text);
    recordEvent(std::move(event));
}

void beep(int hz, int ms) {
    Event event = makeEvent("beep");
    event.fields.emplace_back("hz", std::to_string(hz));
    event.fields.emplace_back("ms", std::to_string(ms));
    event.numericFields = {"hz", "ms"};
    recordEvent(std::move(event));
}

bool startProgram(const std::string& path) {
    Event event = makeEvent("exec");
    event.fields.emplace_back("program", path);
    recordEvent(std::move(event));
    return true;
}

std::string ownExecutablePath() { return "tarvex"; }

void traceSound(int pool, const std::string& name, int id, bool loop) {
    Event event = makeEvent("sound");
    event.fields.emplace_back("pool", std::to_string(pool));
    event.fields.emplace_back("name", name);
    event.fields.emplace_back("id", std::to_string(id));
    event.fields.emplace_back("loop", loop ? "true" : "false");
    event.numericFields = {"pool", "id", "loop"};
    recordEvent(std::move(event));
}

void traceForm(const std::string& title, const FormTrace& controls) {
    Event event = makeEvent("form");
    event.fields.emplace_back("title", title);
    for (const auto& control : controls) event.fields.push_back(control);
    recordEvent(std::move(event));
}

}  // namespace tarvex::platform

// Placeholder until the SDL platform lands: no window can be opened.
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/speech.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace tarvex::platform {

int32_t clockMs() { return 0; }
bool openWindow(const std::string&, int, int) { return false; }
bool windowInForeground() { return false; }
// Returns None at once, ignoring the timeout, so a loop that waits on it never sees a close
// request.
WindowEvent waitEvent(int) { return WindowEvent::None; }
// Every key reads as up, because fill sets each entry of the state to zero.
void readKeyboard(KeyboardState& down) { down.fill(0); }
void releaseDevices() {}
// std::exit runs static destructors and flushes open streams before the process ends with the
// given code.
void endProcess(int code) { std::exit(code); }
void speechLoad() {}
void speechAllowSynthesizer(bool) {}
void speechSilence() {}
void speechOutput(const std::string&, bool) {}
// The box is only written to standard error: nothing is shown or spoken, and the call returns at
// once.
void messageBox(const std::string& title, const std::string& text, MessageIcon) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}
// Gives an empty string whatever prompt or starting text is passed.
std::string textInput(const std::string&, const std::string&, const std::string&) { return ""; }
void setClipboardText(const std::string&) {}
bool startProgram(const std::string&) { return false; }
std::string ownExecutablePath() { return ""; }
void traceSound(int, const std::string&, int, bool) {}

}  // namespace tarvex::platform

// The system's message box, made for a player who does not see the screen:
// modal inside the game window, every word spoken, Return or Escape to close
// it. The box is also written to standard error.
#include <cstdio>

#include "platform/dialogs.h"
#include "platform/sdl/sdl_internal.h"

namespace tarvex::platform {
namespace {

bool focused() {
    SDL_Window* window = sdl::gameWindow();
    return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// Says text when the window is in front; a dialog repeats its words when the
// window comes back to the front, so the player learns what is waiting.
void sayIfFocused(const std::string& text) {
    if (focused()) sdl::sayNow(text);
}

bool isFocusGain(const SDL_Event& event) {
    return event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
}

// Runs the dialog's own event loop until Return or Escape, or the close request.
void runDialog(const std::string& words) {
    if (sdl::gameWindow() == nullptr || sdl::displayLost()) return;
    sayIfFocused(words);
    for (;;) {
        sdl::deliverSynthesizedSpeech();
        // A signal to end is the close request; the game's next event pass
        // acts on it.
        if (sdl::takeEndSignal()) {
            sdl::keepCloseRequest();
            return;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 20) == 0) continue;
        if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
            const SDL_Scancode scancode = event.key.keysym.scancode;
            sdl::handleEvent(event, false);
            if (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER ||
                scancode == SDL_SCANCODE_ESCAPE) {
                return;
            }
        }
        if (sdl::handleEvent(event, false) == WindowEvent::CloseRequest) {
            sdl::keepCloseRequest();
            return;
        }
        if (isFocusGain(event)) sayIfFocused(words);
    }
}

}  // namespace

void messageBox(const std::string& title, const std::string& text, MessageIcon) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    runDialog(title + ". " + text);
}

}  // namespace tarvex::platform

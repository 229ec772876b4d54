// The system dialogs, made for a player who does not see the screen: modal
// inside the game window, every word spoken, Return to confirm and Escape to
// cancel. The box is also written to standard error.
#include <cstdio>

#include "platform/dialogs.h"
#include "platform/sdl/sdl_internal.h"

namespace tarvex::platform {
namespace {

enum class DialogEnd { Confirmed, Cancelled, Closed };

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

std::string lastCharacter(const std::string& text) {
    size_t start = text.size();
    while (start > 0) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
    }
    return text.substr(start);
}

std::string spokenCharacter(const std::string& character) { return character == " " ? "space" : character; }

// Runs the dialog's own event loop. onEvent sees every event first and
// returns true when it used it.
template <typename OnEvent>
DialogEnd runDialog(const std::string& words, OnEvent onEvent) {
    if (sdl::gameWindow() == nullptr || sdl::displayLost()) return DialogEnd::Cancelled;
    sayIfFocused(words);
    for (;;) {
        sdl::deliverSynthesizedSpeech();
        // A signal to end is the close request; the game's next event pass
        // acts on it.
        if (sdl::takeEndSignal()) {
            sdl::keepCloseRequest();
            return DialogEnd::Closed;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 20) == 0) continue;
        if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
            const SDL_Scancode scancode = event.key.keysym.scancode;
            sdl::handleEvent(event, false);
            if (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) return DialogEnd::Confirmed;
            if (scancode == SDL_SCANCODE_ESCAPE) return DialogEnd::Cancelled;
        }
        if (onEvent(event)) continue;
        if (sdl::handleEvent(event, false) == WindowEvent::CloseRequest) {
            sdl::keepCloseRequest();
            return DialogEnd::Closed;
        }
        if (isFocusGain(event)) sayIfFocused(words);
    }
}

}  // namespace

void messageBox(const std::string& title, const std::string& text, MessageIcon) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    runDialog(title + ". " + text, [](const SDL_Event&) { return false; });
}

std::string textInput(const std::string& title, const std::string& prompt, const std::string& defaultText) {
    std::string field = defaultText;
    const std::string words = title + ". " + prompt + (field.empty() ? "" : ". " + field);
    SDL_StartTextInput();
    const DialogEnd end = runDialog(words, [&](const SDL_Event& event) {
        if (event.type == SDL_TEXTINPUT) {
            const std::string typed = event.text.text;
            field += typed;
            sayIfFocused(spokenCharacter(typed));
            return true;
        }
        if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) {
            sdl::handleEvent(event, false);
            if (field.empty()) {
                sayIfFocused("blank");
            } else {
                const std::string removed = lastCharacter(field);
                field.erase(field.size() - removed.size());
                sayIfFocused(spokenCharacter(removed));
            }
            return true;
        }
        if (isFocusGain(event)) {
            sdl::handleEvent(event, false);
            sayIfFocused(words + (field.empty() ? "" : ". " + field));
            return true;
        }
        return false;
    });
    SDL_StopTextInput();
    return end == DialogEnd::Confirmed ? field : std::string();
}

}  // namespace tarvex::platform

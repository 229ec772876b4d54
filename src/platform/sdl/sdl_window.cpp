// The game window, its events and the keyboard, on SDL2.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/clock.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace tarvex::platform {
namespace {

SDL_Window* window = nullptr;
bool closePending = false;
KeyboardState keysDown{};
// Keys pressed since the last read: a tap shorter than one event pass is
// still seen down once, so no press is lost while the game is busy.
KeyboardState keysPressed{};
// Keys pressed while a dialog was open belong to the dialog: the game does
// not see them until they are released, so the Return that closed a box does
// not also choose a menu item.
KeyboardState keysHeldByDialog{};
// Text typed while one of the game's forms is open.
bool collectingText = false;
std::string typedText;

// The window shows nothing; it is kept black so it does not show garbage.
void paintWindow() {
    if (sdl::displayLost()) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
}

// The first words are spoken right after start-up, and only to a window in
// front, so start-up waits for the focus, at most focusWaitMs. A focus that
// comes and goes while the window is being mapped is waited out: the wait
// ends once the focus has been held for focusSettleMs without a break.
constexpr Uint64 focusWaitMs = 2000;
constexpr Uint64 focusSettleMs = 40;

void waitForFocus() {
    const Uint64 start = SDL_GetTicks64();
    Uint64 focusedSince = 0;
    bool focusAsked = false;
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (sdl::handleEvent(event) == WindowEvent::CloseRequest) closePending = true;
        }
        // Raise and focus once the window is mapped: a desktop without a
        // window manager gives the focus to no one by itself.
        if (!focusAsked && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0) {
            SDL_RaiseWindow(window);
            SDL_SetWindowInputFocus(window);
            focusAsked = true;
        }
        const Uint64 now = SDL_GetTicks64();
        if ((SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) == 0) {
            focusedSince = 0;
        } else if (focusedSince == 0) {
            focusedSince = now;
        }
        if (focusedSince != 0 && now - focusedSince >= focusSettleMs) return;
        if (now - start >= focusWaitMs || closePending || sdl::displayLost()) return;
        SDL_WaitEventTimeout(nullptr, 5);
    }
}

// The latency benchmark sets TARVEX_KEY_TRACE to learn when each key press
// reaches the game, on the clock it stamps the sound output with.
void traceKeyPress(int code) {
    static const bool tracing = std::getenv("TARVEX_KEY_TRACE") != nullptr;
    if (!tracing) return;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "tarvex: key %d pressed at %lld.%06ld\n", code, static_cast<long long>(now.tv_sec),
                 now.tv_nsec / 1000);
}

void forgetKeys() {
    keysDown.fill(0);
    keysPressed.fill(0);
    keysHeldByDialog.fill(0);
}

}  // namespace

namespace sdl {

SDL_Window* gameWindow() { return window; }

void keepCloseRequest() { closePending = true; }

WindowEvent handleEvent(const SDL_Event& event, bool countPress) {
    switch (event.type) {
        case SDL_QUIT: return WindowEvent::CloseRequest;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: return WindowEvent::CloseRequest;
                case SDL_WINDOWEVENT_FOCUS_LOST: forgetKeys(); break;
                case SDL_WINDOWEVENT_EXPOSED: paintWindow(); break;
                default: break;
            }
            return WindowEvent::Other;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int code = directInputCode(event.key.keysym.scancode);
            if (code < 0) return WindowEvent::Other;
            const bool down = event.type == SDL_KEYDOWN;
            keysDown[code] = down ? 1 : 0;
            if (!down) {
                keysHeldByDialog[code] = 0;
            } else if (event.key.repeat == 0) {
                traceKeyPress(code);
                (countPress ? keysPressed : keysHeldByDialog)[code] = 1;
            }
            return WindowEvent::Other;
        }
        case SDL_TEXTINPUT:
            if (collectingText) typedText += event.text.text;
            return WindowEvent::Other;
        default: return WindowEvent::Other;
    }
}

}  // namespace sdl

int32_t clockMs() { return static_cast<int32_t>(static_cast<uint32_t>(SDL_GetTicks64())); }

bool openWindow(const std::string& title, int width, int height) {
    if (!sdl::desktopSessionPresent()) return false;
    // The window shows nothing, so its surface is a plain X11 or Wayland
    // buffer: a GL-backed one would recreate the window (dropping the focus it
    // was just given) and cost a few hundred milliseconds of start-up.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        sdl::reportDisplayUnusable(SDL_GetError());
        return false;
    }
    if (!sdl::onDesktopDriver()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                              SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        std::fprintf(stderr, "tarvex: the window could not be opened: %s\n", SDL_GetError());
        return false;
    }
    sdl::watchSessionEnd();
    // The dialogs read typed text; key presses are read by position.
    SDL_StopTextInput();
    paintWindow();
    waitForFocus();
    return true;
}

bool windowInForeground() {
    return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

WindowEvent waitEvent(int timeoutMs) {
    sdl::deliverSynthesizedSpeech();
    sdl::keepSoundFlowing();
    if (closePending || sdl::takeEndSignal()) {
        closePending = false;
        return WindowEvent::CloseRequest;
    }
    if (window == nullptr || sdl::displayLost()) {
        if (timeoutMs > 0) SDL_Delay(static_cast<Uint32>(timeoutMs));
        return WindowEvent::None;
    }
    WindowEvent result = WindowEvent::None;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs < 0 ? 0 : timeoutMs) == 0) return result;
    // Take everything that queued up, so one pass sees the whole keyboard.
    do {
        const WindowEvent kind = sdl::handleEvent(event);
        if (kind == WindowEvent::CloseRequest || result == WindowEvent::None) result = kind;
    } while (result != WindowEvent::CloseRequest && SDL_PollEvent(&event));
    return result;
}

void readKeyboard(KeyboardState& down) {
    for (size_t code = 0; code < down.size(); ++code) {
        down[code] = keysHeldByDialog[code] != 0 ? 0 : keysDown[code] | keysPressed[code];
    }
    keysPressed.fill(0);
}

void releaseDevices() {
    forgetKeys();
    sdl::shutDownSpeech();
    const bool audioReleased = sdl::releaseAudio();
    // With the display gone, taking down the window would only reach the
    // dead connection again; the process is about to end anyway.
    if (sdl::displayLost()) return;
    if (window != nullptr) SDL_DestroyWindow(window);
    window = nullptr;
    // SDL_Quit would shut down the audio too, and wait on the open stuck in it.
    if (audioReleased) SDL_Quit();
}

void endProcess(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    // Speech threads may still sit in a library call; nothing is left to
    // write, so the process ends without running destructors.
    _exit(code);
}

void startTextInput() {
    typedText.clear();
    collectingText = true;
    SDL_StartTextInput();
}

void stopTextInput() {
    SDL_StopTextInput();
    collectingText = false;
    typedText.clear();
}

std::string takeTypedText() {
    std::string text;
    text.swap(typedText);
    return text;
}

void traceSound(int, const std::string&, int, bool) {}
void traceForm(const std::string&, const FormTrace&) {}

}  // namespace tarvex::platform

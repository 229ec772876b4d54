// The desktop session around the game: whether there is one to open a window
// on, and the ways it tells the game to end besides the window's close
// request. A terminal closed under the game (SIGHUP), a kill or Ctrl+C
// (SIGTERM, SIGINT) and a display connection that breaks all end the game
// the way the close request does, so the settings and the save are written.
#include <dlfcn.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/sdl_internal.h"
#include "platform/window.h"

namespace tarvex::platform {
namespace {

volatile std::sig_atomic_t endSignalled = 0;
bool connectionLost = false;
bool lossBeingHandled = false;
void (*displayLostHandler)() = nullptr;

// Only a flag: the next event pass turns it into a close request, on the main
// thread, where the game can end properly.
void noteEndSignal(int) { endSignalled = 1; }

bool variableSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

const char* variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Xlib calls this when the connection to the X server breaks, and ends the
// process with code 1 as soon as it returns, so it never returns: it runs the
// game's quit path from here. From now on nothing may call into Xlib again.
int displayConnectionBroken(void* /* Display* */) {
    connectionLost = true;
    std::fprintf(stderr, "tarvex: the connection to the display was lost\n");
    if (!lossBeingHandled && displayLostHandler != nullptr) {
        lossBeingHandled = true;
        displayLostHandler();
    }
    endProcess(1);
}

using IOErrorHandler = int (*)(void*);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);

// SDL loads libX11 itself; the game only reaches for the one function it
// needs, so it builds without the X11 development files. (On Wayland, SDL
// reports a broken connection as its quit event, already a close request.)
void watchDisplayConnection() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    auto setHandler = reinterpret_cast<SetIOErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (setHandler != nullptr) setHandler(displayConnectionBroken);
}

}  // namespace

void onDisplayLost(void (*handler)()) { displayLostHandler = handler; }

namespace sdl {

bool desktopSessionPresent() {
    // A driver asked for by name is the player's own choice.
    if (variableSet("SDL_VIDEODRIVER")) return true;
    if (variableSet("DISPLAY") || variableSet("WAYLAND_DISPLAY")) return true;
    std::fprintf(stderr,
                 "tarvex: the game needs a graphical desktop session, and neither DISPLAY nor WAYLAND_DISPLAY "
                 "is set; start it from inside your desktop\n");
    return false;
}

bool onDesktopDriver() {
    if (variableSet("SDL_VIDEODRIVER")) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0)) return true;
    reportDisplayUnusable("only a video driver without a desktop answered");
    return false;
}

void reportDisplayUnusable(const char* why) {
    std::fprintf(stderr, "tarvex: the desktop's display (DISPLAY=%s, WAYLAND_DISPLAY=%s) could not be opened: %s\n",
                 variable("DISPLAY"), variable("WAYLAND_DISPLAY"), why);
}

void watchSessionEnd() {
    struct sigaction action {};
    action.sa_handler = noteEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal the game was started to ignore stays ignored: nohup keeps
        // the game running when its terminal closes.
        struct sigaction inherited {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
    watchDisplayConnection();
}

bool takeEndSignal() {
    if (endSignalled == 0) return false;
    endSignalled = 0;
    return true;
}

bool displayLost() { return connectionLost; }

}  // namespace sdl
}  // namespace tarvex::platform

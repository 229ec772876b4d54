// The game. Everything it needs is in its working folder; the one option,
// --track-tools, offers a track author the builder and the packer.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/startup.h"
#include "core/random.h"
#include "state/globals.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--track-tools") == 0) {
            tarvex::trackToolsEnabled = true;
        } else {
            std::fprintf(stderr, "usage: tarvex [--track-tools]\n");
            return 2;
        }
    }
    tarvex::seedRandom(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Without a window the game cannot be played; the platform has said why.
    if (!tarvex::initialiseGame()) return 1;
    tarvex::startGame();
}

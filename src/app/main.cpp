// The game. It reads no command line: everything it needs is in its working folder.
#include <chrono>
#include <cstdio>

#include "app/startup.h"
#include "core/random.h"

int main() {
    tarvex::seedRandom(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    if (!tarvex::initialiseGame()) {
        std::fprintf(stderr, "tarvex: no display could be opened; the game needs a desktop session.\n");
        return 1;
    }
    tarvex::startGame();
}

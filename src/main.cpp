// The game. It reads no command line: everything it needs is in its working folder.
#include <chrono>

#include "shell/random.h"
#include "shell/startup.h"

int main() {
    tarvex::seedRandom(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Without a window the game cannot be played; the platform has said why.
    if (!tarvex::initialiseGame()) return 1;
    tarvex::startGame();
}

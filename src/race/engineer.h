#pragma once
#include <cstdint>
#include <string>

namespace tarvex {

// The engineer on the radio: once per tick (455 ms less the speed) he looks
// ahead, picks at most one call, and speaks it only when he has been quiet
// for long enough and it matters more than the call before.
struct EngineerState {
    int32_t tickStamp = 0;
    int32_t pause = 0;      // ticks before the next call may sound, 0..20
    std::string call;       // the call last played; "" once the pause has run out
    int32_t priority = 0;   // its priority; 0 once the pause has run out
    int32_t sound = 0;      // the call playing
};

extern EngineerState engineer;

// At race set-up: no call, no pause.
void resetEngineer();
void updateWarnings();

}  // namespace tarvex

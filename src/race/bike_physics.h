#pragma once
#include <cstdint>

namespace tarvex {

struct Bike;

// The ridden bike in a race: throttle, revolutions, speed, drag, movement,
// heat, barriers, stop lights, the finish, the crash and the rider's way back.
// There is no fixed step: every behaviour has its own stamp on raceBike and
// acts when the clock (now) has moved on by its interval.

// True when a stamp is at least intervalMs old at the current pass.
bool stampAged(int32_t stamp, double intervalMs);

// Once per race-loop pass, the ten stages in order: throttle, drag, cooling,
// heat, movement, vertical motion, landing, down-time, walking, restart.
void updateBike();

// After every change of position, height, speed or heat: height limit, ramp
// contact and clearing, finish, sky destroyer, listener, wheels and wind.
void settleBike();

// mode 1: fell onto a ramp too slowly; 0: any other crash. Ignored during a
// power trip and while already crashed.
void crashBike(int32_t mode);

// Limits the revolutions (mode 1 lets them sink to -55, mode 0 keeps them at
// 0 or above) and lets the engine sound follow.
void applyEngineLimits(Bike& bike, int32_t mode);

// Key-step rules, run while neither crashed nor restarting.
void throttleKeys(bool zHeld, bool xHeld);
void brakeKey();
// Space while the rider walks back: each press hurries the walk.
void sprintKey();
// While the engine restarts the revolutions sink back from the first burst.
void restartFall();

}  // namespace tarvex

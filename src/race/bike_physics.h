#pragma once
#include <cstdint>

namespace tarvex {

struct Bike;

// The ridden bike in a race: throttle, revolutions, speed, drag, movement,
// heat, barriers, stop lights, the finish, the crash and the rider's way back.
// There is no fixed step: every behaviour has its own stamp on raceBike and
// acts when the clock (now) has moved on by its interval.

// What a stop light costs: an orange one passed at speed 50 or more takes
// points; a red one points and Tarvs from the balance.
constexpr int32_t orangeLightPenalty = 5000;  // points
constexpr int32_t redLightPenalty = 45000;    // points
constexpr int32_t redLightFine = 5000;        // Tarvs

// True when a stamp is at least intervalMs old at the current pass.
bool stampAged(int32_t stamp, double intervalMs);

// Once per race-loop pass, the ten stages in order: throttle, drag, cooling,
// heat, movement, vertical motion, landing, down-time, walking, restart.
void updateBike();

// After every change of position, height, speed or heat: height limit, ramp
// contact and clearing, finish, sky destroyer, listener, wheels and wind.
void settleBike();

// How a crash came about: it decides how far the wreck is thrown.
enum class Crash : int32_t { Other = 0, OntoRampTooSlowly = 1 };

// Ignored during a power trip and while already crashed.
void crashBike(Crash how);

// The lowest revolutions the engine limits allow: 0, or sinking to -55.
enum class RevFloor : int32_t { Zero = 0, Sinking = 1 };

// Limits the revolutions (from the floor up to the top, higher in the air)
// and lets the engine sound follow.
void applyEngineLimits(Bike& bike, RevFloor floor);

// Key-step rules, run while neither crashed nor restarting.
void throttleKeys(bool zHeld, bool xHeld);
void brakeKey();
// Space while the rider walks back: each press hurries the walk.
void sprintKey();
// While the engine restarts the revolutions sink back from the first burst.
void restartFall();

}  // namespace tarvex

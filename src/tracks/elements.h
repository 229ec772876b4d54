#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "state/race_state.h"

namespace tarvex {

// Track coordinates: x is the square along the track (0 at the start,
// the track length at the finish), y the height in squares above the ground.
// Elements cover inclusive rectangles. Sound fields hold pool-0 sound ids.

struct Ramp {
    int32_t x1 = 0;
    int32_t x2 = 0;
    int32_t height = 0;
    int32_t requiredSpeed = 0;
    int32_t loopSound = 0;
    int32_t endSound = 0;
    int32_t pitch = 0;
    int32_t counted = 0;
};

struct SkyDestroyer {
    int32_t x1 = 0;
    int32_t x2 = 0;
    int32_t height = 0;
    int32_t sound = 0;
    int32_t warned = 0;
};

struct Bomb {
    int32_t x1 = 0;
    int32_t x2 = 0;
    int32_t y1 = 0;
    int32_t y2 = 0;
    int32_t triggerReach = 0;
    int32_t triggerHeight = 0;
    int32_t countdown = 0;
    int32_t beeps = 0;
    int32_t lastBeep = 0;
    int32_t beepInterval = 0;
    int32_t armed = 0;
};

struct CoolingStrip {
    int32_t x1 = 0;
    int32_t x2 = 0;
    int32_t y = 0;
    int32_t coolInterval = 0;
    int32_t sound = 0;
};

struct Box {
    int32_t x = 0;
    int32_t y = 0;
    std::string kind;
    int32_t size = 0;
    int32_t smashed = 0;
    int32_t sound = 0;
};

// The states a stop light cycles through. A track file may start a light on
// any number, which also counts its first phase's ticks, so the field that
// holds the state stays a plain number.
enum StopLightState : int32_t { stopLightGreen = 1, stopLightOrange = 2, stopLightRed = 3 };

struct StopLight {
    int32_t x = 0;
    int32_t lastTick = 0;
    int32_t state = 0;  // a StopLightState once the light has ticked
    int32_t ticksLeft = 0;
    int32_t initialState = 0;
};

struct Barrier {
    int32_t x1 = 0;
    int32_t x2 = 0;
    int32_t y1 = 0;
    int32_t y2 = 0;
    int32_t sound = 0;
    int32_t strength = 0;  // -1 once rammed down, 0 or less once shot down
    int32_t maxStrength = 0;
};

constexpr int rampCapacity = 501;
constexpr int skyDestroyerCapacity = 501;
constexpr int bombCapacity = 201;
constexpr int coolingStripCapacity = 101;
constexpr int boxCapacity = 501;
constexpr int stopLightCapacity = 151;
constexpr int barrierCapacity = 401;

extern std::array<Ramp, rampCapacity> ramps;
extern std::array<SkyDestroyer, skyDestroyerCapacity> skyDestroyers;
extern std::array<Bomb, bombCapacity> bombs;
extern std::array<CoolingStrip, coolingStripCapacity> coolingStrips;
extern std::array<Box, boxCapacity> boxes;
extern std::array<StopLight, stopLightCapacity> stopLights;
extern std::array<Barrier, barrierCapacity> barriers;

// Whole-track operations.
void emptyElementTables();  // every element table and the projectiles back to empty
void clearTrack();
void restartTrack();

// Called by restartTrack once the bike stands at the start again: settles the
// bike and refreshes its engine, wheel and wind sounds.
void refreshBikeAfterRestart();

// Ramps and boxes.
void addRamp(int32_t x1, int32_t x2, int32_t height);
void restartRampSounds();
void updateRampSounds();
int32_t rampAt(int32_t x, int32_t y);
int32_t rampRequiredSpeedAt(int32_t x, int32_t y);
int32_t rampStartAhead(int32_t x, int32_t reach);
int32_t rampSizeNear(int32_t x);
int32_t countRampStarts(int32_t from, int32_t to);
void addBox(int32_t x, int32_t y, int32_t size, const std::string& kind);
void addBoxSeries(int32_t x1, int32_t x2, int32_t y, int32_t count, int32_t minSize, int32_t maxSize);
void smashBoxes(int32_t x, int32_t y, int32_t reach);

// Stop lights, bombs, cooling strips and sky destroyers.
void addStopLight(int32_t x, int32_t state, int32_t ticksLeft);
void updateStopLights();
// The state of an orange or red light at the square (0 when none catches the bike).
int32_t stopLightAt(int32_t x, int32_t y);
void addBomb(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t reach, int32_t triggerHeight, int32_t beeps);
void armBombs(int32_t x, int32_t y);
void updateBombs();
void addCoolingStrip(int32_t x1, int32_t x2, int32_t y);
int32_t coolingAt(int32_t x, int32_t y);
void addSkyDestroyer(int32_t x1, int32_t x2, int32_t height);
int32_t skyDestroyerAhead(int32_t x, int32_t reach);
int32_t skyDestroyerHeightNear(int32_t x);
int32_t skyDestroyerHit(int32_t x, int32_t y);
// A sky destroyer or a bomb has caught the rider: the race ends with that
// cause. A builder's play-test is never ended (ending it would clear the track
// being built); a beep says the run would have ended there.
void fatalHazard(FatalCause cause);

// Barriers and projectiles.
void addBarrier(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t strength);
int32_t barrierAhead(int32_t x, int32_t y);
void ramBarrier(int32_t x, int32_t y);
void updateProjectiles();

}  // namespace tarvex

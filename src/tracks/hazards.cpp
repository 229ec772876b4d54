// Stop lights, bombs, cooling strips and sky destroyers: the elements that act
// on their own clock or on where the bike is.
#include "audio/sound_pool.h"
#include "core/grid_math.h"
#include "core/numbers.h"
#include "core/random.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/element_sounds.h"
#include "tracks/elements.h"

namespace tarvex {

namespace {

// Each light ticks once per 1100 ms of race clock, and after its first state every state lasts 10
// ticks, about 11 seconds.
constexpr int32_t stopLightTickMs = 1100;
constexpr int32_t ticksPerLightState = 10;
// A bike flying higher than this passes over a light without being fined.
constexpr int32_t stopLightReachHeight = 50;

// Both ranges are inclusive, and the arguments come as x1, x2, y1, y2, not as corner pairs.
bool inside(int32_t x, int32_t y, int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
    return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

}  // namespace

// Takes the first slot whose x is below 1. When every slot is taken, the light is silently
// dropped. A light placed at x 0 or less leaves its slot reusable and is never updated.
void addStopLight(int32_t x, int32_t state, int32_t ticksLeft) {
    for (auto& light : stopLights) {
        if (light.x >= 1) continue;
        light = StopLight{x, 0, state, ticksLeft, state};
        return;
    }
}

// Each tick counts one down; at 0 the state advances and 10 ticks are added back. For example,
// state 1 with 1 tick left moves to state 2 with 10 left. The sound for the current state plays on
// every tick, not only on a change.
void updateStopLights() {
    for (auto& light : stopLights) {
        if (light.x <= 0 || msSince(raceClock.now, light.lastTick) < stopLightTickMs) continue;
        light.lastTick = raceClock.now;
        // The count is taken in 64 bits and passed through wrap32, so an extreme stored count does
        // not overflow int32 arithmetic.
        light.ticksLeft = wrap32(static_cast<int64_t>(light.ticksLeft) - 1);
        if (light.ticksLeft <= 0) {
            light.state = wrap32(static_cast<int64_t>(light.state) + 1);
            // A count that started at 0 or below can stay at 0 or below after adding 10: -6
            // becomes 4, but -12 becomes -2, so the state advances again on the next tick.
            light.ticksLeft += ticksPerLightState;
        }
        // Moving past red wraps the cycle back to green.
        if (light.state > stopLightRed) light.state = stopLightGreen;
        // The tick is heard from the ground up to height 40 above the light.
        const ListenerSquare listener = raceListener();
        playPositionedFlat(racePool, "stoplt" + std::to_string(light.state) + ".flac",
                           {.group = SoundGroup::Track,
                            .listener = {listener.x, listener.y},
                            .source = {light.x},
                            .box = {.front = 40}});
    }
}

// Only in racing mode, and only at the light's exact square, does this return a state past green.
// The first matching light wins, and 0 means no fine.
int32_t stopLightAt(int32_t x, int32_t y) {
    if (builder.editMode != EditMode::Racing) return 0;
    for (const auto& light : stopLights) {
        if (light.x > 0 && light.x == x && y <= stopLightReachHeight && light.state > stopLightGreen) {
            return light.state;
        }
    }
    return 0;
}

// Takes the first slot whose x2 is below 1. A beep count below 1, or a reach or trigger height of
// -1, draws a random value instead.
void addBomb(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t reach, int32_t triggerHeight, int32_t beeps) {
    for (auto& bomb : bombs) {
        if (bomb.x2 >= 1) continue;
        bomb = Bomb{};
        bomb.x1 = x1;
        bomb.x2 = x2;
        bomb.y1 = y1;
        bomb.y2 = y2;
        bomb.beeps = beeps < 1 ? random(15, 25) : beeps;
        bomb.countdown = bomb.beeps;
        bomb.triggerReach = reach == -1 ? random(3, 7) : reach;
        bomb.triggerHeight = triggerHeight == -1 ? random(10, 15) : triggerHeight;
        // The first interval grows with the count: 20 beeps give 20 × 20 + 600 = 1000 ms, clamped
        // to the range 40 to 8000.
        bomb.beepInterval = clamp(bomb.countdown * 20.0 + 600, 40, 8000);
        bomb.armed = 0;
        bomb.lastBeep = 0;
        return;
    }
}

void armBombs(int32_t x, int32_t y) {
    if (builder.editMode == EditMode::Builder) return;
    for (auto& bomb : bombs) {
        // A bomb that has exploded was disarmed and left at countdown -1, so it never arms again.
        if (bomb.armed == 1 || bomb.countdown < 1) continue;
        // Coming up to the bomb's near edge at about its top height, or
        // riding into the blast area itself.
        const bool approaching =
            gap(bomb.x1, x) <= bomb.triggerReach && gap(bomb.y2, y) <= bomb.triggerHeight && x <= bomb.x2;
        if (approaching || inside(x, y, bomb.x1, bomb.x2, bomb.y1, bomb.y2)) {
            bomb.armed = 1;
            // The first beep comes one full interval after arming.
            bomb.lastBeep = platform::clockMs();
        }
    }
}

// Each armed bomb beeps once its interval has passed. The pitch is 240 − 4 × countdown, so 160 at
// 20 and 240 at 0. The countdown then drops and the interval shrinks by 30 ms, clamped to
// [countdown × 36 + 40, countdown × 40 + 1000]; for example, 1000 ms at 20 becomes 970 ms at 19.
void updateBombs() {
    if (builder.editMode == EditMode::Builder) return;
    for (auto& bomb : bombs) {
        if (bomb.x2 <= 0 || bomb.armed != 1) continue;
        const int32_t clockNow = platform::clockMs();
        if (msSince(clockNow, bomb.lastBeep) < bomb.beepInterval) continue;
        bomb.lastBeep = clockNow;
        const ListenerSquare listener = raceListener();
        // The beep rises as the count runs down.
        placeBoxSound("bombbeep.flac", {.listener = {listener.x, listener.y},
                                        .from = {bomb.x1, bomb.y1},
                                        .to = {bomb.x2, wrap32(2 * static_cast<int64_t>(bomb.y2))},
                                        .pitch = clamp(240 - 4.0 * bomb.countdown, 85, 300),
                                        .startOffset = 0});
        // The last beep still plays at 0 before the blast. Only a listener inside the blast box is
        // killed.
        if (bomb.countdown == 0) {
            // The pitch is drawn before the variant: seeded games replay that order.
            const float pitch = static_cast<float>(random(75, 175));
            const std::string name = "bomb_explode" + std::to_string(random(1, 5)) + ".flac";
            playPositionedFlat(interfacePool, name,
                               {.group = SoundGroup::Track,
                                .listener = {listener.x, listener.y},
                                .source = {bomb.x1, bomb.y1},
                                .pitch = pitch,
                                .box = {.left = 5,
                                        .right = wrap32(gap(bomb.x2, bomb.x1)),
                                        .back = 5,
                                        .front = wrap32(gap(bomb.y2, bomb.y1))}});
            if (inside(listener.x, listener.y, bomb.x1, bomb.x2, bomb.y1, bomb.y2)) fatalHazard(FatalCause::Bomb);
            bomb.armed = 0;
        }
        if (bomb.countdown == 5) {
            placeBoxSound("bomb_pre.flac", {.listener = {listener.x, listener.y},
                                            .from = {bomb.x1, bomb.y1},
                                            .to = {bomb.x2, bomb.y2},
                                            .pitch = random(95, 105)});
        }
        bomb.countdown -= 1;
        bomb.beepInterval =
            clamp(bomb.beepInterval - 30.0, bomb.countdown * 36.0 + 40, bomb.countdown * 40.0 + 1000);
    }
}

// Outside racing mode this only calls platform::beep(440, 100). In a race it records the cause and
// leaves ending the race to others.
void fatalHazard(FatalCause cause) {
    if (builder.editMode != EditMode::Racing) {
        platform::beep(440, 100);
    } else {
        currentRace.fatalCause = cause;
    }
}

void addCoolingStrip(int32_t x1, int32_t x2, int32_t y) {
    for (auto& strip : coolingStrips) {
        if (strip.x2 >= 1) continue;
        strip = CoolingStrip{};
        strip.x1 = x1;
        strip.x2 = x2;
        strip.y = y;
        // Each strip gets its own random interval from 85 to 150, which coolingAt reports back.
        strip.coolInterval = random(85, 150);
        strip.sound = placeBoxSound(
            "vent.flac", {.from = {x1, y}, .to = {x2, wrap32(y + int64_t{4})}, .pitch = random(85, 145), .loop = 1});
        return;
    }
}

// Requires the exact row y and an x inside the strip, both ends included. Returns the first
// match's interval, or -1 when none matches.
int32_t coolingAt(int32_t x, int32_t y) {
    for (const auto& strip : coolingStrips) {
        if (strip.x2 != 0 && strip.x1 <= x && x <= strip.x2 && y == strip.y) return strip.coolInterval;
    }
    return -1;
}

void addSkyDestroyer(int32_t x1, int32_t x2, int32_t height) {
    for (auto& destroyer : skyDestroyers) {
        if (destroyer.x2 >= 1) continue;
        destroyer = SkyDestroyer{};
        destroyer.x1 = x1;
        destroyer.x2 = x2;
        destroyer.height = height;
        destroyer.sound = placeBoxSound("sky_destroyer.flac", {.from = {x1, wrap32(height - int64_t{3})},
                                                               .to = {x2, wrap32(height + int64_t{40})},
                                                               .pitch = random(90, 135),
                                                               .loop = 1});
        return;
    }
}

// Returns the distance to the first unwarned destroyer whose start lies 0 to reach squares ahead,
// and marks it warned. For x 40, x1 55 and reach 20 it returns 15, and later calls return 100 for
// that destroyer.
int32_t skyDestroyerAhead(int32_t x, int32_t reach) {
    for (auto& destroyer : skyDestroyers) {
        if (destroyer.height < 1 || destroyer.x2 < 1) continue;
        const int64_t distance = static_cast<int64_t>(destroyer.x1) - x;
        if (distance >= 0 && distance <= reach && destroyer.warned == 0) {
            // Each destroyer is announced once per race.
            destroyer.warned = 1;
            return wrap32(distance);
        }
    }
    return 100;
}

int32_t skyDestroyerHeightNear(int32_t x) {
    for (const auto& destroyer : skyDestroyers) {
        // The window runs from 30 squares before x1 to 10 after x2. The bounds are computed in 64
        // bits so they cannot overflow.
        if (destroyer.x2 > 0 && destroyer.x1 - int64_t{30} <= x && x <= destroyer.x2 + int64_t{10}) {
            return destroyer.height;
        }
    }
    return -1;
}

int32_t skyDestroyerHit(int32_t x, int32_t y) {
    for (const auto& destroyer : skyDestroyers) {
        // A hit needs the bike's y to equal the destroyer's height exactly; no range around it
        // counts.
        if (destroyer.x2 > 0 && destroyer.x1 <= x && x <= destroyer.x2 && destroyer.height == y) return 1;
    }
    return 0;
}

}  // namespace tarvex

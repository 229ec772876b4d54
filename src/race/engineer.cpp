/*
 * Chooses and plays spoken engineer warnings during a race. updateWarnings runs on its own stamp,
 * whose interval shortens as speed rises. Each run picks at most one call and its priority from
 * the bike's state and the track ahead. A call is played only when the pause has run out, the call
 * differs from the last one and its priority is higher. The engineer state holds the last call,
 * its priority, the pause countdown and the sound id across runs; resetEngineer clears all of
 * these except the stamp.
 */
#include "race/engineer.h"

#include <cstdlib>

#include "audio/sound_pool.h"
#include "core/numbers.h"
#include "core/random.h"
#include "economy/bike.h"
#include "race/bike_physics.h"
#include "race/bike_sounds.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/elements.h"

namespace tarvex {

EngineerState engineer;

void resetEngineer() {
    engineer.pause = 0;
    engineer.call.clear();
    engineer.priority = 0;
}

void updateWarnings() {
    const Bike& bike = raceBike;
    // A faster bike gets checked more often, because speed is subtracted from the interval.
    if (!stampAged(engineer.tickStamp, engineerPeriodBase - bike.speed)) return;
    engineer.tickStamp = raceClock.now;

    const int32_t destroyerHeight = skyDestroyerHeightNear(roundEven(bike.x + bike.speed * 0.07));
    // The wall search point moves ahead with speed but stays within 10..50 units of the bike: at
    // speed 100 it is x + 25, and at speed 400 it is clamped to x + 50.
    const int32_t wall = barrierAhead(clamp(bike.x + bike.speed * 0.15 + 10, bike.x + 10, bike.x + 50), bike.y);

    // Later candidates overwrite earlier ones: a light or a wall is always said.
    std::string call;
    int32_t priority = 0;
    if (bike.crashed == 0) {
        if (bike.airborne == 0) {
            // On the ground, a ramp of size 15 or more up to 15 units ahead prompts a ramp
            // warning.
            if (rampSizeNear(bike.x + clamp(bike.speed * 0.25, 0, 15)) >= 15) {
                call = "eng-rampwarn.flac";
                priority = 2;
            }
        } else {
            // In the air, the 26 heights below the bike are scanned for a ramp while the bike is
            // tilted past 4 either way and climb is -1.
            for (int32_t i = 0; i <= 25; ++i) {
                if (rampAt(bike.x, bike.y - i) == 1 && std::abs(bike.tilt) > 4 && bike.climb == -1) {
                    call = "eng-nosink.flac";
                    priority = 4;
                    break;
                }
            }
        }
    }
    if (bike.crashed == 0 && bike.speed > 0) {
        // A sky destroyer call is not repeated right after another one, needs a ramp starting
        // within 10 units, and yields to a call of priority 3 or more. A destroyer height above 50
        // gives no call.
        if (destroyerHeight > 0 && engineer.call.compare(0, 6, "eng-sd") != 0 && rampStartAhead(bike.x, 10) > 0 &&
            priority < 3) {
            if (destroyerHeight <= 10) {
                call = "eng-sd3.flac";
                priority = 1;
            } else if (destroyerHeight <= 25) {
                call = "eng-sd2.flac";
                priority = 1;
            } else if (destroyerHeight <= 50) {
                call = "eng-sd1.flac";
                priority = 1;
            }
        }
        // Three or more ramp starts in a window that widens with speed give a series warning.
        const int32_t series = countRampStarts(roundEven(bike.x + bike.speed * 0.2), roundEven(bike.x + bike.speed * 0.25 + 20));
        if (series >= 3 && priority <= 3) {
            call = "eng-rampwarns.flac";
            priority = 3;
        }
        // The last light in the list that is within 60 ahead and in state 2 or 3 decides the call.
        for (const StopLight& light : stopLights) {
            if (light.x <= 0) continue;
            if (bike.x < light.x && light.x - bike.x <= 60 && (light.state == 2 || light.state == 3)) {
                priority = 3;
                call = "eng-st" + std::to_string(light.state) + ".flac";
            }
        }
        if (wall >= 0 && wall <= 60) {
            call = "eng-wall.flac";
            priority = 4;
        }
    } else if (bike.crashed != 0 && bike.downTime > 1) {
        // Only two of the possible draws produce the crash remark, so it comes rarely while the
        // rider is down.
        const int32_t draw = random(0, 150);
        if (draw == 13 || draw == 66) {
            call = "eng-crash.flac";
            priority = 1;
        }
    }

    // The pause counts down once per run. When it reaches 0, the last call and its priority are
    // cleared, so any new call can be heard again; an empty call keeps priority 0 and is never
    // played.
    engineer.pause = clamp(engineer.pause - 1, 0, 20);
    if (engineer.pause == 0) {
        engineer.priority = 0;
        engineer.call.clear();
    }
    if (engineer.pause > 0 || call == engineer.call || priority <= engineer.priority) return;
    // Holds off further calls for 15 runs and stops any call still playing before the new one
    // starts.
    engineer.pause = 15;
    stopSound(racePool, engineer.sound);
    engineer.sound = playOnce(call);
    engineer.call = call;
    engineer.priority = priority;
}

}  // namespace tarvex

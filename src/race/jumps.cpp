/*
 * Runs a bike's flight through a race, using the shared globals raceBike, currentRace and
 * raceClock. A ramp under the bike launches it, bounces it or crashes it. Once launchBike sets
 * climb to 1, verticalStep moves the bike or its wreck one square per interval, up to an apex and
 * then down. touchDown and landingStep then bring the wheels back, and tiltKeys leans the bike
 * while it is airborne. Ramps cleared by rampClearing make up a series; the tenth starts a power
 * trip, whose pulses add speed. seriesTimeout fails a series that runs too long and ends the
 * cool-down that follows.
 */
#include "race/jumps.h"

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

namespace {

// Both flags are set at a ground launch and cleared by landingStep; while either is 1, the landing
// sequence goes on.
bool wheelUp(const Bike& bike) { return bike.rearWheelUp == 1 || bike.frontWheelUp == 1; }

std::string jumpName() { return "jump" + std::to_string(random(1, 2)) + ".flac"; }

// Reached from rampClearing when the series count is 10.
void startPowerTrip() {
    playOnce("powertrip start.flac");
    // The looping sound starts only when it is not already playing, so a trip started over a
    // running loop does not stack a second one.
    if (isSoundPlaying(racePool, currentRace.powerTripSound) == 0) {
        currentRace.powerTripSound =
            playSound(racePool, "power trip.flac", {.group = SoundGroup::Bike, .loop = 1, .volume = -6});
    }
    playOnce("rampdone_final.flac");
    // A quick series pays more.
    const int32_t seriesTime = roundEven((raceClock.now - raceClock.seriesStart) * 0.5);
    // seriesTime is half the milliseconds since the series began. For example, 20000 ms gives
    // 10000, which pays 6000 (the cap); 30000 ms pays 1000; 40000 ms gives 16000-20000, clamped to
    // -1000.
    addScore(clamp(16000 - seriesTime, -1000, 6000));
    currentRace.series.powerTrip = PowerTrip::Running;
    // The count restarts for the next series, and 45 pulses are added for powerTripPulse. Each
    // trip cuts the window by 500 ms, so seriesTimeout gives later series less time between ramps.
    currentRace.series.count = 0;
    currentRace.series.boostTicks += 45;
    currentRace.series.window -= 500;
    raceClock.seriesStart = raceClock.now;
}

}  // namespace

// Checks are in order, so a falling bike at speed 50 crashes on the second branch even though it
// is above 45. A bounce therefore needs a speed above 55. A rising bike, or a level one above 55,
// passes over with nothing done.
void rampContact() {
    const Bike& bike = raceBike;
    if (rampAt(bike.x, bike.y) != 1) return;
    if (bike.airborne == 0) {
        launchBike(Launch::FromGround);
    } else if (bike.climb < 1 && bike.speed <= 55) {
        crashBike(Crash::OntoRampTooSlowly);
    } else if (bike.climb == -1 && bike.speed > 45) {
        launchBike(Launch::OffRampInAir);
    }
}

// Works in two calls. The first call, with a ramp under the bike's column at ground row 0, only
// arms rampSpan. A later call, once the column has no ramp and the bike is airborne and not
// crashed, counts the ramp as cleared.
void rampClearing() {
    const Bike& bike = raceBike;
    const int32_t onRamp = rampAt(bike.x, 0);
    if (!currentRace.rampSpan && onRamp == 1) {
        currentRace.rampSpan = true;
        return;
    }
    if (!currentRace.rampSpan || onRamp != 0 || bike.airborne == 0 || bike.crashed != 0) return;
    currentRace.rampSpan = false;
    if (currentRace.series.powerTrip == PowerTrip::Running) addScore(100);
    // The first ramp of a series starts the series clock that startPowerTrip and seriesTimeout
    // measure against, except during a cool-down.
    if (currentRace.series.powerTrip != PowerTrip::CoolingDown && currentRace.series.count == 0) {
        raceClock.seriesStart = raceClock.now;
    }
    // Uses the count before this ramp's increment. Counts above 10 play nothing.
    if (currentRace.series.count <= 3) {
        playOnce("rampdone.flac");
    } else if (currentRace.series.count <= 7) {
        playOnce("rampdone2.flac");
    } else if (currentRace.series.count == 8) {
        playOnce("rampdone3.flac");
    } else if (currentRace.series.count == 9) {
        playOnce("rampdone4.flac");
    } else if (currentRace.series.count == 10) {
        // startPowerTrip sets the count to 0 and the state to Running, so the increment below can
        // still run and makes this ramp the first of the next series.
        startPowerTrip();
    }
    // The count only grows when bike.strikeout is 1. Without it, the count stays put and no power
    // trip can start.
    if (currentRace.series.powerTrip != PowerTrip::CoolingDown && bike.strikeout == 1) {
        currentRace.series.count += 1;
        currentRace.series.lastRampTime = raceClock.now;
    }
}

// A bike tilted more than 4 either way crashes unless a power trip is running or a landing is
// under way. A bike below the ramp's required speed crashes too.
void launchBike(Launch how) {
    Bike& bike = raceBike;
    if (builder.editMode == EditMode::Builder) return;
    if (std::abs(bike.tilt) > 4 && currentRace.series.powerTrip != PowerTrip::Running && bike.landing == 0) {
        crashBike(Crash::Other);
        return;
    }
    if (bike.crashed != 0) return;
    if (rampRequiredSpeedAt(bike.x, bike.y) > bike.speed) {
        crashBike(Crash::Other);
        return;
    }
    bike.y += random(1, 5);
    // From the ground, for example, speed 80, a random 40 and weight 500 give lift 80+40-5 = 115,
    // inside the 10..200 clamp.
    if (how == Launch::FromGround) {
        bike.airborne = 1;
        bike.rearWheelUp = 1;
        bike.frontWheelUp = 1;
        bike.tilt = 0;
        playOnce(jumpName());
        startTiltAlarm();
        bike.lift = clamp(bike.speed + random(25, 55) - bike.weight * 0.01, 10, 200);
        bike.speed += random(0, 10);
    } else if (currentRace.series.powerTrip == PowerTrip::CountingRamps) {
        bike.lift += random(0, 15);
        bike.speed += random(0, 10);
    } else if (currentRace.series.powerTrip == PowerTrip::Running) {
        bike.lift = clamp(bike.speed, 5, 120);
        bike.speed += random(0, 20);
    }
    // A bounce plays a jump sound only once the last one has ended.
    if (how == Launch::OffRampInAir && isSoundPlaying(racePool, currentRace.jumpSound) == 0) {
        currentRace.jumpSound = playOnce(jumpName());
    }
    addScore(roundEven(bike.speed * 0.05));
    // Setting climb to 1 is what lets verticalStep start moving the bike.
    bike.climb = 1;
}

// Ends the flight. If a wheel is still up, the score loses the tilt plus a little and the landing
// sequence starts. Its step time is |tilt|*20+40: a tilt of 3 gives 100 ms between landingStep
// calls.
void touchDown() {
    Bike& bike = raceBike;
    bike.airborne = 0;
    bike.climb = 0;
    if (wheelUp(bike)) {
        addScore(-std::abs(bike.tilt) - random(1, 4));
        bike.landing = 1;
    }
    bike.landingStepTime = roundEven(std::abs(bike.tilt * 20) + 40);
}

// Moves the bike one square per interval. More lift and speed make the steps faster: lift 40 and
// speed 60 give 300-156 = 144 ms, while lift 100 and speed 80 go below zero and are clamped to 35
// ms.
void verticalStep() {
    Bike& bike = raceBike;
    if (bike.climb == 0) return;
    // The one strict test of the game: the step waits until strictly more
    // than its interval has passed.
    const double interval = clamp(300 - (bike.lift * 2.4 + bike.speed), 35, 200 + bike.weight * 0.02);
    if (!(static_cast<double>(raceClock.now - bike.verticalStamp) > interval)) return;
    bike.verticalStamp = raceClock.now;
    // A crashed bike moves its wreck height instead of its own.
    const bool wreck = bike.crashed != 0;
    if (wreck) {
        bike.wreckY += bike.climb;
    } else {
        bike.y += bike.climb;
    }
    if (bike.climb == 1) {
        // The apex comes when lift or speed runs low. For a riding bike, weight lowers the
        // thresholds: weight 500 gives lift 35 or speed 25. A lift of 90 or more is cut by a
        // quarter at the apex.
        const bool apex = wreck ? (bike.lift <= 15 || bike.speed <= 25)
                                : (bike.lift <= 45 - bike.weight * 0.02 || bike.speed <= 35 - bike.weight * 0.02);
        if (apex) {
            if (bike.lift >= 90) bike.lift = bike.lift * 0.75;
            bike.climb = -1;
        }
    }
    if (wreck) {
        bike.speed += random(2, 10);
        if (bike.climb >= 1) {
            bike.lift -= 1.5;
        } else {
            // A falling wreck gains lift faster the higher it is, by a quarter of wreckY per step.
            bike.lift += random(5, 8) + bike.wreckY * 0.25;
        }
    } else {
        updateRampSounds();
        if (bike.climb == 1) {
            bike.lift = bike.lift - bike.weight * 0.01 - 0.25;
            bike.speed -= 0.1;
            if (bike.tilt < 0) bike.lift += std::abs(bike.tilt) + random(1, 4);  // nose up floats
            if (bike.tilt > 0) {
                bike.lift = bike.lift - bike.weight * 0.005 - bike.tilt * 0.5;
                bike.speed += random(2, 3);
            }
        } else if (bike.climb == -1) {
            // On the way down, lift grows with weight and height, so the descent speeds up step by
            // step.
            bike.lift = bike.lift + bike.weight * 0.015 + bike.y * 0.005;
            if (bike.tilt < 0) {
                bike.lift = bike.lift + bike.tilt * 0.5 - 0.25;
            } else {
                bike.lift = bike.lift + bike.tilt * 0.5 + random(1, 4);
                bike.speed = bike.speed + bike.tilt * 0.25 + random(1, 4);
            }
        }
    }
    // Weight is taken once more on every step, and the result is held at 10..300.
    bike.lift = clamp(bike.lift - bike.weight * 0.01, 10, 300);
    settleBike();
    // The bike lands when it is falling and its height reaches 0. It then touches down and smashes
    // boxes around its square.
    if (bike.crashed == 0 && bike.climb == -1 && bike.y <= 0) {
        stopTiltAlarm();
        touchDown();
        smashBoxes(bike.x, bike.y, 12);
    } else if (bike.crashed != 0 && bike.climb == -1 && bike.wreckY <= 0) {
        playOnce("flop" + std::to_string(random(1, 12)) + ".flac");
        // A wreck that lands on a ramp bounces up again with fresh lift and speed. Anywhere else
        // it comes to rest, slow, with downTime set.
        if (rampAt(bike.wreckX, bike.wreckY) == 1) {
            bike.climb = 1;
            bike.lift = random(65, 85);
            bike.speed = random(45, 90);
        } else {
            bike.climb = 0;
            bike.airborne = 0;
            bike.downTime = random(4, 5);
            bike.speed = random(3, 8);
            settleBike();
        }
    }
}

// Runs only on the ground, off a ramp, during a landing started by touchDown, and once
// landingStepTime ms have passed since the last step.
void landingStep() {
    Bike& bike = raceBike;
    if (bike.crashed != 0 || !wheelUp(bike) || bike.landing != 1 || rampAt(bike.x, bike.y) == 1 ||
        bike.airborne != 0 || !stampAged(bike.landingStepStamp, bike.landingStepTime)) {
        return;
    }
    bike.landingStepStamp = raceClock.now;
    settleBike();
    const int32_t tilt = bike.tilt;
    // A tilt of 1 or 2 either way pays 2 points and some speed. A larger tilt pays nothing and
    // adds no speed.
    if (tilt != 0 && std::abs(tilt) <= 2) {
        bike.speed = clamp(bike.speed + random(0, 27), 0, bike.maxspeed);
        settleBike();
        addScore(2);
    } else if (tilt == 0) {
        // A level landing pays best with the engine neither idling nor screaming.
        bike.speed = clamp(bike.speed + random(10, 35), 0, bike.maxspeed);
        settleBike();
        // A level landing pays 15 with the rpm above 25 and up to half of maxrpm, 10 at 25 or
        // below, and 0 above half.
        const int32_t eager = (bike.rpm > 25 && bike.rpm <= bike.maxrpm * 0.5) ? 1 : 0;
        const int32_t screaming = bike.rpm > bike.maxrpm * 0.5 ? 1 : 0;
        addScore(10 + 5 * eager - 10 * screaming);
    }
    // A nose-up landing puts the rear wheel down and, if the front is still up, sets the tilt to
    // 5. The next step then takes the positive branch, lowers the front, and ends the sequence. A
    // crooked landing takes two steps; a level one takes one.
    if (bike.tilt < 0) {
        playLanding(-40);
        bike.rearWheelUp = 0;
        if (bike.frontWheelUp == 1) bike.tilt = 5;
    } else if (bike.tilt > 0) {
        playLanding(40);
        bike.frontWheelUp = 0;
        if (bike.rearWheelUp == 1) bike.tilt = -5;
    } else {
        playLanding(0);
        bike.rearWheelUp = 0;
        bike.frontWheelUp = 0;
    }
    // With both wheels down, the sequence is over. Clearing landing lets launchBike apply its tilt
    // crash check again.
    if (!wheelUp(bike)) {
        bike.tilt = 0;
        bike.landing = 0;
        bike.landingStepTime = 0;
    }
}

// One lean step every 90 ms, held within -8..8. Holding both keys cancels out. race.cpp passes the
// lean-forward key as rightHeld, so forward raises the tilt.
void tiltKeys(bool rightHeld, bool leftHeld) {
    Bike& bike = raceBike;
    if (!stampAged(raceClock.tiltStamp, 90)) return;
    raceClock.tiltStamp = raceClock.now;
    if (rightHeld && bike.tilt < 8) bike.tilt += 1;
    if (leftHeld && bike.tilt > -8) bike.tilt -= 1;
    refreshTiltAlarm();
}

// One pulse every 250 ms, while a trip runs, pulses remain, the bike is not crashed and strikeout
// is 1.
void powerTripPulse() {
    Bike& bike = raceBike;
    if (bike.strikeout != 1 || bike.crashed != 0 || currentRace.series.boostTicks <= 0 ||
        currentRace.series.powerTrip != PowerTrip::Running || raceClock.now - raceClock.boostTickTime < 250) {
        return;
    }
    raceClock.boostTickTime = raceClock.now;
    currentRace.series.boostTicks -= 1;
    bike.speed += 35;  // the next drag step limits it
    bike.heat = clamp(bike.heat - 5, 0, 255);
    double pitch = 100;
    double volume = -7;
    // Pitch climbs 4 per pulse from 25 pulses left. Volume dips, then comes back: 24 pulses left
    // give pitch 108 and volume -11, while 20 or fewer give -7.
    if (currentRace.series.boostTicks < 25) {
        // The last pulses rise and fade.
        pitch = 100 + (26 - currentRace.series.boostTicks) * 4;
        volume = -7 + clamp(20 - currentRace.series.boostTicks, -5, 0);
    }
    setSoundParams(racePool, currentRace.powerTripSound, 0, static_cast<float>(volume), static_cast<float>(pitch));
    // The trip ends with one pulse still counted. The state goes back to counting ramps, not to a
    // cool-down.
    if (currentRace.series.boostTicks <= 1) {
        currentRace.series.powerTrip = PowerTrip::CountingRamps;
        stopSound(racePool, currentRace.powerTripSound);
        playOnce("powertrip end.flac");
    }
}

// While counting, a series with ramps fails when the gap since the last ramp reaches the window,
// or when the whole series passes 40500 ms. A cool-down ends one window after the failure, because
// the failure stamps lastRampTime.
void seriesTimeout() {
    if (currentRace.series.powerTrip == PowerTrip::CountingRamps && currentRace.series.count > 0 &&
        (raceClock.now - currentRace.series.lastRampTime >= currentRace.series.window ||
         raceClock.now - raceClock.seriesStart >= 40500)) {
        currentRace.series.lastRampTime = raceClock.now;
        failPowerTrip();
    } else if (currentRace.series.powerTrip == PowerTrip::CoolingDown &&
               raceClock.now - currentRace.series.lastRampTime >= currentRace.series.window) {
        currentRace.series.lastRampTime = raceClock.now;
        currentRace.series.powerTrip = PowerTrip::CountingRamps;
    }
}

// Also drops any pulses left, so powerTripPulse stops at once.
void failPowerTrip() {
    playOnce("rfail.flac");
    currentRace.series.powerTrip = PowerTrip::CoolingDown;
    currentRace.series.count = 0;
    currentRace.series.boostTicks = 0;
}

}  // namespace tarvex

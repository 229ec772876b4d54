/*
 * Moves the race bike forward a little on each call of updateBike. Each stage checks raceClock.now
 * against its own stamp in raceBike through stampAged, so it acts at most once per interval, and
 * most intervals change with speed, rpm or heat. The key handlers (throttleKeys, brakeKey,
 * sprintKey, restartFall) use the same stamps. Anything that moves the bike or changes its speed
 * calls settleBike, which keeps y in range, checks ramps, the finish and hazards, and moves the
 * sound listener. A crash leaves the rider at wreckX and moves bike.x to a recovery square behind
 * it; the down-time, walk and restart stages bring the rider back there and clear crashed.
 */
#include "race/bike_physics.h"

#include <cmath>

#include "audio/sound_pool.h"
#include "core/numbers.h"
#include "core/random.h"
#include "economy/bike.h"
#include "platform/dialogs.h"
#include "platform/keys.h"
#include "race/announcements.h"
#include "race/bike_sounds.h"
#include "race/jumps.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/elements.h"
#include "core/grid_math.h"
#include "ui/input.h"

namespace tarvex {

namespace {

// Balance factors kept in single precision: the products are formed in double,
// so 160 x 0.65 is 103.99999619 and revolutions of 104 count as above it.
constexpr float zRevShare = 0.63f;      // Z alone revs to this share of maxrpm
// Z stops adding revs at 63% of maxrpm but counts as driving up to 64% less the heat cut, so with
// a cool engine its revs are held near that level instead of decaying.
constexpr float zDriveShare = 0.64f;    // ... and holds the engine up to this share
// Multiplies heat: a heat of 50 lowers the Z drive limit by 5 rpm.
constexpr float heatDriveCut = 0.1f;    // heat takes this much off the Z drive limit
// A heat of 50 lowers the X rev limit by 1 rpm.
constexpr float heatRevCut = 0.02f;     // heat takes this much off the X rev limit
// The heat stage stops the temperature warning, and any lock-out with it, once heat falls below
// this share of tempermod.
constexpr float warningEndShare = 0.24f;
constexpr float heatingShare = 0.65f;   // above this share of maxrpm the engine heats
constexpr float hotShare = 0.8f;        // heat steps above this share cost points
constexpr float recoveryRunFactor = 0.06f;
constexpr float recoveryRunBase = 4.0f;

// Widens a float without changing its value, so every product uses the single-precision factor
// exactly.
constexpr double f(float factor) { return static_cast<double>(factor); }

bool wheelUp(const Bike& bike) { return bike.rearWheelUp == 1 || bike.frontWheelUp == 1; }

void throttleStage(bool zHeld, bool xHeld) {
    Bike& bike = raceBike;
    // The interval shortens as rpm rises and stays within 30..500 ms: accelTime 200 at rpm 100
    // gives 170 ms. The stamp is renewed in the air too, so that interval is used up there as
    // well.
    if (bike.rpm > 3 && bike.lockout <= 0 && (zHeld || xHeld) &&
        stampAged(bike.throttleStamp, clamp(bike.accelTime - bike.rpm * 0.3, 30, 500))) {
        bike.throttleStamp = raceClock.now;
        if (bike.airborne == 0 &&
            ((xHeld && bike.speed <= bike.maxspeed) || (zHeld && bike.speed <= bike.maxspeed * 0.55))) {
            // Example: rpm 100 with X held, speed 50 and maxspeed 150 adds 3.5 + 3 + 0.5, giving
            // 57. Z alone adds speed only below 55% of maxspeed.
            bike.speed = bike.speed + bike.rpm * 0.035 + (xHeld ? 3 : 0) + std::fabs(bike.speed - bike.maxspeed) * 0.005;
            bike.speed = clamp(bike.speed, 0, bike.maxspeed + bike.airborne * 60);
            settleBike();
        }
    } else if (rampAt(bike.x, bike.y) == 1 && bike.speed < 25 && stampAged(bike.throttleStamp, bike.accelTime * 0.5)) {
        // Rolling up a ramp at walking pace still creeps on.
        bike.throttleStamp = raceClock.now;
        // This branch also runs when no key is held or the engine is locked out, whenever the
        // throttle condition above fails.
        bike.speed += random(1, 2);
        settleBike();
    }
}

void dragStage() {
    Bike& bike = raceBike;
    const int32_t inRamp = rampAt(bike.x, bike.y);
    // Drag comes more often the faster the bike goes: the interval is coastTime less 2.5 ms per
    // unit of speed, plus 60 ms in the air and 50 on a ramp, held to 55..500 ms.
    if (bike.speed <= 0 ||
        !stampAged(bike.dragStamp, clamp(bike.coastTime - bike.speed * 2.5 + bike.airborne * 60 + inRamp * 50, 55, 500))) {
        return;
    }
    bike.dragStamp = raceClock.now;
    const bool up = wheelUp(bike);
    // Each step takes terrainDrag, 0.3% of the weight and 1.25; a raised wheel costs 2 more in the
    // air and 40 more on the ground. Example: drag 1 and weight 200 take 2.85.
    bike.speed = bike.speed - bike.terrainDrag - bike.weight * 0.003 - 2.0 * (up && bike.airborne != 0) -
                 40.0 * (up && bike.airborne == 0) - 1.25;
    bike.speed = clamp(bike.speed, 0, bike.maxspeed + bike.airborne * 60);
    settleBike();
    // Read again at every drag step, so the cooling stage's interval follows the square the bike
    // is on.
    bike.coolingRate = coolingAt(bike.x, bike.y);
}

void coolingStage() {
    Bike& bike = raceBike;
    // Cooling needs a positive rate and speed above 15. Each step takes between 1 and a fifth of
    // tempermod off the heat.
    if (bike.coolingRate <= 0 || bike.speed <= 15 || !stampAged(bike.coolingStamp, bike.coolingRate)) return;
    bike.coolingStamp = raceClock.now;
    bike.heat -= random(1, roundEven(bike.tempermod * 0.2));
    bike.heat = clamp(bike.heat, 0, bike.tempermod);
    // At half of tempermod the warning and any lock-out end, well above the heat stage's 24%
    // threshold.
    if (bike.heat <= bike.tempermod * 0.5 && temperatureWarningPlaying()) {
        stopTemperatureWarning();
        bike.lockout = 0;
    }
}

void heatStage() {
    Bike& bike = raceBike;
    if (builder.editMode == EditMode::Builder) return;
    // Due every 550 ms while the engine runs and every 755 ms while it is locked out; a locked-out
    // engine on a crashed bike gets no heat steps.
    const bool due = (bike.lockout == 0 && stampAged(bike.heatStamp, 550)) ||
                     (bike.lockout > 0 && stampAged(bike.heatStamp, 755) && bike.crashed == 0);
    if (!due) return;
    bike.heatStamp = raceClock.now;
    const double pct = percentOf(bike.heat, bike.tempermod);
    // A lock-out can only come while the warning is already playing, because the first branch
    // takes any pass where it is not, so a sudden jump to full heat starts the warning and locks
    // out on a later pass.
    if (bike.heat >= bike.tempermod * 0.75 && !temperatureWarningPlaying()) {
        startTemperatureWarning(pct);
    } else if (bike.heat >= bike.tempermod && bike.lockout <= 0) {
        // Overheated: the engine dies until it has cooled for a while.
        bike.lockout = roundEven(bike.tempermod * 0.1 + bike.lockout + 6);
        // Example: tempermod 100 with no lock-out sets lockout to 16 passes, about 12 s at 755 ms
        // each.
        addScore(-20);
    }
    if (temperatureWarningPlaying()) refreshTemperatureWarning(pct);
    // Lock-out down to 1, a running power trip, or heat below 24% each end the warning and clear
    // the lock-out, but only while the warning is playing.
    if ((bike.lockout == 1 || currentRace.series.powerTrip == PowerTrip::Running ||
         bike.heat < bike.tempermod * f(warningEndShare)) &&
        temperatureWarningPlaying()) {
        stopTemperatureWarning();
        bike.lockout = 0;
    }
    if (bike.lockout <= 0) {
        // At or below a quarter of maxrpm the heat falls by 2. Above 65% it rises by 4% of rpm
        // (rpm 150 adds 6), plus 8 when flat out in the air. Between the two, heat holds.
        if (bike.rpm <= bike.maxrpm * 0.25) {
            bike.heat -= 2;
        } else if (bike.rpm > bike.maxrpm * f(heatingShare)) {
            const int32_t flatOutInAir = (bike.airborne != 0 && bike.rpm >= bike.maxrpm) ? 1 : 0;
            bike.heat = roundEven(bike.heat + bike.rpm * 0.04 + 8 * flatOutInAir);
        }
    } else {
        // While locked out, heat falls by 1% to 10% of tempermod each pass and the lock-out count
        // runs down by one.
        bike.heat -= random(roundEven(bike.tempermod * 0.01), roundEven(bike.tempermod * 0.1));
        bike.lockout -= 1;
    }
    bike.heat = clamp(bike.heat, 0, bike.tempermod);
    settleBike();
    // Running hot costs 10 points per heat step, but not while locked out.
    if (bike.heat >= bike.tempermod * f(hotShare) && bike.lockout <= 0) addScore(-10);
}

void hitBarrier() {
    Bike& bike = raceBike;
    playBarrierCrash();
    // Outside a running power trip, a barrier costs 3000 points and throws the bike back 8 to 10
    // squares at a standstill; during one the bike breaks through for 2000.
    if (currentRace.series.powerTrip != PowerTrip::Running) {
        addScore(-3000);
        bike.x -= random(8, 10);
        bike.speed = 0;
        settleBike();
        if (currentRace.series.count >= 1) failPowerTrip();
    } else if (currentRace.series.powerTrip == PowerTrip::Running) {
        ramBarrier(bike.x, bike.y);
        addScore(2000);
    }
}

void movementStage() {
    Bike& bike = raceBike;
    // The bike moves one square per interval: stepBase less 1.9 ms per unit of speed, never under
    // 70 ms. Below speed 1 it does not move.
    if (bike.speed < 1 || !stampAged(bike.moveStamp, clamp(stepBase - bike.speed * 1.9, 70, stepBase))) return;
    bike.moveStamp = raceClock.now;
    if (bike.crashed == 0) {
        bike.x += 1;
        bike.x = clamp(bike.x, 0, currentTrack.length);
        if (barrierAhead(bike.x, bike.y) == 0) hitBarrier();
        if (bike.airborne == 0) switchTerrain();
        smashBoxes(bike.x + 3, bike.y, 2);
        updateRampSounds();
        const int32_t light = stopLightAt(bike.x, bike.y);
        // Orange costs points only at speed 50 or more; red always costs points and money and adds
        // to redLights.
        if (light == stopLightOrange && bike.speed >= 50) {
            addScore(-orangeLightPenalty);
            announcePenalty(Penalty::OrangeLight);
        }
        if (light == stopLightRed) {
            bike.redLights += 1;
            playSound(racePool, "stoplt-pass.flac", {.group = SoundGroup::Track});
            addScore(-redLightPenalty);
            career.money -= redLightFine;
            announcePenalty(Penalty::RedLight);
        }
        // The look-ahead grows with speed: at speed 100 the square 10 ahead is checked.
        if (skyDestroyerAhead(bike.x + roundEven(bike.speed * 0.1), 15) <= 15) playSound(racePool, "sky_destroyerw.flac", {.group = SoundGroup::Track});
    } else {
        // While crashed, the wreck slides on in walkDir, which the crash sets to 1, for as long as
        // the crash speed lasts.
        bike.wreckX += bike.walkDir;
    }
    settleBike();
}

void downTimeStage() {
    Bike& bike = raceBike;
    // Runs once a second while crashed; the count stops once it has reached -1.
    if (bike.crashed == 0 || bike.downTime <= -1 || !stampAged(bike.downTimeStamp, 1000)) return;
    bike.downTimeStamp = raceClock.now;
    bike.downTime -= 1;
    // At zero, walking starts at 400 to 450 ms a step, heading toward bike.x, the recovery square.
    if (bike.downTime == 0 && bike.stepTime <= 0) {
        bike.stepTime = random(400, 450);
        bike.walkDir = bike.wreckX > bike.x ? -1 : 1;
    }
}

void walkStage() {
    Bike& bike = raceBike;
    if (bike.crashed == 0 || bike.stepTime <= 0 || !stampAged(bike.footstepStamp, bike.stepTime)) return;
    bike.footstepStamp = raceClock.now;
    // Each step gets 2 to 10 ms slower, held to 100..755 ms; sprintKey takes time back off.
    bike.stepTime = clamp(bike.stepTime + random(2, 10), 100, 755);  // the rider tires
    playFootstep();
    bike.wreckX += bike.walkDir;
    settleBike();
    // Within two squares of the recovery square the walk ends and a restart count of 10 to 35 is
    // drawn.
    if (std::abs(bike.wreckX - bike.x) <= 2) {
        currentRace.loadVolume = 2;
        bike.stepTime = 0;
        bike.restarting = 1;
        bike.restartCount = random(10, 35);
    }
}

void restartStage() {
    Bike& bike = raceBike;
    // The count falls every 20 ms; while it is 1 or more the engine revs up 6 to 10, and at -16
    // the rider is back on. Starting from 35 that takes 51 steps, about a second.
    if (bike.restarting != 1 || bike.restartCount <= -30 || !stampAged(bike.restartStamp, 20)) return;
    bike.restartStamp = raceClock.now;
    bike.restartCount -= 1;
    if (bike.restartCount >= 1) {
        bike.rpm += random(6, 10);
        applyEngineLimits(bike, RevFloor::Sinking);
    }
    if (bike.restartCount == -16) {
        bike.restarting = 0;
        bike.crashed = 0;
    }
}

// The rider's way back: the first stretch behind the wreck, long enough to get
// going again, that is free of ramps; never on or just beside a ramp.
void findRecoverySquare() {
    Bike& bike = raceBike;
    // Example: accelTime 200 needs a run of 200 x 0.06 + 4 = 16 ramp-free squares.
    const double needed = bike.accelTime * f(recoveryRunFactor) + f(recoveryRunBase);
    int32_t p = bike.wreckX;
    int32_t run = 0;
    // Searches at most 121 squares behind the wreck. If no long enough run is found, bike.x stays
    // at the crash square, which wreckX also holds.
    for (int i = 0; i < 121; ++i) {
        p -= 1;
        // When the run is long enough, p is its rearmost square and the wreck lies ahead of it.
        run = rampAt(p, 0) == 1 ? 0 : run + 1;
        if (run < needed) continue;
        for (const Ramp& ramp : ramps) {
            if (ramp.x2 <= 0) continue;
            // A track file may put a ramp's ends anywhere: compared wide, and
            // a square past the grid's end wraps like every file-given value.
            if (p >= static_cast<int64_t>(ramp.x1) - 3 && p <= static_cast<int64_t>(ramp.x2) + 3) {
                p = wrap32(static_cast<int64_t>(ramp.x2) + 2);
                break;
            }
        }
        bike.x = p;
        bike.y = 0;
        return;
    }
}

}  // namespace

// The difference from raceClock.now is compared in double, so fractional intervals such as
// accelTime * 0.5 work.
bool stampAged(int32_t stamp, double intervalMs) { return static_cast<double>(raceClock.now - stamp) >= intervalMs; }

void applyEngineLimits(Bike& bike, RevFloor floor) {
    // Sinking lets rpm fall to -55, where the dying engine sputters; Zero keeps it at 0 or more.
    // The top is maxrpm plus 100 per unit of airborne.
    const double low = floor == RevFloor::Sinking ? -55 : 0;
    bike.rpm = clamp(bike.rpm, low, bike.maxrpm + bike.airborne * 100);
    refreshEngineSounds(bike);
}

void throttleKeys(bool zHeld, bool xHeld) {
    Bike& bike = raceBike;
    // The three rises share the rpm-rise stamp: at most one acts per interval.
    if (bike.lockout == 0) {
        // Negative revs climb back 1 or 2 per spool interval before any key can raise them.
        if (bike.rpm < 0 && stampAged(bike.rpmRiseStamp, bike.spool)) {
            bike.rpmRiseStamp = raceClock.now;
            bike.rpm += random(1, 2);
            applyEngineLimits(bike, RevFloor::Sinking);
        }
        if (zHeld && stampAged(bike.rpmRiseStamp, bike.spool) &&
            bike.rpm < bike.maxrpm * f(zRevShare) + bike.airborne * 80) {
            bike.rpmRiseStamp = raceClock.now;
            bike.rpm += random(2, 6);
            applyEngineLimits(bike, RevFloor::Zero);
        }
        if (xHeld && stampAged(bike.rpmRiseStamp, bike.spool)) {
            bike.rpmRiseStamp = raceClock.now;
            bike.rpm += random(3, 8);
            // X revs 3 to 8 but loses 1 to 6 again when above maxrpm less 2% of the heat.
            if (bike.rpm > bike.maxrpm - bike.heat * f(heatRevCut)) {
                bike.rpm -= random(1, 6);
                applyEngineLimits(bike, RevFloor::Zero);
            }
            applyEngineLimits(bike, RevFloor::Zero);
        }
    }
    // Example: maxrpm 160 and heat 50 keep Z driving below 102.4 - 5 = 97.4 rpm, while X always
    // drives. Revs fall only when the engine is not driven.
    const bool driven = bike.lockout == 0 &&
                        (xHeld || (zHeld && bike.rpm < bike.maxrpm * f(zDriveShare) - bike.heat * f(heatDriveCut) +
                                                           bike.airborne * 80));
    // A locked-out engine may sink to -59; one that is not locked out stops falling at 1.
    const bool canFall = bike.lockout >= 1 ? bike.rpm > -59 : bike.rpm > 1;
    if (stampAged(bike.rpmFallStamp, bike.decayTime) && canFall && !driven && bike.crashed == 0 &&
        bike.restarting == 0) {
        bike.rpm -= random(2, 6);
        // At -25 or below, the load volume rises by 0.75 to 3.75 (at most 20) and rpm jumps back
        // up by as much as 25.
        if (bike.rpm <= -25) {
            // The dying engine sputters.
            currentRace.loadVolume = static_cast<float>(clamp(currentRace.loadVolume + random(0, 3) + 0.75, 0, 20));
            bike.rpm += random(0, 25);
            applyEngineLimits(bike, RevFloor::Sinking);
        }
        bike.rpmFallStamp = raceClock.now;
        applyEngineLimits(bike, RevFloor::Sinking);
    }
}

void brakeKey() {
    Bike& bike = raceBike;
    // Braking needs the ground and speed above 2. Its interval is half of stepBase less 1.5 ms per
    // unit of speed, held to 3..50 ms.
    if (bike.airborne != 0 || bike.speed <= 2 ||
        !stampAged(bike.brakeStamp, clamp(stepBase * 0.5 - bike.speed * 1.5, 3, 50))) {
        return;
    }
    bike.brakeStamp = raceClock.now;
    if (bike.speed > 15) playBrakeSounds();
    bike.speed = clamp(bike.speed - bike.terrainDrag - random(1, 3), 0, bike.maxspeed);
    settleBike();
    bike.rpm -= random(1, 5);
    applyEngineLimits(bike, RevFloor::Zero);
}

void sprintKey() {
    Bike& bike = raceBike;
    // Works only while crashed, in the last second of down time or after it, and while steps are
    // slower than 100 ms.
    if (bike.crashed == 0 || bike.downTime > 1 || bike.stepTime <= 100) return;
    bike.stepTime -= random(1, 25);
    bike.stepTime = clamp(bike.stepTime, 100, 755);
}

void restartFall() {
    Bike& bike = raceBike;
    // Once the restart count is below zero, revs decay by 0 to 10 per decayTime, never below 0.
    if (bike.restarting != 1 || bike.rpm <= 0 || bike.restartCount >= 0 ||
        !stampAged(bike.rpmFallStamp, bike.decayTime)) {
        return;
    }
    bike.rpmFallStamp = raceClock.now;
    bike.rpm -= random(0, 10);
    bike.rpm = clamp(bike.rpm, 0, bike.maxrpm);
    applyEngineLimits(bike, RevFloor::Sinking);
}

void updateBike() {
    const bool zHeld = keyDown(raceKey(RaceAction::GentleThrottle));
    const bool xHeld = keyDown(raceKey(RaceAction::FullThrottle));
    // Speed changes come before the one-square move and the crash stages come last, so a remount
    // in restartStage lets throttle act from the next pass.
    if (raceBike.crashed == 0) throttleStage(zHeld, xHeld);
    dragStage();
    coolingStage();
    heatStage();
    movementStage();
    verticalStep();
    landingStep();
    downTimeStage();
    walkStage();
    restartStage();
}

void settleBike() {
    Bike& bike = raceBike;
    bike.y = clamp(bike.y, 0, 150);
    rampContact();
    rampClearing();
    // Reaching the track's length ends the race only in racing mode and only while riding.
    if (bike.x >= currentTrack.length && bike.crashed == 0) {
        if (builder.editMode != EditMode::Racing) {
            // The builder's track has no end: back off and go on building.
            bike.x -= 5;
            platform::beep(880, 100);
            bike.speed = 0;
        } else {
            currentRace.finished = true;
        }
    }
    // Outside a running power trip, a hit is fatal even while crashed.
    if (skyDestroyerHit(bike.x, bike.y) != 0 && currentRace.series.powerTrip != PowerTrip::Running) {
        fatalHazard(FatalCause::SkyDestroyer);
    }
    // The listener follows the rider: the bike's square while riding, the wreck's while crashed.
    // Bombs are armed only while riding.
    if (bike.crashed == 0) {
        updateListener(racePool, bike.x, bike.y, 0, 0);
        updateListener(interfacePool, bike.x, bike.y, 0, 0);
        armBombs(bike.x, bike.y);
    } else {
        updateListener(racePool, bike.wreckX, bike.wreckY, 0, 0);
        updateListener(interfacePool, bike.wreckX, bike.wreckY, 0, 0);
    }
    refreshWheelsAndWind();
}

void crashBike(Crash how) {
    Bike& bike = raceBike;
    // Ignored during a running power trip and when the rider is already down.
    if (currentRace.series.powerTrip == PowerTrip::Running || bike.crashed != 0) return;
    restartRampSounds();
    playPositionedFlat(racePool, "crash.flac",
                       {.group = SoundGroup::Bike, .listener = {bike.x, bike.y}, .source = {bike.x, bike.y}});
    bike.crashed = 1;
    bike.rpm = 0;
    applyEngineLimits(bike, RevFloor::Sinking);
    bike.landing = 0;
    bike.rearWheelUp = 0;
    bike.frontWheelUp = 0;
    bike.heat = 0;
    bike.landingStepTime = 0;
    bike.lockout = 0;
    bike.tilt = 0;
    bike.coolingRate = 0;
    bike.climb = 1;
    // wreckX must be set to the crash square before findRecoverySquare, which searches back from
    // it.
    bike.wreckX = bike.x;
    bike.wreckY = bike.y;
    // With airborne set and the extra speed, movementStage throws the wreck onward until drag
    // stops it.
    bike.airborne = 1;
    if (how == Crash::OntoRampTooSlowly) {
        bike.speed += random(5, 50);
    } else {
        bike.speed += random(5, 35);
        bike.lift += random(15, 40);
    }
    stopTiltAlarm();
    stopTemperatureWarning();
    addScore(-25);
    silenceEngineSounds(bike);
    bike.y = 0;
    bike.walkDir = 1;
    findRecoverySquare();
}

}  // namespace tarvex

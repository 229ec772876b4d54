/*
 * Plays the ridden bike's sounds on the race pool. startBikeSounds opens the engine, wheel and
 * wind loops and stores their ids on raceBike, so it must run before any other call here. Later
 * calls only re-level those ids through setLevel, or swap a wheel loop when the ground changes.
 * The level laws are plain functions of a Bike, so the same numbers drive both the loops and any
 * check of them. The tilt alarm and temperature warning keep their ids on currentRace instead.
 */
#include "race/bike_sounds.h"

#include <cmath>

#include "audio/sound_pool.h"
#include "core/numbers.h"
#include "core/random.h"
#include "economy/bike.h"
#include "state/race_state.h"
#include "tracks/terrain.h"

namespace tarvex {

namespace {

// Nine revolution bands, each with one loop in bandSounds and one in bandLoadSounds.
constexpr int32_t bandCount = 9;

// Inclusive revolution range of a band and the pitch offset added to the revolutions inside it.
// The table's ranges join without gaps from -40 to 300.
struct BandRange {
    int32_t low, high;
    double pitchOffset;
};
// Band 0 is special: it rises half as fast again as the revolutions.
constexpr BandRange bandTable[bandCount] = {
    {-40, 30, 100}, {31, 80, 78},    {81, 104, 48},   {105, 130, 18},  {131, 160, -8},
    {161, 180, -28}, {181, 200, -60}, {201, 220, -75}, {221, 300, -90},
};

// Heat as a percentage of tempermod; it caps the load layer and drives the temperature warning.
double heatPercent(const Bike& bike) { return percentOf(bike.heat, bike.tempermod); }

// Starts a looping sound, by default in the bike group, and returns the pool id that callers keep
// to re-level or stop it later.
int32_t startLoop(const std::string& name, double pan, double volume, int32_t pitch, double offset = 0,
                  SoundGroup group = SoundGroup::Bike) {
    return playSound(racePool, name,
                     {.group = group,
                      .loop = 1,
                      .startPosition = offset,
                      .pan = static_cast<float>(pan),
                      .volume = static_cast<float>(volume),
                      .pitch = pitch});
}

void setLevel(int32_t id, double pan, double volume, double pitch) {
    setSoundParams(racePool, id, static_cast<float>(pan), static_cast<float>(volume), static_cast<float>(pitch));
}

// Wheel loops start at a random point so the two wheels never sound in step.
int32_t startWheel(const std::string& name, double pan, double speed) {
    // Start level follows speed: at speed 0 the loop starts at -40 dB with pitch 50, at speed 60
    // at 20 dB with pitch 110, until refreshWheelsAndWind clamps it.
    return startLoop(name, pan, speed - 40, roundEven(speed + 50), random(0, 755));
}

// Picks a numbered brake variant through random(1, 6); no surface gives "brkN.flac", a surface
// such as mud gives "brk-mudN.flac".
std::string brakeName(const std::string& terrain) {
    const std::string number = std::to_string(random(1, 6));
    if (terrain.empty()) return "brk" + number + ".flac";
    return "brk-" + terrain + number + ".flac";
}

}  // namespace

bool engineBand(int32_t rpm, int32_t& band, double& pitch) {
    if (rpm < bandTable[0].low || rpm > bandTable[bandCount - 1].high) return false;
    for (int32_t i = 0; i < bandCount; ++i) {
        if (rpm >= bandTable[i].low && rpm <= bandTable[i].high) {
            band = i;
            pitch = (i == 0 ? rpm * 1.5 : rpm) + bandTable[i].pitchOffset;
            return true;
        }
    }
    return false;
}

namespace {
// The speed term counts only while this wheel is down and the bike is not crashed. A lifted wheel
// therefore sits at -25 dB, and a grounded wheel at speed 50 sits at -5 dB, capped at -2 dB. Pitch
// follows speed whether or not the wheel is down.
SoundLevel wheelLevel(const Bike& bike, int32_t wheelUp, double pan, double basePitch) {
    const int32_t down = (wheelUp == 0 && bike.crashed == 0) ? 1 : 0;
    return {pan, static_cast<double>(clamp(bike.speed * 0.4 * down - 25, -50, -2)), bike.speed * 0.25 + basePitch};
}
}  // namespace

// The rear wheel is panned left with a lower base pitch; the front wheel is panned right.
SoundLevel rearWheelLevel(const Bike& bike) { return wheelLevel(bike, bike.rearWheelUp, -80, 50); }
SoundLevel frontWheelLevel(const Bike& bike) { return wheelLevel(bike, bike.frontWheelUp, 80, 60); }

// Lift raises the pitch only while airborne, but it adds to the volume either way. On the ground
// the volume stops at -25 dB and in the air at 0 dB. At speed 100 with no lift, the pitch is 70
// and the volume -10 dB, capped to -25 dB on the ground.
SoundLevel windLevel(const Bike& bike) {
    const double pitch = clamp(bike.speed * 0.45 + bike.lift * 0.65 * bike.airborne + 25, 15, 250);
    const double high = bike.airborne != 0 ? 0 : -25;
    const double volume = clamp(bike.speed * 0.15 + clamp(bike.lift * 0.14, 0, 30) - 25, -55, high);
    return {0, volume, pitch};
}

// A single engine uses one loop plus an optional load loop, rewound and set to 0 dB at pitch 50. A
// band set starts all nine band loops with only band 0 audible, and each load loop at -80 dB.
void startBikeSounds() {
    Bike& bike = raceBike;
    if (bike.singleEngine == 1) {
        const std::string base = "engine" + std::to_string(bike.engineNumber);
        bike.engineSound = startLoop(base + ".flac", 0, -50, 50);
        if (bike.loadLayer == 1) bike.engineLoadSound = startLoop(base + "st.flac", 0, -50, 50);
        rewindSound(racePool, bike.engineSound);
        rewindSound(racePool, bike.engineLoadSound);
        setLevel(bike.engineSound, 0, 0, 50);
        setLevel(bike.engineLoadSound, 0, 0, 50);
    } else {
        const std::string base = "mc" + std::to_string(bike.bandSet);
        for (int32_t i = 0; i < bandCount; ++i) {
            bike.bandSounds[i] = startLoop(base + "sp" + std::to_string(i) + ".flac", 0, i == 0 ? 0 : -80, 100);
            if (bike.loadLayer == 1) {
                bike.bandLoadSounds[i] = startLoop(base + "rpm" + std::to_string(i) + ".flac", 0, -80, bike.rpm + 60);
            }
        }
        setLevel(bike.bandSounds[0], 0, 0, 100);
    }
    bike.rearWheelSound = startWheel("mc1lt.flac", -80, bike.speed);
    bike.frontWheelSound = startWheel("mc1rt.flac", 80, bike.speed);
    bike.windSound = startLoop("wind.flac", 0, bike.speed - 25, roundEven(bike.speed + 25), 0, SoundGroup::Ambience);
}

// The load layer plays at loadVolume - 25 dB. For a band set, the current band is brought to 0 dB.
// When the band changes, or on every call while it is band 0, all other bands are muted and
// gearBand records the band.
void refreshEngineSounds(Bike& bike) {
    const double load = currentRace.loadVolume - 25.0;
    if (bike.singleEngine == 1) {
        setLevel(bike.engineSound, 0, 0, bike.rpm + 50);
        if (bike.loadLayer == 1) setLevel(bike.engineLoadSound, 0, load, bike.rpm + 50);
        return;
    }
    int32_t band = 0;
    double pitch = 100;
    if (!engineBand(bike.rpm, band, pitch)) return;
    setLevel(bike.bandSounds[band], 0, 0, pitch);
    if (bike.loadLayer == 1) setLevel(bike.bandLoadSounds[band], 0, load, pitch);
    if (band != bike.gearBand || band == 0) {
        for (int32_t i = 0; i < bandCount; ++i) {
            if (i == band) continue;
            setLevel(bike.bandSounds[i], 0, -100, 10);
            setLevel(bike.bandLoadSounds[i], 0, -100, 10);
        }
        bike.gearBand = band;
    }
}

// Mutes both the single-engine and the band loops, so it does not depend on which kind the bike
// uses.
void silenceEngineSounds(Bike& bike) {
    setLevel(bike.engineSound, 0, -100, 25);
    setLevel(bike.engineLoadSound, 0, -100, 25);
    for (int32_t i = 0; i < bandCount; ++i) {
        setLevel(bike.bandSounds[i], 0, -100, 25);
        setLevel(bike.bandLoadSounds[i], 0, -100, 25);
    }
}

// Z alone raises the load by 0.52 a step and X alone by 0.65. A lockout, or neither key held,
// lowers it by 0.75. Both keys held leaves it as it is. The result is kept between 0 and heat% *
// 0.2 + 5, so at 50% heat it is capped at 15.
void loadVolumeStep(bool zHeld, bool xHeld) {
    const Bike& bike = raceBike;
    if (bike.lockout < 1 && zHeld && !xHeld) {
        currentRace.loadVolume += 0.52f;
    } else if (bike.lockout < 1 && xHeld && !zHeld) {
        currentRace.loadVolume += 0.65f;
    } else if (bike.lockout >= 1 || (!zHeld && !xHeld && currentRace.loadVolume > 0)) {
        currentRace.loadVolume -= 0.75f;
    }
    currentRace.loadVolume = static_cast<float>(clamp(currentRace.loadVolume, 0, heatPercent(bike) * 0.2 + 5));
}

void refreshWheelsAndWind() {
    const Bike& bike = raceBike;
    const SoundLevel rear = rearWheelLevel(bike);
    const SoundLevel front = frontWheelLevel(bike);
    const SoundLevel wind = windLevel(bike);
    setLevel(bike.rearWheelSound, rear.pan, rear.volume, rear.pitch);
    setLevel(bike.frontWheelSound, front.pan, front.volume, front.pitch);
    setLevel(bike.windSound, wind.pan, wind.volume, wind.pitch);
}

// Surfaces are sampled two units ahead and behind. A wheel loop is restarted only when its surface
// differs from the stored one, and empty ground uses the plain file. The stored surfaces also name
// the brake sounds.
void switchTerrain() {
    Bike& bike = raceBike;
    const std::string ahead = surfaceAt(bike.x + 2, bike.y);
    if (ahead != bike.frontTerrain) {
        stopSound(racePool, bike.frontWheelSound);
        bike.frontWheelSound = startWheel(ahead.empty() ? "mc1rt.flac" : "mc1rt-" + ahead + ".flac", 80, bike.speed);
        bike.frontTerrain = ahead;
    }
    const std::string behind = surfaceAt(bike.x - 2, bike.y);
    if (behind != bike.rearTerrain) {
        stopSound(racePool, bike.rearWheelSound);
        bike.rearWheelSound = startWheel(behind.empty() ? "mc1lt.flac" : "mc1lt-" + behind + ".flac", -80, bike.speed);
        bike.rearTerrain = behind;
    }
    bike.terrainDrag = bike.rearTerrain == "mud" ? 2.0 : 0.0;
}

void startTiltAlarm() {
    stopSound(racePool, currentRace.tiltSound);  // a jump never leaves an alarm behind
    currentRace.tiltSound = startLoop("tiltalarm.flac", 0, 0, 100);
}

// Pan and pitch follow tilt: a tilt of 10 pans to 20 and pitches to 120.
void refreshTiltAlarm() { setLevel(currentRace.tiltSound, raceBike.tilt * 2, 0, 100 + raceBike.tilt * 2); }

void stopTiltAlarm() { stopSound(racePool, currentRace.tiltSound); }

bool temperatureWarningPlaying() { return isSoundPlaying(racePool, currentRace.temperatureSound) != 0; }

// Starts at half slope: 60% heat plays at -10 dB. The refresh uses a steeper 0.75 slope, so 60%
// heat reaches 0 dB there, and the pitch rises to 125 during a lockout.
void startTemperatureWarning(double pct) {
    currentRace.temperatureSound = startLoop("oindicate.flac", 0, clamp(pct * 0.5 - 40, -100, 0), 100);
}

void refreshTemperatureWarning(double pct) {
    setLevel(currentRace.temperatureSound, 0, clamp(pct * 0.75 - 40, -100, 0), raceBike.lockout > 0 ? 125 : 100);
}

void stopTemperatureWarning() { stopSound(racePool, currentRace.temperatureSound); }

int32_t playOnce(const std::string& name, double volume, int32_t pitch, double pan, SoundGroup group) {
    return playSound(racePool, name,
                     {.group = group,
                      .pan = static_cast<float>(pan),
                      .volume = static_cast<float>(volume),
                      .pitch = pitch});
}

// Volume rises with speed from -24 to 0 dB. At speed 100 it is -6 dB, the front plays at pitch 155
// panned right, and the rear at pitch 100 panned left.
void playBrakeSounds() {
    const Bike& bike = raceBike;
    const double volume = clamp(bike.speed * 0.08 - 14, -24, 0);
    playOnce(brakeName(bike.frontTerrain), volume, roundEven(bike.speed * 0.3 + 125), 40);
    playOnce(brakeName(bike.rearTerrain), volume, roundEven(bike.speed * 0.1 + 90), -40);
}

// Four layers play together; the first two spread wider in pitch than the last two.
void playBarrierCrash() {
    auto layer = [](int n, int32_t lowPitch, int32_t highPitch) {
        // The barrier's own crumbling: a sound of the track.
        playOnce("wgen-l" + std::to_string(n) + "-" + std::to_string(random(1, 5)) + ".flac", 0,
                 random(lowPitch, highPitch), 0, SoundGroup::Track);
    };
    layer(1, 75, 115);
    layer(2, 75, 115);
    layer(3, 90, 105);
    layer(4, 90, 105);
}

void playFootstep() { playOnce("step" + std::to_string(random(1, 5)) + ".flac"); }

void playLanding(int32_t pan) {
    playOnce("land" + std::to_string(random(1, 2)) + ".flac", 0, random(90, 105), pan);
}

}  // namespace tarvex

#pragma once
#include <cstdint>
#include <string>

#include "audio/sound_pool.h"

namespace tarvex {

struct Bike;

// What the bike sounds like. Every sound is in pool 0 and unpositioned, except
// the crash, which is placed at the bike. The laws are kept as small
// procedures so the race and the tests read the same numbers.

struct SoundLevel {
    double pan = 0;
    double volume = 0;  // dB
    double pitch = 100; // percent
};

// The band of a band-set engine and its pitch for some revolutions; false
// outside -40..300, where the engine sound is left as it is.
bool engineBand(int32_t rpm, int32_t& band, double& pitch);

// Wheel loops: volume follows speed while that wheel is down on a standing bike.
SoundLevel rearWheelLevel(const Bike& bike);
SoundLevel frontWheelLevel(const Bike& bike);
// Wind: speed and, in the air, the jump's lift.
SoundLevel windLevel(const Bike& bike);

// Starts the engine (single or band set), wheel and wind loops of raceBike.
void startBikeSounds();
// The engine half of applyEngineLimits: engine loops follow the revolutions.
void refreshEngineSounds(Bike& bike);
// A crash silences every engine loop until the restart revs it up again.
void silenceEngineSounds(Bike& bike);
// The engine load layer, every 60 ms in the key step.
void loadVolumeStep(bool zHeld, bool xHeld);
// Wheel and wind loops, from settleBike.
void refreshWheelsAndWind();
// The wheels change their loop when the ground two squares ahead or behind
// changes; mud also drags. Movement step, on the ground only.
void switchTerrain();

void startTiltAlarm();
void refreshTiltAlarm();
void stopTiltAlarm();

// The engine temperature warning; pct is the heat as a percentage of tempermod.
bool temperatureWarningPlaying();
void startTemperatureWarning(double pct);
void refreshTemperatureWarning(double pct);
void stopTemperatureWarning();

void playBrakeSounds();
void playBarrierCrash();
void playFootstep();
void playLanding(int32_t pan);
// A one-shot, unpositioned, on the race pool: a sound of the bike unless
// another group is named.
int32_t playOnce(const std::string& name, double volume = 0, int32_t pitch = 100, double pan = 0,
                 SoundGroup group = SoundGroup::Bike);

}  // namespace tarvex

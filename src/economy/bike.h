#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "economy/weapons.h"

namespace tarvex {

// Every bike, for sale, owned, selected or ridden, is this record. The stat
// fields come from the catalogue and the upgrades; the live fields are the
// state of a bike in a race and are 0 or empty elsewhere.
struct Bike {
    // live
    int32_t crashed = 0;
    int32_t x = 0;
    int32_t y = 0;     // height in squares
    int32_t tilt = 0;  // -8..8; negative = nose up
    double speed = 0;
    double lift = 0;   // vertical energy of a jump or of the wreck

    double maxspeed = 0;
    int32_t maxspeedCap = 0;
    int32_t climb = 0;  // +1 rising, -1 falling
    int32_t rpm = 0;
    int32_t maxrpm = 0;
    int32_t singleEngine = 0;
    int32_t maxrpmCap = 0;
    int32_t spool = 0;      // ms between revolution rises
    int32_t decayTime = 0;  // ms between revolution falls
    int32_t spoolMin = 0;
    int32_t heat = 0;
    int32_t tempermod = 0;  // heat capacity
    int32_t tempermodCap = 0;
    int32_t lockout = 0;    // overheat lock-out counter
    int32_t rearWheelUp = 0;
    int32_t frontWheelUp = 0;
    int32_t airborne = 0;
    int32_t landing = 0;
    int32_t strikeout = 0;  // the strikeout nitro kit is installed
    int32_t weight = 0;
    int32_t weightMin = 0;
    int32_t wreckX = 0;
    int32_t wreckY = 0;
    int32_t downTime = 0;   // seconds the rider stays down
    int32_t walkDir = 0;
    int32_t stepTime = 0;   // ms between the rider's footsteps
    int32_t accelTime = 0;  // ms; lower is quicker
    int32_t coastTime = 0;  // base ms between coasting drag steps
    int32_t accelTimeMin = 0;

    // live: the rest of the race state
    int32_t landingStepTime = 0;
    int32_t coolingRate = 0;  // ms between cooling steps on a strip; 0 = not on one
    std::string rearTerrain;
    std::string frontTerrain;
    double terrainDrag = 0;
    int32_t restarting = 0;
    int32_t restartCount = 0;
    int32_t redLights = 0;
    int32_t gearBand = 0;
    // time stamps (clock ms), one per timed behaviour
    int32_t throttleStamp = 0;
    int32_t dragStamp = 0;
    int32_t coolingStamp = 0;
    int32_t heatStamp = 0;
    int32_t moveStamp = 0;
    int32_t verticalStamp = 0;
    int32_t landingStepStamp = 0;
    int32_t downTimeStamp = 0;
    int32_t footstepStamp = 0;
    int32_t restartStamp = 0;
    int32_t rpmRiseStamp = 0;
    int32_t rpmFallStamp = 0;
    int32_t brakeStamp = 0;
    // sound ids in pool 0
    int32_t engineSound = 0;
    int32_t engineLoadSound = 0;
    std::array<int32_t, 9> bandSounds{};
    std::array<int32_t, 9> bandLoadSounds{};
    int32_t rearWheelSound = 0;
    int32_t frontWheelSound = 0;
    int32_t windSound = 0;

    // engine sound stats
    int32_t engineNumber = 0;
    int32_t loadLayer = 0;
    int32_t bandSet = 0;

    std::string name;    // model name; the bike's key in the shop
    std::string colour;
    int32_t reserved = 0;
    int32_t id = 0;      // identifier of an owned bike
    double worth = 0;
    int32_t lastWeaponSlot = 0;  // -1 = no weapon slots
    std::vector<WeaponSlot> weapons = std::vector<WeaponSlot>(1);  // always at least one entry
};

extern std::vector<Bike> bikeCatalogue;
extern std::vector<Bike> garage;
extern Bike currentBike;
extern Bike raceBike;

void fillBikeCatalogue();
void applyBikeLimits(Bike& bike);

}  // namespace tarvex

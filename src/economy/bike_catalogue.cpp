/*
 * Builds the four built-in bikes from a constant table into bikeCatalogue and registers each one
 * as a shop item of category "bike". Each item's key and name are the bike's name, so the shop can
 * match a chosen item back to its catalogue bike. garage holds the player's bikes and currentBike
 * the one in use; buying a bike copies a catalogue bike into both. applyBikeLimits clamps a bike's
 * tuned stats into their ranges.
 */
#include "economy/bike.h"

#include "core/numbers.h"
#include "core/random.h"
#include "economy/upgrades.h"

namespace tarvex {

std::vector<Bike> bikeCatalogue;
std::vector<Bike> garage;
Bike currentBike;
Bike raceBike;

namespace {

// One built-in bike: its stats, its shop price and its shop description.
struct CatalogueEntry {
    const char* name;
    const char* colour;
    int32_t price;
    double maxspeed;
    // Each Cap or Min field is the bound tuning works toward. It is a cap for the stats upgrades
    // raise (maxspeed, maxrpm, tempermod) and a minimum for those they cut (spool, weight,
    // accelTime).
    int32_t maxspeedCap;
    int32_t maxrpm;
    int32_t maxrpmCap;
    int32_t spool;
    int32_t spoolMin;
    int32_t decayTime;
    int32_t tempermod;
    int32_t tempermodCap;
    int32_t weight;
    int32_t weightMin;
    int32_t accelTime;
    int32_t coastTime;
    int32_t accelTimeMin;
    int32_t singleEngine;
    int32_t engineNumber;
    int32_t loadLayer;
    int32_t bandSet;
    // The index of the last weapon slot, so -1 means no slots and 0 means one.
    int32_t lastWeaponSlot;
    const char* description;
};

constexpr CatalogueEntry builtInBikes[] = {
    {"the testerface 123", "red", 1500, 115.0, 150, 160, 225, 95, 24, 30, 90, 250, 600, 450, 260, 300, 110, 1, 1, 0,
     0, -1,
     "This thing is nearly everybody's starting bike. Made to be ultra cheap and serviceable, this bike can be quite "
     "acceptable should you spend the time and money on upgrading it."},
    {"the testerface 456", "black", 18500, 145.0, 190, 180, 245, 125, 50, 80, 240, 800, 1520, 400, 180, 220, 135, 1,
     2, 0, 0, -1,
     "An evolved version of the testerface 1 2 3. Greater top speed from the factory, some people complain "
     "acceleration practically doesn't exist in this thing's vocabulary at first though."},
    {"Striker series Scarlet II", "Dark Red", 58500, 150.0, 200, 140, 200, 125, 80, 60, 155, 265, 755, 360, 150, 200,
     100, 1, 3, 0, 0, 0,
     "This bike is an absolute rocket ship. It's not uncommon to see fatal injuries on these things, but it's still "
     "the standard for entry-level competetive Tarvex bikes. These used to be much faster than they are currently, "
     "but officials from around the world declared them too dangerous at peak performance."},
    {"Ryno Solutions DynoRat", "blue", 137500, 125.0, 225, 180, 220, 50, 30, 30, 160, 455, 600, 480, 145, 245, 60, 0,
     0, 1, 1, 0,
     "Ryno Solutions produces top notch all terrain vehicles for off roading. Their first Tarvex bike is a smashing "
     "success! High engine output, fast acceleration and lightweight make this bike a great choice for longterm "
     "competetive Tarvex racing."},
};

Bike makeBike(const CatalogueEntry& entry) {
    Bike bike;
    bike.name = entry.name;
    bike.colour = entry.colour;
    bike.maxspeed = entry.maxspeed;
    bike.maxspeedCap = entry.maxspeedCap;
    bike.maxrpm = entry.maxrpm;
    bike.maxrpmCap = entry.maxrpmCap;
    bike.spool = entry.spool;
    bike.spoolMin = entry.spoolMin;
    bike.decayTime = entry.decayTime;
    bike.tempermod = entry.tempermod;
    bike.tempermodCap = entry.tempermodCap;
    bike.weight = entry.weight;
    bike.weightMin = entry.weightMin;
    bike.accelTime = entry.accelTime;
    bike.coastTime = entry.coastTime;
    bike.accelTimeMin = entry.accelTimeMin;
    bike.singleEngine = entry.singleEngine;
    bike.engineNumber = entry.engineNumber;
    bike.loadLayer = entry.loadLayer;
    bike.bandSet = entry.bandSet;
    bike.lastWeaponSlot = entry.lastWeaponSlot;
    // A bike always gets at least one WeaponSlot entry, since both -1 and 0 give a vector of 1.
    // weaponSlotCount still reports 0 usable slots for -1.
    bike.weapons.assign(entry.lastWeaponSlot < 0 ? 1 : entry.lastWeaponSlot + 1, WeaponSlot{});
    return bike;
}

}  // namespace

void fillBikeCatalogue() {
    for (const CatalogueEntry& entry : builtInBikes) {
        Bike bike = makeBike(entry);
        // Drawn anew every run: an owned bike is found by this id only within the run's save.
        bike.id = random(0, 4450000);
        bikeCatalogue.push_back(bike);
        // The item is registered with no stat and a zero factor, so it changes no stat and
        // priceFor charges the table price, e.g. 18500 for the testerface 456.
        defineUpgrade(entry.name, entry.name, entry.description, entry.price, "", 0, 0.0, "bike");
    }
}

void applyBikeLimits(Bike& bike) {
    // Weight stays between weightMin and 10000; tempermod and coastTime are not touched here.
    bike.weight = clamp(bike.weight, bike.weightMin, 10000);
    bike.accelTime = clamp(bike.accelTime, bike.accelTimeMin, 500);
    bike.maxrpm = clamp(bike.maxrpm, 40, bike.maxrpmCap);
    // For example, a testerface 123 tuned to maxspeed 175 is held at its cap of 150.
    bike.maxspeed = clamp(bike.maxspeed, 40, bike.maxspeedCap);
    bike.spool = clamp(bike.spool, bike.spoolMin, 300);
}

}  // namespace tarvex

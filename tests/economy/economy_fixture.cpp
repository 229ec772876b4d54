#include "economy_fixture.h"

#include "state/globals.h"
#include "support/test_support.h"
#include "ui/input.h"
#include "ui/menu.h"

namespace tarvex::test {

void resetEconomy(unsigned long long seed) {
    resetPlatform(seed);
    // In start-up order: the balance is drawn before the strikeout price and the bike ids.
    setGlobalStartValues();
    settings.extraRaceAnnouncements = false;  // the classic shop; the additions' tests turn it on
    clearKeyLatches();
    keyState.fill(0);
    menuState = MenuState{};
    upgradeList.clear();
    weaponCatalogue.clear();
    bikeCatalogue.clear();
    garage.clear();
    currentBike = Bike{};
    raceBike = Bike{};
    projectiles.fill(Projectile{});
    registerUpgrades();
    initWeapons();
    fillBikeCatalogue();
}

Bike catalogueBike(const std::string& name) {
    for (const Bike& bike : bikeCatalogue) {
        if (bike.name == name) return bike;
    }
    return Bike{};
}

void tuneToTheLimits(Bike& bike) {
    bike.strikeout = 1;
    bike.maxrpm = bike.maxrpmCap;
    bike.maxspeed = bike.maxspeedCap;
    bike.spool = bike.spoolMin;
    bike.tempermod = bike.tempermodCap;
    bike.accelTime = bike.accelTimeMin;
    bike.weight = bike.weightMin;
}

Upgrade* findItem(const std::string& key) {
    for (Upgrade& item : upgradeList) {
        if (item.key == key) return &item;
    }
    return nullptr;
}

}  // namespace tarvex::test

#pragma once
#include "economy/bike.h"
#include "economy/upgrades.h"
#include "economy/weapons.h"

namespace tarvex::test {

// A fresh run's economy: the seven upgrades, the weapon and the four bikes,
// an empty garage and no current bike.
void resetEconomy(unsigned long long seed = 1);

// The catalogue bike of that name (a copy), or an empty bike.
Bike catalogueBike(const std::string& name);
// The shop item of that key, or nullptr.
Upgrade* findItem(const std::string& key);

}  // namespace tarvex::test

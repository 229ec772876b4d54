#pragma once
#include "economy/bike.h"
#include "economy/upgrades.h"
#include "economy/weapons.h"

namespace tarvex::test {

// A fresh run's economy: a new player's balance drawn from the seed, the
// seven upgrades, the weapon and the four bikes, an empty garage and no
// current bike; the menu and the keys as at start-up; the classic shop (the
// extra announcements setting off).
void resetEconomy(unsigned long long seed = 1);

// The catalogue bike of that name (a copy), or an empty bike.
Bike catalogueBike(const std::string& name);
// Every stat of the bike at its limit and the strikeout kit installed.
void tuneToTheLimits(Bike& bike);

// The shop item of that key, or nullptr.
Upgrade* findItem(const std::string& key);

}  // namespace tarvex::test

// Placeholder until the upgrades land.
#include "economy/upgrades.h"

namespace tarvex {

std::vector<Upgrade> upgradeList;

void defineUpgrade(const std::string&, const std::string&, const std::string&, int32_t, const std::string&, int32_t,
                   double, const std::string&) {}
void registerUpgrades() {}
void computePrices() {}
void applyUpgrade(const Upgrade&) {}

}  // namespace tarvex

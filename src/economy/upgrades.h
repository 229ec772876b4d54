#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

struct Bike;

// One shop item: an upgrade of the current bike, or a bike for sale.
struct Upgrade {
    std::string description;
    std::string name;
    std::string key;       // the menu item's id; a bike's name for bikes
    int32_t basePrice = 0;
    int32_t price = 0;     // set by computePrices
    std::string category;  // "upgrade" or "bike"
    int32_t weightCut = 0;
    int32_t strikeoutKit = 0;
    int32_t spoolCut = 0;
    double factor = 0;
    int32_t maxrpmGain = 0;
    double maxspeedGain = 0;
    int32_t tempermodGain = 0;
    int32_t accelCut = 0;
};

extern std::vector<Upgrade> upgradeList;

void defineUpgrade(const std::string& key, const std::string& name, const std::string& description,
                   int32_t basePrice, const std::string& stat, int32_t amount, double factor,
                   const std::string& category);
void registerUpgrades();  // the seven upgrades, at start-up
void computePrices();
void applyUpgrade(const Upgrade& upgrade);  // on currentBike, unclamped

// The shop leaves an upgrade out once the stat it improves is at the bike's limit
// (the strikeout kit once installed).
bool upgradeAtLimit(const Upgrade& upgrade, const Bike& bike);

}  // namespace tarvex

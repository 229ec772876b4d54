/*
 * Keeps upgradeList, the shop's items, each built by defineUpgrade from a stat name and an amount.
 * registerUpgrades adds the seven tuning upgrades, and the bike catalogue adds its bikes the same
 * way. computePrices reprices every item for currentBike. applyUpgrade adds an upgrade's changes
 * to currentBike, and upgradeAtLimit tells the shop which upgrades to leave out.
 */
#include "economy/upgrades.h"

#include "core/numbers.h"
#include "core/random.h"
#include "economy/bike.h"

namespace tarvex {

std::vector<Upgrade> upgradeList;

void defineUpgrade(const std::string& key, const std::string& name, const std::string& description,
                   int32_t basePrice, const std::string& stat, int32_t amount, double factor,
                   const std::string& category) {
    Upgrade upgrade;
    upgrade.key = key;
    upgrade.name = name;
    upgrade.description = description;
    upgrade.basePrice = basePrice;
    upgrade.factor = factor;
    upgrade.category = category;
    // The stat name picks the one field that carries amount. An empty or unknown name, as bike
    // items use, sets no change field, and "strikeout" ignores amount and sets the kit to 1.
    if (stat == "maxrpm") {
        upgrade.maxrpmGain = amount;
    } else if (stat == "maxspeed") {
        upgrade.maxspeedGain = amount;
    } else if (stat == "tempermod") {
        upgrade.tempermodGain = amount;
    } else if (stat == "actimemod") {
        upgrade.accelCut = amount;
    } else if (stat == "spoolmod") {
        upgrade.spoolCut = amount;
    } else if (stat == "strikeout") {
        upgrade.strikeoutKit = 1;
    } else if (stat == "weight") {
        upgrade.weightCut = amount;
    }
    upgradeList.push_back(upgrade);
}

void registerUpgrades() {
    // basePrice and factor only feed priceFor; amount is the change applied per purchase.
    defineUpgrade("uptime", "upgrade engine computer",
                  "Modifying your engine with an upgraded computer allows your engine to respond quicker. This can "
                  "aid your bike through demanding terrain, or ramp series.",
                  300, "spoolmod", 24, 2.0, "upgrade");
    defineUpgrade("temper", "Upgrade engine ion core",
                  "Upgrading the ion core within your engine helps it withstand higher temperatures, though the "
                  "added defences means it'll take a while to cool down.",
                  50, "tempermod", 50, 2.0, "upgrade");
    defineUpgrade("transit", "Install a new transmission",
                  "The transmission is important in translating the raw power from your engine to the wheels. "
                  "Replacing this enables more efficient gear ratios and higher top end speeds.",
                  700, "maxspeed", 50, 30.0, "upgrade");
    defineUpgrade("weightkit", "Apply a weight reduction kit",
                  "A weight reduction kit is a great way to increase the overall performance of your bike. You'll "
                  "move faster through the air and on the ground.",
                  300, "weight", 50, 4.0, "upgrade");
    // The kit's price is drawn once per run, so it is fixed until the game restarts.
    defineUpgrade("strikeout", "Strikeout Nitro Kit",
                  "Although quite expensive to acquire, the strikeout kit is a very useful return of investment. "
                  "Magnetic and IR sensors are installed in the lower portion of your bike's chassey, and strikeout "
                  "injecters are fitted to your transmission and powertrain. Upon passing 10 or more ramps in a "
                  "preset time, the strikeout injecters will activate automatically, which will power your bike "
                  "independently through the air and on the ground for a short while. There is no limit to the "
                  "amount of times a racer can activate this, one condition is the time required to build up charge "
                  "shortens with each one.",
                  10 * random(1550, 1900), "strikeout", 1, 0.0, "upgrade");
    defineUpgrade("maxrpm", "Modify engine safety chip",
                  "Every Tarvex bike is equipped with a safety chip that governs the maximum output of the engine. "
                  "Modifying this with new firmware allows your engine to run faster especially at the low end, and "
                  "it also will run hotter for every modification performed.",
                  200, "maxrpm", 20, 8.0, "upgrade");
    defineUpgrade("actime", "Upgrade engine tork",
                  "The tork from your engine plays a vital role in accelerating through difficult terrain, or from a "
                  "crash. Upgrading this allows your bike to accelerate quicker.",
                  100, "actimemod", 15, 6.0, "upgrade");
}

namespace {

// Most upgrades grow dearer as the bike improves; the first matching rule wins.
int32_t priceFor(const Upgrade& item, const Bike& bike) {
    // The further accelTime is below 400, the dearer, with the extra held between 50 and 12500.
    // For example, 260 gives (400-260)*6 = 840, plus the base of 100, for 940.
    if (item.accelCut >= 1) return item.basePrice + clamp((400 - bike.accelTime) * item.factor, 50, 12500);
    // For example, tempermod 90 gives 90*2+50 = 230.
    if (item.tempermodGain >= 1) return roundEven(bike.tempermod * item.factor + item.basePrice);
    // For example, the transmission on maxspeed 115 costs 115*30+700 = 4150.
    if (item.maxspeedGain > 0) return roundEven(bike.maxspeed * item.factor + item.basePrice);
    if (item.maxrpmGain >= 1) return roundEven(bike.maxrpm * item.factor + item.basePrice);
    // A lower spool raises the price. For example, spool 95 gives 2*800+300-95 = 1805.
    if (item.spoolCut >= 1) return roundEven(item.factor * 800 + item.basePrice - bike.spool);
    if (item.strikeoutKit == 1) return item.basePrice;
    // Lighter bikes pay more. For example, weight 600 gives (2500-600)+300 = 2200.
    if (item.weightCut >= 1) return item.basePrice + clamp(2500 - bike.weight, 50, 12500);
    // Items with no stat, such as catalogue bikes, cost their base price.
    return item.basePrice;
}

}  // namespace

void computePrices() {
    // Every price is held at 140 or more.
    for (Upgrade& item : upgradeList) item.price = clamp(priceFor(item, currentBike), 140, 1000000000);
}

void applyUpgrade(const Upgrade& upgrade) {
    // No limits here: a purchase may carry a stat past its cap; the shop stops
    // offering the upgrade once the cap is reached, and loading a save clamps.
    currentBike.spool -= upgrade.spoolCut;
    currentBike.accelTime -= upgrade.accelCut;
    currentBike.maxrpm += upgrade.maxrpmGain;
    currentBike.tempermod += upgrade.tempermodGain;
    // Each kit adds 1 to strikeout, while upgradeAtLimit hides the kit only while strikeout is
    // exactly 1.
    currentBike.strikeout += upgrade.strikeoutKit;
    currentBike.maxspeed += upgrade.maxspeedGain;
    currentBike.weight -= upgrade.weightCut;
}

bool upgradeAtLimit(const Upgrade& upgrade, const Bike& bike) {
    if (upgrade.key == "strikeout" && bike.strikeout == 1) return true;
    // Each rule hides an upgrade once its stat has reached the bound it moves toward. An upgrade
    // that overshoots, e.g. maxspeed 140 plus 50 against a cap of 150, is hidden from then on.
    if (upgrade.maxrpmGain > 0 && bike.maxrpm >= bike.maxrpmCap) return true;
    if (upgrade.maxspeedGain > 0 && bike.maxspeed >= bike.maxspeedCap) return true;
    if (upgrade.spoolCut > 0 && bike.spool <= bike.spoolMin) return true;
    if (upgrade.tempermodGain > 0 && bike.tempermod >= bike.tempermodCap) return true;
    if (upgrade.accelCut > 0 && bike.accelTime <= bike.accelTimeMin) return true;
    if (upgrade.weightCut > 0 && bike.weight <= bike.weightMin) return true;
    return false;
}

}  // namespace tarvex

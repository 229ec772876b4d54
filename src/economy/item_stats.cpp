/*
 * Turns a bike or an upgrade into a spoken stat summary by walking one table of six tunable stats.
 * Each row has accessors for a bike's current value, its tuning bound and an upgrade's signed
 * change. bikeStats reads every row, while upgradeStats stops at the first row the upgrade
 * changes. shopItemStats finds a shop item by key and picks one of the two, judging upgrades
 * against currentBike.
 */
#include "economy/item_stats.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "economy/bike.h"
#include "economy/upgrades.h"

namespace tarvex {

namespace {

// One tunable stat: how it is said, where a bike keeps it and its limit, and
// how much an upgrade moves it (negative for the upgrades that cut it).
struct TunableStat {
    const char* name;
    const char* unit;
    double (*value)(const Bike&);
    double (*limit)(const Bike&);
    // Cut stats return a negative change so that now + change gives the value after the upgrade,
    // e.g. acceleration time 260 with a cut of 15 reads 245.
    double (*change)(const Upgrade&);
};

const TunableStat tunableStats[] = {
    {"top speed", "", [](const Bike& b) { return b.maxspeed; }, [](const Bike& b) { return double(b.maxspeedCap); },
     [](const Upgrade& u) { return u.maxspeedGain; }},
    {"acceleration time", " milliseconds", [](const Bike& b) { return double(b.accelTime); },
     [](const Bike& b) { return double(b.accelTimeMin); }, [](const Upgrade& u) { return -double(u.accelCut); }},
    {"weight", "", [](const Bike& b) { return double(b.weight); }, [](const Bike& b) { return double(b.weightMin); },
     [](const Upgrade& u) { return -double(u.weightCut); }},
    {"revolution limit", "", [](const Bike& b) { return double(b.maxrpm); },
     [](const Bike& b) { return double(b.maxrpmCap); }, [](const Upgrade& u) { return double(u.maxrpmGain); }},
    {"heat capacity", "", [](const Bike& b) { return double(b.tempermod); },
     [](const Bike& b) { return double(b.tempermodCap); }, [](const Upgrade& u) { return double(u.tempermodGain); }},
    {"engine response time", " milliseconds", [](const Bike& b) { return double(b.spool); },
     [](const Bike& b) { return double(b.spoolMin); }, [](const Upgrade& u) { return -double(u.spoolCut); }},
};

// Whole numbers as such; a tuned top speed may carry a fraction.
std::string number(double value) {
    // 115.0 is spoken "115" and 117.5 "117.50"; the 1e15 bound keeps the cast to long long in
    // range.
    if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string slotsText(const Bike& bike) {
    // lastWeaponSlot -1 gives "no weapon slots", 0 gives "1 weapon slot".
    const int32_t slots = bike.lastWeaponSlot + 1;
    if (slots <= 0) return "no weapon slots";
    return std::to_string(slots) + (slots == 1 ? " weapon slot" : " weapon slots");
}

}  // namespace

std::string bikeStats(const Bike& bike) {
    std::string text;
    for (const TunableStat& stat : tunableStats) {
        text += std::string(stat.name) + " " + number(stat.value(bike)) + stat.unit + ", tunable to " +
                number(stat.limit(bike)) + ". ";
    }
    text += slotsText(bike) + ".";
    if (bike.strikeout >= 1) text += " Strikeout nitro kit installed.";
    return text;
}

std::string upgradeStats(const Upgrade& upgrade, const Bike& bike) {
    // The strikeout kit moves no row of the table, so it is described by whether the bike already
    // has it.
    if (upgrade.strikeoutKit >= 1) {
        return bike.strikeout >= 1 ? "strikeout nitro kit installed."
                                   : "strikeout nitro kit not installed, installed after this upgrade.";
    }
    for (const TunableStat& stat : tunableStats) {
        const double change = stat.change(upgrade);
        // Stats the upgrade leaves at zero are skipped, so the first nonzero row is the one
        // spoken. For example, the ion core on a testerface 123 reads "heat capacity now 90, after
        // this upgrade 140, limit 250."
        if (change == 0) continue;
        const double now = stat.value(bike);
        return std::string(stat.name) + " now " + number(now) + stat.unit + ", after this upgrade " +
               number(now + change) + stat.unit + ", limit " + number(stat.limit(bike)) + stat.unit + ".";
    }
    return "";
}

std::string shopItemStats(const std::string& key) {
    for (const Upgrade& item : upgradeList) {
        if (item.key != key) continue;
        if (item.category == "upgrade") return upgradeStats(item, currentBike);
        // Bike items are matched to the catalogue by name, because fillBikeCatalogue used the name
        // as the key. An item that is neither an upgrade nor a catalogue bike yields "".
        for (const Bike& bike : bikeCatalogue) {
            if (bike.name == key) return bikeStats(bike);
        }
    }
    return "";
}

}  // namespace tarvex

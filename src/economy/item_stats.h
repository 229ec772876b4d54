#pragma once
#include <string>

namespace tarvex {

struct Bike;
struct Upgrade;

// What a shop or hangar item does, as the Tab key says it (with the extra
// announcements setting on).

// A bike's stats with the limits tuning can take them to, its weapon slots
// and its strikeout kit: "top speed 115, tunable to 150. ...".
std::string bikeStats(const Bike& bike);

// What an upgrade does to a bike: the stat now, after the upgrade (as the
// upgrade rules apply it, unclamped) and its limit.
std::string upgradeStats(const Upgrade& upgrade, const Bike& bike);

// A shop item by its key: a catalogue bike's stats, or an upgrade's effect on
// the current bike; "" for any other item.
std::string shopItemStats(const std::string& key);

}  // namespace tarvex

/*
 * Tests shop prices and upgrades against the testerface 123. It covers prices read from
 * currentBike, the clamps and floors of each price rule, the strikeout price fixed once per run,
 * and how applyUpgrade and upgradeAtLimit treat each stat. Every test resets the economy and
 * copies a catalogue bike into currentBike, because computePrices and applyUpgrade work on that
 * global. priceOf recomputes before each lookup, so a price reflects the bike as it stands at the
 * call.
 */
#include <gtest/gtest.h>

#include <set>

#include "economy_fixture.h"

namespace tarvex {
namespace {

// Returns -1 when no item has the key, so a missing item fails the comparison instead of being
// dereferenced.
int32_t priceOf(const std::string& key) {
    computePrices();
    const Upgrade* item = test::findItem(key);
    return item == nullptr ? -1 : item->price;
}

// Bike prices match the catalogue; upgrade prices are pinned for the untuned starter stats.
TEST(Prices, FollowTheUntunedStarterBike) {
    test::resetEconomy();
    currentBike = test::catalogueBike("the testerface 123");
    struct Case {
        const char* key;
        int32_t price;
    };
    const Case cases[] = {
        {"uptime", 1805}, {"temper", 230}, {"transit", 4150}, {"weightkit", 2200}, {"maxrpm", 1480},
        {"actime", 940}, {"the testerface 123", 1500}, {"the testerface 456", 18500},
        {"Striker series Scarlet II", 58500}, {"Ryno Solutions DynoRat", 137500},
    };
    for (const Case& c : cases) EXPECT_EQ(priceOf(c.key), c.price) << c.key;
}

// Pairs of cases pin where each rule bends. accelTime 400 and 480 both give 150, and weight 2450
// and 4000 both give 350, so those prices stop falling there. spool 1800 and tempermod 0 both land
// on the floor of 140.
TEST(Prices, ClampedRulesAndTheFloor) {
    test::resetEconomy();
    struct Case {
        const char* what;
        void (*tune)(Bike&);
        const char* key;
        int32_t price;
    };
    const Case cases[] = {
        {"torque at accelTime 400", [](Bike& b) { b.accelTime = 400; }, "actime", 150},
        {"torque past 400", [](Bike& b) { b.accelTime = 480; }, "actime", 150},
        {"torque at its ceiling", [](Bike& b) { b.accelTime = -5000; }, "actime", 12600},
        {"weight kit at 2450", [](Bike& b) { b.weight = 2450; }, "weightkit", 350},
        {"weight kit heavier still", [](Bike& b) { b.weight = 4000; }, "weightkit", 350},
        {"engine computer at spool 24", [](Bike& b) { b.spool = 24; }, "uptime", 1876},
        {"engine computer at spool 200", [](Bike& b) { b.spool = 200; }, "uptime", 1700},
        {"engine computer never below 140", [](Bike& b) { b.spool = 1800; }, "uptime", 140},
        {"ion core at 240", [](Bike& b) { b.tempermod = 240; }, "temper", 530},
        {"ion core never below 140", [](Bike& b) { b.tempermod = 0; }, "temper", 140},
        {"transmission rounds halves to even", [](Bike& b) { b.maxspeed = 100.75; }, "transit", 3722},
    };
    for (const Case& c : cases) {
        // Each case starts from an untouched starter bike, so only the one tuned stat differs.
        currentBike = test::catalogueBike("the testerface 123");
        c.tune(currentBike);
        EXPECT_EQ(priceOf(c.key), c.price) << c.what;
    }
}

// Eight seeds must give at least two different kit prices, each a multiple of 10 from 15500 to
// 19000. Switching currentBike to the DynoRat and recomputing must leave the price the same, so it
// is fixed at reset and does not come from the bike.
TEST(Prices, StrikeoutKitIsDrawnOncePerRun) {
    std::set<int32_t> seen;
    for (unsigned long long seed = 1; seed <= 8; ++seed) {
        test::resetEconomy(seed);
        currentBike = test::catalogueBike("the testerface 123");
        const int32_t price = priceOf("strikeout");
        EXPECT_EQ(price % 10, 0);
        EXPECT_GE(price, 15500);
        EXPECT_LE(price, 19000);
        // Prices are recomputed on every shop visit; the kit's stays put.
        currentBike = test::catalogueBike("Ryno Solutions DynoRat");
        EXPECT_EQ(priceOf("strikeout"), price);
        seen.insert(price);
    }
    EXPECT_GT(seen.size(), 1u);
}

// Upgrades add their step with no cap: tempermod 240 + 50 = 290, past the cap of 250, and only
// then does upgradeAtLimit report the ion core as spent.
TEST(Upgrades, ApplyWithoutLimitsAndDisappearAtTheLimit) {
    test::resetEconomy();
    currentBike = test::catalogueBike("the testerface 123");
    currentBike.tempermod = 240;
    const Upgrade ionCore = *test::findItem("temper");
    EXPECT_FALSE(upgradeAtLimit(ionCore, currentBike));
    applyUpgrade(ionCore);
    EXPECT_EQ(currentBike.tempermod, 290);  // past the cap of 250
    EXPECT_TRUE(upgradeAtLimit(ionCore, currentBike));

    // Each upgrade moves its own stat by its amount, and nothing else.
    struct Case {
        const char* key;
        // A pointer to member lets one loop read whichever stat the upgrade moves.
        int32_t Bike::*stat;
        int32_t delta;
    };
    const Case cases[] = {
        {"uptime", &Bike::spool, -24}, {"actime", &Bike::accelTime, -15}, {"maxrpm", &Bike::maxrpm, 20},
        {"weightkit", &Bike::weight, -50}, {"strikeout", &Bike::strikeout, 1},
    };
    for (const Case& c : cases) {
        currentBike = test::catalogueBike("the testerface 123");
        const Bike before = currentBike;
        applyUpgrade(*test::findItem(c.key));
        EXPECT_EQ(currentBike.*c.stat - before.*c.stat, c.delta) << c.key;
        // maxspeed is checked in every case because only transit, tested next, may change it.
        EXPECT_EQ(currentBike.maxspeed, before.maxspeed) << c.key;
    }
    currentBike = test::catalogueBike("the testerface 123");
    currentBike.maxspeed = 140;
    // 140 + 50 = 190 overshoots the cap of 150, and a stat past its cap still counts as at the
    // limit.
    applyUpgrade(*test::findItem("transit"));
    EXPECT_EQ(currentBike.maxspeed, 190.0);
    EXPECT_TRUE(upgradeAtLimit(*test::findItem("transit"), currentBike));

    // A bike bought from the catalogue is never an upgrade at a limit.
    EXPECT_FALSE(upgradeAtLimit(*test::findItem("the testerface 456"), currentBike));
}

// A fresh starter bike is at no limit. Moving just one stat to its limit must make that upgrade
// alone report at limit. &other == &c compares table entries by address, so each case matches only
// itself.
TEST(Upgrades, LimitsOfEachStat) {
    test::resetEconomy();
    struct Case {
        const char* key;
        void (*toLimit)(Bike&);
    };
    const Case cases[] = {
        {"uptime", [](Bike& b) { b.spool = b.spoolMin; }},
        {"temper", [](Bike& b) { b.tempermod = b.tempermodCap; }},
        {"transit", [](Bike& b) { b.maxspeed = b.maxspeedCap; }},
        {"weightkit", [](Bike& b) { b.weight = b.weightMin; }},
        {"strikeout", [](Bike& b) { b.strikeout = 1; }},
        {"maxrpm", [](Bike& b) { b.maxrpm = b.maxrpmCap; }},
        {"actime", [](Bike& b) { b.accelTime = b.accelTimeMin; }},
    };
    for (const Case& c : cases) {
        Bike bike = test::catalogueBike("the testerface 123");
        for (const Case& other : cases) EXPECT_FALSE(upgradeAtLimit(*test::findItem(other.key), bike)) << other.key;
        c.toLimit(bike);
        for (const Case& other : cases) {
            EXPECT_EQ(upgradeAtLimit(*test::findItem(other.key), bike), &other == &c) << c.key << " " << other.key;
        }
    }
}

}  // namespace
}  // namespace tarvex

/*
 * Checks the bike catalogue that test::resetEconomy builds: the four bikes in order with every
 * stat, the shop item for each bike, ids that change from run to run, and how applyBikeLimits
 * clamps stats on a loaded bike. Each test resets the economy first, because the catalogue, the
 * shop list and the garage are shared globals. The expected figures are written out in full, so a
 * change to any catalogue value fails here, with the bike's name in the trace.
 */
#include <gtest/gtest.h>

#include "economy_fixture.h"

namespace tarvex {
namespace {

TEST(BikeCatalogue, HoldsTheFourBikesWithEveryStat) {
    test::resetEconomy();
    // The fields follow the Bike members one for one, plus the price, which is checked on the
    // matching shop item rather than on the bike.
    struct Expected {
        const char* name;
        const char* colour;
        int32_t price;
        double maxspeed;
        int32_t maxspeedCap, maxrpm, maxrpmCap, spool, spoolMin, decayTime, tempermod, tempermodCap, weight,
            weightMin, accelTime, coastTime, accelTimeMin, singleEngine, engineNumber, loadLayer, bandSet,
            lastWeaponSlot;
    };
    // The rows are in catalogue order, and both arrays are indexed by the same i, so reordering
    // either one breaks every check.
    const Expected table[] = {
        {"the testerface 123", "red", 1500, 115, 150, 160, 225, 95, 24, 30, 90, 250, 600, 450, 260, 300, 110, 1, 1,
         0, 0, -1},
        {"the testerface 456", "black", 18500, 145, 190, 180, 245, 125, 50, 80, 240, 800, 1520, 400, 180, 220, 135,
         1, 2, 0, 0, -1},
        {"Striker series Scarlet II", "Dark Red", 58500, 150, 200, 140, 200, 125, 80, 60, 155, 265, 755, 360, 150,
         200, 100, 1, 3, 0, 0, 0},
        {"Ryno Solutions DynoRat", "blue", 137500, 125, 225, 180, 220, 50, 30, 30, 160, 455, 600, 480, 145, 245, 60,
         0, 0, 1, 1, 0},
    };
    ASSERT_EQ(bikeCatalogue.size(), 4u);
    // A reset fills only the catalogue; the player starts with no bikes.
    EXPECT_TRUE(garage.empty());
    for (size_t i = 0; i < 4; ++i) {
        const Bike& b = bikeCatalogue[i];
        const Expected& e = table[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(b.name, e.name);
        EXPECT_EQ(b.colour, e.colour);
        EXPECT_EQ(b.maxspeed, e.maxspeed);
        // Comparing two std::array values in one EXPECT_EQ prints every integer stat on a mismatch
        // instead of stopping at the first.
        EXPECT_EQ((std::array{b.maxspeedCap, b.maxrpm, b.maxrpmCap, b.spool, b.spoolMin, b.decayTime, b.tempermod,
                              b.tempermodCap, b.weight, b.weightMin, b.accelTime, b.coastTime, b.accelTimeMin,
                              b.singleEngine, b.engineNumber, b.loadLayer, b.bandSet, b.lastWeaponSlot}),
                  (std::array{e.maxspeedCap, e.maxrpm, e.maxrpmCap, e.spool, e.spoolMin, e.decayTime, e.tempermod,
                              e.tempermodCap, e.weight, e.weightMin, e.accelTime, e.coastTime, e.accelTimeMin,
                              e.singleEngine, e.engineNumber, e.loadLayer, e.bandSet, e.lastWeaponSlot}));
        EXPECT_EQ(b.strikeout, 0);
        EXPECT_EQ(b.reserved, 0);
        EXPECT_EQ(b.worth, 0);
        // Ids are drawn at random on each run, as the next test shows, so only their range can be
        // checked here.
        EXPECT_GE(b.id, 0);
        EXPECT_LE(b.id, 4450000);
        // Room for every slot, and at least one entry even without slots.
        EXPECT_EQ(b.weapons.size(), static_cast<size_t>(std::max(1, e.lastWeaponSlot + 1)));
        // For the testerface 123, lastWeaponSlot -1 gives max(1, 0) = 1 entry, and the Striker's 0
        // also gives 1; that first entry starts with no weapon.
        EXPECT_TRUE(b.weapons[0].name.empty());

        // Each bike is also a shop item keyed by its name, after the seven upgrades.
        const Upgrade& item = upgradeList[7 + i];
        EXPECT_EQ(item.key, e.name);
        EXPECT_EQ(item.name, e.name);
        EXPECT_EQ(item.category, "bike");
        EXPECT_EQ(item.basePrice, e.price);
        EXPECT_FALSE(item.description.empty());
    }
}

// Two different seeds must give the first bike different ids, so the id comes from the seeded draw
// at reset and not from a fixed table.
TEST(BikeCatalogue, IdsAreDrawnAnewEachRun) {
    test::resetEconomy(1);
    const int32_t first = bikeCatalogue[0].id;
    test::resetEconomy(2);
    EXPECT_NE(bikeCatalogue[0].id, first);
}

// Each case edits a fresh copy of the testerface 123 and checks one stat after applyBikeLimits.
// The expected values are that bike's own limits: weight 300 rises to its weightMin of 450, spool
// 10 rises to its spoolMin of 24, accelTime 50 rises to 110, and maxrpm 300 falls to its maxrpmCap
// of 225.
TEST(BikeLimits, ClampLoadedStatsIntoTheirRanges) {
    struct Case {
        const char* what;
        // Captureless lambdas turn into plain function pointers, which keeps each case to one line
        // of a plain array.
        void (*change)(Bike&);
        bool (*check)(const Bike&);
    };
    const Case cases[] = {
        {"weight below its minimum", [](Bike& b) { b.weight = 300; }, [](const Bike& b) { return b.weight == 450; }},
        {"weight above 10000", [](Bike& b) { b.weight = 12000; }, [](const Bike& b) { return b.weight == 10000; }},
        {"maxspeed above its cap", [](Bike& b) { b.maxspeed = 230.0; b.maxspeedCap = 225; },
         [](const Bike& b) { return b.maxspeed == 225.0; }},
        {"maxspeed rounded halves to even", [](Bike& b) { b.maxspeed = 120.5; },
         [](const Bike& b) { return b.maxspeed == 120.0; }},
        {"maxspeed below 40", [](Bike& b) { b.maxspeed = 10; }, [](const Bike& b) { return b.maxspeed == 40; }},
        {"spool below its minimum", [](Bike& b) { b.spool = 10; }, [](const Bike& b) { return b.spool == 24; }},
        {"spool above 300", [](Bike& b) { b.spool = 301; }, [](const Bike& b) { return b.spool == 300; }},
        {"accelTime below its minimum", [](Bike& b) { b.accelTime = 50; },
         [](const Bike& b) { return b.accelTime == 110; }},
        {"accelTime above 500", [](Bike& b) { b.accelTime = 900; }, [](const Bike& b) { return b.accelTime == 500; }},
        {"maxrpm above its cap", [](Bike& b) { b.maxrpm = 300; }, [](const Bike& b) { return b.maxrpm == 225; }},
        {"maxrpm below 40", [](Bike& b) { b.maxrpm = 0; }, [](const Bike& b) { return b.maxrpm == 40; }},
        // The heat capacity is not among the limits applied after a load.
        {"tempermod left alone", [](Bike& b) { b.tempermod = 290; }, [](const Bike& b) { return b.tempermod == 290; }},
    };
    test::resetEconomy();
    for (const Case& c : cases) {
        // A fresh copy each time, so one case's edit never carries into the next.
        Bike bike = test::catalogueBike("the testerface 123");
        c.change(bike);
        applyBikeLimits(bike);
        EXPECT_TRUE(c.check(bike)) << c.what;
    }
    // A bike whose stats are already inside their bounds comes out unchanged.
    Bike untouched = test::catalogueBike("the testerface 123");
    applyBikeLimits(untouched);
    EXPECT_EQ(untouched.weight, 600);
    EXPECT_EQ(untouched.spool, 95);
}

}  // namespace
}  // namespace tarvex

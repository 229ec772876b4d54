// What the Tab key says of a shop or hangar item, and what a purchase says:
// the figures are the catalogue's and the upgrade rules', written out here.
#include <gtest/gtest.h>

#include "economy/item_stats.h"
#include "economy/shop.h"
#include "economy_fixture.h"

namespace tarvex {
namespace {

// Each bike's text must read the same whether it is asked for by shop key or built from a Bike
// value. A lastWeaponSlot of -1 reads as "no weapon slots" and 0 reads as "1 weapon slot".
TEST(ItemStats, EveryCatalogueBikeWithItsLimitsAndSlots) {
    test::resetEconomy(1);
    const struct {
        const char* name;
        const char* said;
    } bikes[] = {
        {"the testerface 123",
         "top speed 115, tunable to 150. acceleration time 260 milliseconds, tunable to 110. weight 600, tunable to "
         "450. revolution limit 160, tunable to 225. heat capacity 90, tunable to 250. engine response time 95 "
         "milliseconds, tunable to 24. no weapon slots."},
        {"the testerface 456",
         "top speed 145, tunable to 190. acceleration time 180 milliseconds, tunable to 135. weight 1520, tunable to "
         "400. revolution limit 180, tunable to 245. heat capacity 240, tunable to 800. engine response time 125 "
         "milliseconds, tunable to 50. no weapon slots."},
        {"Striker series Scarlet II",
         "top speed 150, tunable to 200. acceleration time 150 milliseconds, tunable to 100. weight 755, tunable to "
         "360. revolution limit 140, tunable to 200. heat capacity 155, tunable to 265. engine response time 125 "
         "milliseconds, tunable to 80. 1 weapon slot."},
        {"Ryno Solutions DynoRat",
         "top speed 125, tunable to 225. acceleration time 145 milliseconds, tunable to 60. weight 600, tunable to "
         "480. revolution limit 180, tunable to 220. heat capacity 160, tunable to 455. engine response time 50 "
         "milliseconds, tunable to 30. 1 weapon slot."},
    };
    for (const auto& bike : bikes) {
        EXPECT_EQ(shopItemStats(bike.name), bike.said) << bike.name;
        // catalogueBike returns a copy, so bikeStats sees the catalogue's stats without the shop
        // lookup.
        EXPECT_EQ(bikeStats(test::catalogueBike(bike.name)), bike.said) << bike.name;
    }
    Bike tuned = test::catalogueBike("the testerface 123");
    tuned.strikeout = 1;
    // The strikeout flag adds one sentence after the slot count and changes nothing before it.
    EXPECT_TRUE(bikeStats(tuned).ends_with("no weapon slots. Strikeout nitro kit installed."));
}

TEST(ItemStats, EveryUpgradeSaysTheStatNowAfterItAndItsLimit) {
    test::resetEconomy(1);
    // The shop is priced and the starter bike bought, so currentBike holds the testerface 123,
    // whose stats the upgrade texts read.
    priceShopList();
    buyBike(*test::findItem("the testerface 123"));
    // Each "after" figure is the current value moved by the upgrade's fixed step: 95 - 24 = 71, 90
    // + 50 = 140, 115 + 50 = 165, 160 + 20 = 180 and 260 - 15 = 245. The figure is given
    // unclamped, so transit's 165 stands above its limit of 150.
    const struct {
        const char* key;
        const char* said;
    } upgrades[] = {
        {"uptime", "engine response time now 95 milliseconds, after this upgrade 71 milliseconds, limit 24 milliseconds."},
        {"temper", "heat capacity now 90, after this upgrade 140, limit 250."},
        {"transit", "top speed now 115, after this upgrade 165, limit 150."},
        {"weightkit", "weight now 600, after this upgrade 550, limit 450."},
        {"strikeout", "strikeout nitro kit not installed, installed after this upgrade."},
        {"maxrpm", "revolution limit now 160, after this upgrade 180, limit 225."},
        {"actime", "acceleration time now 260 milliseconds, after this upgrade 245 milliseconds, limit 110 milliseconds."},
    };
    for (const auto& upgrade : upgrades) {
        EXPECT_EQ(shopItemStats(upgrade.key), upgrade.said) << upgrade.key;
    }
    // After buying, the same key says the new value as now.
    buyUpgrade(*test::findItem("transit"));
    // Top speed is now 165, so "after" adds another 50 to make 215.
    EXPECT_EQ(shopItemStats("transit"), "top speed now 165, after this upgrade 215, limit 150.");
    buyUpgrade(*test::findItem("strikeout"));
    // Once the kit is fitted, the text drops the "after" part.
    EXPECT_EQ(shopItemStats("strikeout"), "strikeout nitro kit installed.");
    // A key that names no stat item gives an empty string.
    EXPECT_EQ(shopItemStats("back"), "");
}

}  // namespace
}  // namespace tarvex

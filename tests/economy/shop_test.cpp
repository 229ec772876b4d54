/*
 * Exercises the shop's menus and purchases against the test economy. Each test resets the economy
 * through the fixture, sets career.money and the current bike, then checks the menu items the shop
 * builds (ids, labels, enabled flags) and what a purchase changes in money, weapon slots and
 * garage entries. Menus are compared by id through the local helpers, and bike and upgrade lists
 * are priced through offered before they are read. All of this state is global, so order inside a
 * test matters: each purchase changes what the next menu call returns.
 */
#include <gtest/gtest.h>

#include "economy/shop.h"
#include "economy_fixture.h"
#include "state/globals.h"

namespace tarvex {
namespace {

// Returns a pointer into items for the first entry with that id, or nullptr when none matches; the
// pointer is only valid while that vector lives unchanged.
const MenuItem* itemWithId(const std::vector<MenuItem>& items, const std::string& id) {
    for (const MenuItem& item : items) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

// Collects ids in menu order, so a whole menu, order included, can be compared with one expected
// vector.
std::vector<std::string> idsOf(const std::vector<MenuItem>& items) {
    std::vector<std::string> ids;
    for (const MenuItem& item : items) ids.push_back(item.id);
    return ids;
}

// The key must exist in the fixture's list, because the result is dereferenced without a check.
const Upgrade& item(const std::string& key) { return *test::findItem(key); }

// The shop's view of the list: fresh prices for the current bike.
std::vector<MenuItem> offered(const std::string& category) {
    priceShopList();
    return shopOfferedItems(category);
}

// Covers the grouping thresholds: 999 stays ungrouped, 1000 gets its first comma, seven digits get
// two, and the minus sign stays in front of a grouped negative amount.
TEST(MoneyText, GroupsOfThreeDigits) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {32500, "32,500"}, {1234567, "1,234,567"}, {-1500, "-1,500"},
    };
    for (const auto& [amount, text] : cases) EXPECT_EQ(moneyText(amount), text);
}

// The category menu grows with the garage: with no bike only bike, money and exit appear, owning a
// bike puts upgrade in front, and a bike with weapon slots adds wep after it. The money entry is
// information only, with enabled set to 0.
TEST(ShopCategories, DependOnTheGarageAndTheBikesSlots) {
    test::resetEconomy();
    career.money = 12100;
    std::vector<MenuItem> items = shopCategoryItems();
    EXPECT_EQ(idsOf(items), (std::vector<std::string>{"bike", "money", "exit"}));
    EXPECT_EQ(itemWithId(items, "money")->label, "You have 12,100 Tarvs to spend");
    EXPECT_EQ(itemWithId(items, "money")->enabled, 0);

    buyBike(item("the testerface 123"));
    EXPECT_EQ(idsOf(shopCategoryItems()), (std::vector<std::string>{"upgrade", "bike", "money", "exit"}));

    career.money = 100000;
    // The Scarlet II becomes the current bike, and its weapon slots are what bring in the wep
    // category and the slot count in its description.
    buyBike(item("Striker series Scarlet II"));
    items = shopCategoryItems();
    EXPECT_EQ(idsOf(items), (std::vector<std::string>{"upgrade", "wep", "bike", "money", "exit"}));
    EXPECT_EQ(itemWithId(items, "wep")->description.substr(0, 37), "Your bike is equipped with 1 slots, a");
}

// Two affordability rules meet here: a bike is enabled when its price is at most the balance (1500
// against 1500), while a weapon needs strictly more than its price (32,500 against 32,500 is
// disabled, and 32,501 enables it).
TEST(ShopAffordability, BikesAtTheBalanceButWeaponsAboveIt) {
    test::resetEconomy();
    career.money = 1500;
    std::vector<MenuItem> bikes = offered("bike");
    // The four catalogue bikes are listed; the testerface 456 costs more than 1500, so it stays
    // disabled.
    ASSERT_EQ(bikes.size(), 4u);
    EXPECT_EQ(bikes[0].label, "the testerface 123 for 1500 tarvs");
    EXPECT_EQ(bikes[0].enabled, 1);
    EXPECT_EQ(itemWithId(bikes, "the testerface 456")->enabled, 0);
    EXPECT_EQ(bikes[3].label, "Ryno Solutions DynoRat for 137500 tarvs");  // prices shown plain

    // The weapon menu reads currentBike, so the catalogue bike is set directly without being
    // bought.
    currentBike = test::catalogueBike("Ryno Solutions DynoRat");
    career.money = 32500;
    std::vector<MenuItem> weapons = shopWeaponItems();
    EXPECT_EQ(idsOf(weapons), (std::vector<std::string>{"XJ-780", "a", "back"}));
    EXPECT_EQ(weapons[0].label, "XJ-780 For 32,500 Tarvs");
    EXPECT_EQ(weapons[0].enabled, 0);
    EXPECT_EQ(weapons[1].label, "you have 32,500 Tarvs to spend");
    career.money = 32501;
    EXPECT_EQ(shopWeaponItems()[0].enabled, 1);
}

// Installing XJ-780 with 40,000 takes its 32,500 price, leaving 7,500, and fills slot 0 with 1000
// rounds in both currentBike and garage[0].
TEST(ShopWeapons, InstallIntoTheFirstFreeSlotOnly) {
    test::resetEconomy();
    career.money = 200000;
    buyBike(item("Ryno Solutions DynoRat"));
    career.money = 40000;
    ASSERT_TRUE(installWeapon("XJ-780"));
    EXPECT_EQ(career.money, 7500);
    EXPECT_EQ(currentBike.weapons[0].name, "XJ-780");
    EXPECT_EQ(currentBike.weapons[0].ammo, 1000);
    EXPECT_EQ(garage[0].weapons[0].ammo, 1000);  // the garage entry follows
    // Installed, the weapon is offered as ammunition instead.
    std::vector<MenuItem> items = shopWeaponItems();
    EXPECT_EQ(items[0].id, "XJ-780-ammo");
    EXPECT_EQ(items[0].label, "Purchase 1000 additional ammunition for your XJ-780 for 4,000 Tarvs");

    career.money = 50000;
    // Even with money to spare the second install fails, so the refusal comes from the slots and
    // not from the balance.
    EXPECT_FALSE(installWeapon("XJ-780"));
    EXPECT_EQ(career.money, 50000);
    EXPECT_EQ(currentBike.weapons[0].ammo, 1000);
}

TEST(ShopWeapons, AmmunitionRestocksEverySlotHoldingTheWeapon) {
    test::resetEconomy();
    career.money = 200000;
    buyBike(item("Striker series Scarlet II"));
    // Raising lastWeaponSlot to 2 and resizing weapons gives the Scarlet II three slots; garage[0]
    // is overwritten so the garage entry matches before anything is bought.
    currentBike.lastWeaponSlot = 2;
    currentBike.weapons.resize(3);
    garage[0] = currentBike;
    ASSERT_TRUE(installWeapon("XJ-780"));
    // Giving slot 1 another name marks it as taken, so the second install skips it and lands in
    // slot 2.
    currentBike.weapons[1].name = "spare";  // a slot with something else
    ASSERT_TRUE(installWeapon("XJ-780"));
    EXPECT_EQ(currentBike.weapons[2].name, "XJ-780");
    // Leaving slot 0 at 5 rounds shows that a restock adds 1000 rather than setting a level: 5
    // becomes 1005 and 1000 becomes 2000.
    currentBike.weapons[0].ammo = 5;

    // Two slots cost two ammunition prices; the balance must cover both.
    career.money = 8000;
    // 8000 is exactly two 4,000 ammunition prices and is refused, while 8001 is accepted, the same
    // strictly-more rule as for weapons.
    EXPECT_EQ(shopWeaponItems()[0].enabled, 0);
    career.money = 8001;
    EXPECT_EQ(shopWeaponItems()[0].enabled, 1);
    // The restock charges 8000, leaving 1. Slot 1, holding something else, gets nothing, and the
    // garage entry receives the same change as currentBike.
    buyAmmunition("XJ-780");
    EXPECT_EQ(career.money, 1);
    EXPECT_EQ(currentBike.weapons[0].ammo, 1005);
    EXPECT_EQ(currentBike.weapons[1].ammo, 0);
    EXPECT_EQ(currentBike.weapons[2].ammo, 2000);
    EXPECT_EQ(garage[0].weapons[2].ammo, 2000);
}

TEST(ShopBikes, ABoughtBikeBecomesCurrentWithItsWorth) {
    test::resetEconomy();
    career.money = 30000;
    computePrices();
    buyBike(item("the testerface 123"));
    buyBike(item("the testerface 123"));
    EXPECT_EQ(career.money, 27000);
    ASSERT_EQ(garage.size(), 2u);
    EXPECT_EQ(currentBike.name, "the testerface 123");
    EXPECT_EQ(currentBike.id, garage[1].id);
    EXPECT_EQ(currentBike.worth, 1875.0);
    EXPECT_EQ(garage[1].worth, 0.0);  // worth is the current bike's until the next synchronisation
    // Two of one model are still two bikes: the second gets an id of its own.
    EXPECT_NE(garage[0].id, garage[1].id);
    EXPECT_GT(garage[1].id, 0);

    // An upgrade goes into the current bike and its garage entry only.
    career.money = 30000;
    // Prices are computed again now that the second bike is current, and the temper upgrade charge
    // of 230 is checked against them.
    computePrices();
    buyUpgrade(item("temper"));
    EXPECT_EQ(career.money, 30000 - 230);
    // Temper rises by 50, from the catalogue 90 still held in garage[0] to 140, and worth grows by
    // 0.18 × 230 = 41.4, to 1916.4.
    EXPECT_EQ(currentBike.tempermod, 140);
    EXPECT_DOUBLE_EQ(currentBike.worth, 1875.0 + 0.18 * 230);
    EXPECT_EQ(garage[1].tempermod, 140);
    EXPECT_EQ(garage[0].tempermod, 90);
}

// A catalogue id of 0 is not carried into the garage; the purchase gives the bike a positive id
// instead.
TEST(ShopBikes, AZeroCatalogueIdIsReplacedOnPurchase) {
    test::resetEconomy();
    bikeCatalogue[0].id = 0;
    career.money = 1500;
    buyBike(item("the testerface 123"));
    EXPECT_GT(currentBike.id, 0);
}

TEST(ShopUpgrades, CheapestFirstAndLeftOutAtTheirLimits) {
    test::resetEconomy();
    career.money = 1000;
    buyBike(item("the testerface 123"));
    currentBike.tempermod = 240;
    std::vector<MenuItem> upgrades = offered("upgrade");
    ASSERT_EQ(upgrades.size(), 7u);
    // After pricing, upgradeList itself is sorted by ascending price, not only the menu built from
    // it.
    for (size_t i = 1; i < upgradeList.size(); ++i) EXPECT_LE(upgradeList[i - 1].price, upgradeList[i].price);
    EXPECT_EQ(upgrades[0].label, "Upgrade engine ion core for 530 tarvs");
    EXPECT_EQ(upgrades[0].enabled, 1);
    EXPECT_EQ(itemWithId(upgrades, "actime")->enabled, 1);  // 940 of 1000
    EXPECT_EQ(itemWithId(upgrades, "maxrpm")->enabled, 0);  // 1480

    // One more temper purchase takes 240 to 290, after which temper is left out and the menu drops
    // from seven entries to six.
    buyUpgrade(item("temper"));
    EXPECT_EQ(currentBike.tempermod, 290);
    upgrades = offered("upgrade");
    EXPECT_EQ(itemWithId(upgrades, "temper"), nullptr);
    EXPECT_EQ(upgrades.size(), 6u);

    // Once every upgrade is at its limit the upgrade menu is empty, while the bike list still
    // offers all four bikes.
    test::tuneToTheLimits(currentBike);
    EXPECT_TRUE(offered("upgrade").empty());
    EXPECT_EQ(offered("bike").size(), 4u);
}

}  // namespace
}  // namespace tarvex

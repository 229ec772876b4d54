#include <gtest/gtest.h>

#include <algorithm>

#include "economy/shop.h"
#include "economy_fixture.h"
#include "platform/headless/headless.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "support/test_support.h"
#include "ui/screens.h"

namespace tarvex {
namespace {

// The keys of a scenario, followed by time enough for the screens to finish.
void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(headless::loadScript(text + "wait 10000\n", error)) << error;
}

// Runs screens from first until one hands over to the main menu; the number
// of screens run, or -1 when the script ran out first.
int runUntilMainMenu(Screen first) {
    Screen screen = std::move(first);
    int count = 0;
    try {
        while (screen.kind != ScreenKind::MainMenu) {
            screen = runScreen(screen);
            ++count;
        }
    } catch (const headless::ScriptEnded&) {
        return -1;
    }
    return count;
}

// Back in the category menu: leave the shop.
const std::string leaveShop = "until Shop: You have\nwait 20\npress Escape\n";

// Having chosen a bike: close the new-bike dialog and go back from the bike
// list to the category menu.
const std::string closeNewBike = R"(until That's a new bike
wait 20
press Return
until Here are all the available bikes
wait 20
press Escape
)";

// From the bike list: buy the first bike, close the new-bike dialog, and go
// back to the category menu.
const std::string buyFirstBike = R"(until Here are all the available bikes
wait 20
press Return
)" + closeNewBike + R"(until Shop: You have
)";

TEST(ShopScenario, NewPlayerBuysTheStarterBikeThenAnUpgrade) {
    test::resetEconomy(1);
    ASSERT_EQ(career.money, 13030);
    script(R"(until Welcome to the shop 3000
wait 20
press Return
)" + buyFirstBike + R"(wait 20
press Return
until Select an upgrade and press enter.
wait 20
press Return
until Select an upgrade and press enter.
wait 20
press Escape
)" + leaveShop);
    EXPECT_GT(runUntilMainMenu(Screen{ScreenKind::Shop, "", 1}), 0);

    EXPECT_TRUE(test::wasSpoken("Welcome to the shop! You have 13,030 tarvs available to spend. Purchase a new bike"));
    EXPECT_TRUE(
        test::wasSpoken("Here are all the available bikes you can purchase. Select one to buy, or check them out "
                        "if you like! the testerface 123 for 1500 tarvs"));
    EXPECT_TRUE(test::spokenContaining("That's a new bike! Congratulations!"));
    EXPECT_TRUE(test::wasSpoken("Shop: You have 11,530 tarvs available to spend. Upgrade your bike"));
    // The cheapest upgrade first; bought, the ion core's price follows the new heat capacity.
    EXPECT_TRUE(test::wasSpoken("Select an upgrade and press enter. Upgrade engine ion core for 230 tarvs"));
    EXPECT_TRUE(test::wasSpoken("Select an upgrade and press enter. Upgrade engine ion core for 330 tarvs"));
    EXPECT_TRUE(test::wasSpoken("Shop: You have 11,300 tarvs available to spend. Upgrade your bike"));

    ASSERT_EQ(garage.size(), 1u);
    EXPECT_EQ(currentBike.name, "the testerface 123");
    EXPECT_EQ(currentBike.tempermod, 140);
    EXPECT_EQ(garage[0].tempermod, 140);
    EXPECT_EQ(career.money, 11300);
}

TEST(ShopScenario, ABikeAtExactlyTheBalanceCanBeBought) {
    test::resetEconomy(1);
    career.money = 1500;
    script(buyFirstBike + "wait 20\npress Escape\n");
    EXPECT_GT(runUntilMainMenu(Screen{ScreenKind::Shop, "bike", 0}), 0);
    EXPECT_EQ(career.money, 0);
    ASSERT_EQ(garage.size(), 1u);
}

TEST(ShopScenario, ABikeTunedToTheMaximumHearsTheEmptyUpgradeMessage) {
    test::resetEconomy(1);
    priceShopList();
    buyBike(*test::findItem("the testerface 123"));
    test::tuneToTheLimits(currentBike);
    script(R"(until We're sorry
wait 20
press Return
)" + leaveShop);
    EXPECT_GT(runUntilMainMenu(Screen{ScreenKind::Shop, "upgrade", 0}), 0);
    EXPECT_TRUE(
        test::spokenContaining("We're sorry, we currently do not have any available upgrades. This could be because "
                               "your bike is tuned to maximum, or you do not have enough money."));
}

TEST(ShopScenario, AWeaponAtExactlyTheBalanceCannotBeBought) {
    test::resetEconomy(1);
    career.money = 58500;
    priceShopList();
    buyBike(*test::findItem("Striker series Scarlet II"));
    ASSERT_EQ(career.money, 0);
    career.money = 32500;
    // Return on the disabled weapon does nothing; Escape leaves to the category menu.
    script(R"(until Weapons service menu.
wait 20
press Return
wait 100
press Escape
)" + leaveShop);
    EXPECT_GT(runUntilMainMenu(Screen{ScreenKind::Shop, "wep", 0}), 0);
    EXPECT_TRUE(test::wasSpoken(
        "Weapons service menu. Select a weapon to install or service and press enter XJ-780 For 32,500 Tarvs"));
    EXPECT_EQ(career.money, 32500);
    EXPECT_TRUE(currentBike.weapons[0].name.empty());
}

TEST(ShopScenario, AmmunitionForAWeaponInTwoSlotsRestocksBothAndChargesTwice) {
    test::resetEconomy(1);
    career.money = 200000;
    priceShopList();
    buyBike(*test::findItem("Ryno Solutions DynoRat"));
    currentBike.lastWeaponSlot = 1;
    currentBike.weapons.resize(2);
    ASSERT_TRUE(installWeapon("XJ-780"));
    ASSERT_TRUE(installWeapon("XJ-780"));
    career.money = 10000;
    script(R"(until Weapons service menu.
wait 20
press Return
)" + leaveShop);
    EXPECT_GT(runUntilMainMenu(Screen{ScreenKind::Shop, "wep", 0}), 0);
    EXPECT_TRUE(
        test::wasSpoken("Weapons service menu. Select a weapon to install or service and press enter Purchase 1000 "
                        "additional ammunition for your XJ-780 for 4,000 Tarvs"));
    EXPECT_TRUE(test::wasSpoken("Shop: You have 2,000 tarvs available to spend. Upgrade your bike"));
    EXPECT_EQ(currentBike.weapons[0].ammo, 2000);
    EXPECT_EQ(currentBike.weapons[1].ammo, 2000);
    EXPECT_EQ(garage[0].weapons[1].ammo, 2000);
}

TEST(ShopScenario, LeavingFadesTheMusicOverFortySixtyMillisecondSteps) {
    test::resetEconomy(1);
    script(leaveShop);
    EXPECT_EQ(runUntilMainMenu(Screen{ScreenKind::Shop, "", 0}), 1);
    const auto speech = headless::eventsOf("speak");
    ASSERT_FALSE(speech.empty());
    // 40 steps 60 ms apart (the first may come at once), then half a second of quiet.
    const int32_t elapsed = headless::clock() - speech.back().t;
    EXPECT_GE(elapsed, 39 * 60 + 500);
    EXPECT_LE(elapsed, 40 * 60 + 500 + 20);
    EXPECT_EQ(menuState.keepMusic, 0);
}

TEST(HangarScenario, ChoosingTheOldBikeMakesItCurrentWithItsUpgrades) {
    test::resetEconomy(1);
    career.money = 100000;
    priceShopList();
    buyBike(*test::findItem("the testerface 123"));
    buyUpgrade(*test::findItem("transit"));
    buyBike(*test::findItem("Striker series Scarlet II"));
    ASSERT_TRUE(installWeapon("XJ-780"));
    currentBike.weapons[0].ammo = 640;  // rounds spent since the weapon was fitted
    kept.selectedWeapon = -1;
    script(R"(until Hangar.
wait 20
press Return
)");
    EXPECT_EQ(runUntilMainMenu(Screen{ScreenKind::Hangar}), 1);
    EXPECT_TRUE(
        test::wasSpoken("Hangar. Select a bike and press enter to select as default, more options, coming soon! "
                        "bike: the testerface 123. Color: red."));

    EXPECT_EQ(currentBike.name, "the testerface 123");
    EXPECT_EQ(currentBike.id, garage[0].id);
    EXPECT_EQ(currentBike.maxspeed, 165.0);
    EXPECT_EQ(kept.selectedWeapon, 0);
    // The bike left behind keeps its weapons as they were.
    EXPECT_EQ(garage[1].weapons[0].ammo, 640);

    script(R"(until Hangar.
wait 20
press Down
until bike: Striker series Scarlet II. Color: Dark Red.
wait 20
press Escape
)");
    // Escape on the second bike leaves without a choice.
    EXPECT_EQ(runUntilMainMenu(Screen{ScreenKind::Hangar}), 1);
    EXPECT_EQ(currentBike.name, "the testerface 123");
}

// With the extra announcements setting on the shop says more: Tab gives an
// item's stats, a purchase the new balance, a dear item why it cannot be had.
TEST(ShopTalk, TabSaysTheStatsAPurchaseTheBalanceAndADearItemWhyNot) {
    for (const bool on : {true, false}) {
        test::resetEconomy(1);
        settings.extraRaceAnnouncements = on;
        career.money = 20000;
        // The bikes cheapest first: Tab on the first, Return on the third (58500), then buy the first.
        script(R"(until Here are all the available bikes
wait 20
press Tab
wait 20
press Down
wait 20
press Down
wait 20
press Return
wait 20
press Up
wait 20
press Up
wait 20
press Return
)" + closeNewBike + leaveShop);
        runUntilMainMenu(Screen{ScreenKind::Shop, "bike", 0});
        EXPECT_EQ(test::spokenContaining("top speed 115, tunable to 150."), on);
        EXPECT_EQ(test::wasSpoken("not enough Tarvs. You have 20,000 Tarvs."), on);
        EXPECT_EQ(test::spokenContaining("Bought the testerface 123 for 1500 Tarvs. Your balance is 18,500 Tarvs. Here "
                                         "are all the available bikes"),
                  on);
        EXPECT_EQ(career.money, 18500);
        settings.extraRaceAnnouncements = false;
    }
}

TEST(ShopTalk, AnUpgradeBoughtIsSaidWithTheNewBalanceAndTheHangarHasTab) {
    test::resetEconomy(1);
    settings.extraRaceAnnouncements = true;
    career.money = 10000;
    priceShopList();
    buyBike(*test::findItem("the testerface 123"));
    script(R"(until Select an upgrade and press enter.
wait 20
press Return
until Select an upgrade and press enter.
wait 20
press Escape
)" + leaveShop);
    runUntilMainMenu(Screen{ScreenKind::Shop, "upgrade", 0});
    EXPECT_TRUE(test::spokenContaining("Bought Upgrade engine ion core for 230 Tarvs. Your balance is 8,270 Tarvs. "
                                       "Select an upgrade and press enter."));
    script("until Hangar.\nwait 20\npress Tab\nwait 20\npress Escape\n");
    runUntilMainMenu(Screen{ScreenKind::Hangar});
    EXPECT_TRUE(test::spokenContaining("heat capacity 140, tunable to 250."));
    settings.extraRaceAnnouncements = false;
}

}  // namespace
}  // namespace tarvex

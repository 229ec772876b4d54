#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/menu.h"

namespace tarvex {

struct Bike;
struct Screen;
struct Upgrade;

// The shop: first is 1 when entered from the main menu; category "" opens the
// category menu, "upgrade", "bike" or "wep" a list of items.
Screen shop(int32_t first, const std::string& category);
Screen hangar();

// Money as the balance lines and weapon prices speak it: "32,500".
std::string moneyText(int64_t amount);

// The number of usable weapon slots of a bike (0 for a bike without slots).
int32_t weaponSlotCount(const Bike& bike);

// Fresh prices for the current bike, cheapest first, as every shop menu shows them.
void priceShopList();

// The items of the shop's menus, as they stand for the current bike and balance.
std::vector<MenuItem> shopCategoryItems();
std::vector<MenuItem> shopWeaponItems();
// Only the items offered in that category; empty when there are none.
std::vector<MenuItem> shopOfferedItems(const std::string& category);

// The shop's purchases, paid from the balance. installWeapon is false (and
// changes nothing) when every slot is taken.
void buyAmmunition(const std::string& weaponName);
bool installWeapon(const std::string& weaponName);
void buyBike(const Upgrade& item);
void buyUpgrade(const Upgrade& item);

// Copies currentBike over the garage entries that share its id: every one, or
// with firstOnly just the first.
void synchroniseBike(bool firstOnly);

}  // namespace tarvex

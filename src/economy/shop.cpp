/*
 * Runs the shop and hangar screens on top of the menu system. shop() reprices and sorts the items,
 * then opens the category menu, the weapons menu or an item list, and each purchase returns a
 * Screen that re-enters the shop. Purchases take money from career.money, change currentBike and
 * keep the garage entry with the same id in step. With the extra announcements setting on, a
 * purchase leaves a note spoken before the next menu's intro, Tab reads an item's stats and
 * choosing an unaffordable item speaks the balance. hangar() chooses which garage bike becomes
 * currentBike.
 */
#include "economy/shop.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "audio/sound_pool.h"
#include "core/random.h"
#include "economy/bike.h"
#include "economy/item_stats.h"
#include "economy/upgrades.h"
#include "economy/weapons.h"
#include "platform/clock.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "ui/dialogs.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/screens.h"

namespace tarvex {

namespace {

constexpr const char* shopMusic = "shop.flac";
constexpr int32_t leaveFadeSteps = 40;
constexpr int32_t leaveFadeStepMs = 60;

// Sends the caller back into the shop: "" opens the category menu, a category opens that item list
// straight away.
Screen shopAgain(const std::string& category) { return Screen{ScreenKind::Shop, category, 0}; }

// What the last purchase bought and the balance left, said before the next
// shop menu's intro so that nothing cuts it off.
std::string purchaseNote;

// Without the extra announcements setting nothing is noted, so the next intro is the plain one.
void notePurchase(const std::string& what) {
    if (!settings.extraRaceAnnouncements) return;
    purchaseNote = "Bought " + what + ". Your balance is " + moneyText(career.money) + " Tarvs. ";
}

std::string afterNote(const std::string& intro) {
    std::string text = purchaseNote + intro;
    // The note is cleared once read, so it precedes exactly one intro.
    purchaseNote.clear();
    return text;
}

// Return on an item the player cannot afford; the balance lines say nothing.
std::function<std::string(const std::string&)> whenUnaffordable() {
    if (!settings.extraRaceAnnouncements) return nullptr;
    return [](const std::string& id) -> std::string {
        // "money" and "a" are the ids of the disabled balance lines in the item and weapon menus,
        // so choosing them says nothing.
        if (id == "money" || id == "a") return "";
        return "not enough Tarvs. You have " + moneyText(career.money) + " Tarvs.";
    };
}

std::function<std::string(const std::string&)> statsOnTab(std::string (*stats)(const std::string&)) {
    if (!settings.extraRaceAnnouncements) return nullptr;
    // The plain function pointer converts into the std::function; with the setting off the menu
    // gets no Tab handler.
    return stats;
}

// Every shop menu keeps the music running into the next one.
void startShopMenu() {
    resetMenu();
    menuState.keepMusic = 1;
}

void notice(const std::string& text) {
    readOutDialog(text, {.openSound = "dlgopen1.flac", .closeSound = "dlgclose1.flac"});
}

void addItems(const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) addMenuItem(item.id, item.label, item.description, item.enabled);
}

std::string categoryMenu(int32_t first) {
    startShopMenu();
    addItems(shopCategoryItems());
    const std::string balance = moneyText(career.money);
    std::string intro = "Shop: You have " + balance + " tarvs available to spend.";
    std::string openSound;
    int32_t startDelayMs = 0;
    // first is 1 only on entry from the main menu, which brings the welcome intro, the opening
    // sound and a 2500 ms start delay.
    if (first == 1) {
        intro = "Welcome to the shop! You have " + balance + " tarvs available to spend.";
        openSound = "shopopen.flac";
        startDelayMs = 2500;
    }
    menuState.backSound = "shopclose.flac";
    // The choice is an id from shopCategoryItems, or empty.
    return runMenu(afterNote(intro), {.moveSound = "smenu_move.flac",
                           .openSound = openSound,
                           .enterSound = "smenu_enter.flac",
                           .music = shopMusic,
                           .repeatInterval = 150,
                           .startDelay = startDelayMs});
}

Screen leaveShop() {
    // Clearing keepMusic lets the shop music end here instead of carrying into the next menu.
    menuState.keepMusic = 0;
    for (int32_t step = 1; step <= leaveFadeSteps;) {
        pollEvents();
        const int32_t clock = platform::clockMs();
        // The loop checks the clock on each pass and advances only after 60 ms since the last
        // step, so the volume falls from musicVolume-1 to musicVolume-40 before the sound stops.
        if (clock - menuState.lastFadeStep < leaveFadeStepMs) continue;
        menuState.lastFadeStep = clock;
        setSoundParams(interfacePool, menuState.musicSound, 0.0f, static_cast<float>(settings.musicVolume - step),
                       100.0f);
        ++step;
    }
    stopSound(interfacePool, menuState.musicSound);
    wait(500);
    return Screen{ScreenKind::MainMenu};
}

// A bought bike needs an id of its own: the hangar and the save file find the
// current bike by id, and a race needs one above 0.
int32_t freshBikeId(int32_t id) {
    // Ids of 0 or below count as taken, so a catalogue id of 0 is replaced, and a draw from
    // random(1, 4450000) repeats until no garage bike holds it.
    auto taken = [](int32_t candidate) {
        if (candidate <= 0) return true;
        return std::any_of(garage.begin(), garage.end(), [&](const Bike& bike) { return bike.id == candidate; });
    };
    while (taken(id)) id = random(1, 4450000);
    return id;
}

// Returns a pointer into weaponCatalogue, or nullptr when no weapon has that name.
const Weapon* findWeapon(const std::string& name) {
    for (const Weapon& weapon : weaponCatalogue) {
        if (weapon.name == name) return &weapon;
    }
    return nullptr;
}

int32_t slotsHolding(const Bike& bike, const std::string& name) {
    int32_t count = 0;
    // Only the usable slots are counted, as weaponSlotCount gives them.
    for (int32_t i = 0; i < weaponSlotCount(bike); ++i) count += bike.weapons[i].name == name ? 1 : 0;
    return count;
}

Screen weaponsMenu() {
    startShopMenu();
    addItems(shopWeaponItems());
    const std::string choice =
        runMenu(afterNote("Weapons service menu. Select a weapon to install or service and press enter"),
                {.moveSound = "menu6_move.flac",
                 .enterSound = "menu6_enter.flac",
                 .repeatInterval = 40,
                 .disabledChoice = whenUnaffordable()});
    if (choice.empty() || choice == "back") return shopAgain("");

    const std::string ammoSuffix = "-ammo";
    // An id of the form "X-ammo" is an ammo purchase for weapon X. The length test keeps a bare
    // "-ammo" from turning into an empty weapon name.
    if (choice.size() > ammoSuffix.size() && choice.ends_with(ammoSuffix)) {
        const std::string weapon = choice.substr(0, choice.size() - ammoSuffix.size());
        buyAmmunition(weapon);
        notePurchase("ammunition for your " + weapon);
    } else if (installWeapon(choice)) {
        notePurchase(choice);
    } else {
        wait(300);
        notice("No available slots for install, please remove a weapon or purchase another bike");
    }
    return shopAgain("");
}

Screen itemMenu(const std::string& category) {
    startShopMenu();
    const std::vector<MenuItem> offered = shopOfferedItems(category);
    // shopOfferedItems leaves out items at their limit, so an empty list means nothing is left to
    // offer in that category.
    if (offered.empty()) {
        notice(category == "upgrade"
                   ? "We're sorry, we currently do not have any available upgrades. This could be because your bike "
                     "is tuned to maximum, or you do not have enough money."
                   : "You currently do not have enough money to buy a bike. Consider a lone, or upgrading an "
                     "existing one.");
        return shopAgain("");
    }
    addItems(offered);
    // The balance line is disabled so it is only read out; whenUnaffordable says nothing for its
    // id.
    addMenuItem("money", "you have " + moneyText(career.money) + " Tarvs to spend", "", 0);
    addMenuItem("back", "Back to main selection", "", 1);

    std::string choice;
    if (category == "upgrade") {
        choice = runMenu(afterNote("Select an upgrade and press enter."), {.moveSound = "menu6_move.flac",
                                                                           .enterSound = "menu6_enter.flac",
                                                                           .music = shopMusic,
                                                                           .repeatInterval = 40,
                                                                           .itemDetails = statsOnTab(shopItemStats),
                                                                           .disabledChoice = whenUnaffordable()});
    } else {
        choice = runMenu(
            afterNote("Here are all the available bikes you can purchase. Select one to buy, or check them out if you "
                      "like!"),
            {.moveSound = "menu3_move.flac",
             .enterSound = "menu3_enter.flac",
             .music = shopMusic,
             .repeatInterval = 40,
             .itemDetails = statsOnTab(shopItemStats),
             .disabledChoice = whenUnaffordable()});
    }
    if (choice.empty() || choice == "back") return shopAgain("");

    const auto chosen = std::find_if(upgradeList.begin(), upgradeList.end(),
                                     [&](const Upgrade& item) { return item.key == choice; });
    // A choice matching no item goes back to the category menu without charging.
    if (chosen == upgradeList.end()) return shopAgain("");
    const Upgrade item = *chosen;
    playSound(interfacePool, "upgrade.flac", {.group = SoundGroup::Interface});
    wait(500);
    // After a bike purchase currentBike is the new stock bike, so upgrades bought next apply to
    // it.
    if (category == "bike") {
        buyBike(item);
        notePurchase(item.name + " for " + std::to_string(item.price) + " Tarvs");
        readOutDialog(
            "That's a new bike! Congratulations! Your bike is ready to go racing. Your previously selected bike has "
            "been delivered to your hangar, so any upgrades applied here will apply to your new bike. Enjoy!");
    } else {
        buyUpgrade(item);
        notePurchase(item.name + " for " + std::to_string(item.price) + " Tarvs");
    }
    // Returning the same category reopens the list with fresh prices, since shop() reprices on
    // each entry.
    return shopAgain(category);
}

}  // namespace

std::vector<MenuItem> shopCategoryItems() {
    std::vector<MenuItem> items;
    auto add = [&](const std::string& id, const std::string& label, const std::string& description, int32_t enabled) {
        // MenuItem is filled in the order description, label, id, enabled.
        items.push_back(MenuItem{description, label, id, static_cast<uint8_t>(enabled)});
    };
    // Upgrades and weapons need a bike, so they appear only once the garage holds one; weapons
    // also need currentBike to have a slot.
    if (!garage.empty()) {
        add("upgrade", "Upgrade your bike",
            "Upgrades enable your bike to achieve better performance over time. These upgrades on their own won't "
            "achieve much, so it's important to upgrade all of your bike's stats throughout it's lifetime.",
            1);
        if (currentBike.lastWeaponSlot >= 0) {
            add("wep", "install or service weapons.",
                "Your bike is equipped with " + std::to_string(currentBike.lastWeaponSlot + 1) +
                    " slots, and you may install weapons in any of them. You may also choose to purchase ammo for any "
                    "of your weapons for any bike that has weapons installed.",
                1);
        }
    }
    add("bike", "Purchase a new bike",
        "Upon purchasing a bike, it will be delivered and ready for racing, though it is highly advised upgrading it "
        "before leaving the shop.",
        1);
    add("money", "You have " + moneyText(career.money) + " Tarvs to spend", "", 0);
    add("exit", "Exit the shop", "", 1);
    return items;
}

std::vector<MenuItem> shopWeaponItems() {
    std::vector<MenuItem> items;
    for (const Weapon& weapon : weaponCatalogue) {
        const int32_t held = slotsHolding(currentBike, weapon.name);
        if (held > 0) {
            // Every slot holding the weapon is restocked and paid for, so the
            // whole bill must be covered, not just one slot's.
            const int64_t bill = static_cast<int64_t>(weapon.ammoPrice) * held;
            items.push_back(MenuItem{"If you have this same weapon on other slots, they will also be reloaded and "
                                     "restocked.",
                                     "Purchase " + std::to_string(weapon.ammoPerPurchase) +
                                         " additional ammunition for your " + weapon.name + " for " +
                                         moneyText(weapon.ammoPrice) + " Tarvs",
                                     weapon.name + "-ammo", static_cast<uint8_t>(career.money > bill ? 1 : 0)});
        } else {
            items.push_back(MenuItem{weapon.description,
                                     weapon.name + " For " + moneyText(weapon.price) + " Tarvs", weapon.name,
                                     static_cast<uint8_t>(career.money > weapon.price ? 1 : 0)});
        }
    }
    items.push_back(MenuItem{"", "you have " + moneyText(career.money) + " Tarvs to spend", "a", 0});
    items.push_back(MenuItem{"", "Back to category selection", "back", 1});
    return items;
}

std::vector<MenuItem> shopOfferedItems(const std::string& category) {
    std::vector<MenuItem> items;
    for (const Upgrade& item : upgradeList) {
        // Upgrades whose stat has reached its bound on currentBike are dropped. An item above the
        // balance stays listed but disabled.
        if (item.category != category || upgradeAtLimit(item, currentBike)) continue;
        items.push_back(MenuItem{item.description, item.name + " for " + std::to_string(item.price) + " tarvs",
                                 item.key, static_cast<uint8_t>(item.price <= career.money ? 1 : 0)});
    }
    return items;
}

void buyAmmunition(const std::string& weaponName) {
    const Weapon* weapon = findWeapon(weaponName);
    if (weapon == nullptr) return;
    // Each slot holding the weapon gets ammoPerPurchase more and costs ammoPrice once, so two
    // slots pay twice the listed price.
    for (int32_t i = 0; i < weaponSlotCount(currentBike); ++i) {
        WeaponSlot& slot = currentBike.weapons[i];
        if (slot.name != weapon->name) continue;
        slot.ammo += weapon->ammoPerPurchase;
        career.money -= weapon->ammoPrice;
    }
    // With false, every garage entry sharing currentBike's id takes the new ammo.
    synchroniseBike(false);
}

bool installWeapon(const std::string& weaponName) {
    const Weapon* weapon = findWeapon(weaponName);
    if (weapon == nullptr) return false;
    for (int32_t i = 0; i < weaponSlotCount(currentBike); ++i) {
        WeaponSlot& slot = currentBike.weapons[i];
        // The first usable slot with an empty name takes the weapon; occupied slots are skipped.
        if (!slot.name.empty()) continue;
        career.money -= weapon->price;
        // Assigning through the Weapon base copies the catalogue weapon's fields into the slot.
        // The ammo is then set to one purchase's worth.
        static_cast<Weapon&>(slot) = *weapon;
        slot.ammo = weapon->ammoPerPurchase;
        synchroniseBike(false);
        return true;
    }
    return false;
}

void buyBike(const Upgrade& item) {
    const auto bike = std::find_if(bikeCatalogue.begin(), bikeCatalogue.end(),
                                   [&](const Bike& candidate) { return candidate.name == item.key; });
    if (bike == bikeCatalogue.end()) return;
    career.money -= item.price;
    garage.push_back(*bike);
    // The new bike already sits in the garage with its catalogue id when freshBikeId checks, so
    // that id counts as taken and a new one is drawn.
    garage.back().id = freshBikeId(garage.back().id);
    currentBike = garage.back();
    // The worth is added to currentBike; the garage entry picks it up when synchroniseBike next
    // copies currentBike over it.
    currentBike.worth += 1.25 * item.price;
}

void buyUpgrade(const Upgrade& item) {
    career.money -= item.price;
    // applyUpgrade changes currentBike only, so synchroniseBike(true) copies the result into the
    // first garage entry with its id. Worth grows by 18% of the price, e.g. 180 for an item of
    // 1,000.
    applyUpgrade(item);
    currentBike.worth += 0.18 * item.price;
    synchroniseBike(true);
}

std::string moneyText(int64_t amount) {
    const bool negative = amount < 0;
    std::string digits = std::to_string(negative ? -amount : amount);
    // Commas are inserted from the right so earlier positions stay put. For example, "1234567"
    // (size 7) gets commas at 4 then 1, giving "1,234,567".
    for (int64_t at = static_cast<int64_t>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
    return negative ? "-" + digits : digits;
}

int32_t weaponSlotCount(const Bike& bike) {
    // lastWeaponSlot -1 gives 0, and the result never exceeds the weapons vector's size, so
    // indexes below it stay in range.
    return std::clamp<int32_t>(bike.lastWeaponSlot + 1, 0, static_cast<int32_t>(bike.weapons.size()));
}

void synchroniseBike(bool firstOnly) {
    for (Bike& bike : garage) {
        // Entries are matched by id, not by position; firstOnly stops after the first match.
        if (bike.id != currentBike.id) continue;
        bike = currentBike;
        if (firstOnly) return;
    }
}

void priceShopList() {
    computePrices();
    // stable_sort keeps the registration order among items of equal price.
    std::stable_sort(upgradeList.begin(), upgradeList.end(),
                     [](const Upgrade& a, const Upgrade& b) { return a.price < b.price; });
}

Screen shop(int32_t first, const std::string& category) {
    menuState.keepMusic = 1;
    // Prices are recomputed on every entry, so they follow currentBike after each purchase.
    priceShopList();

    std::string chosen = category;
    if (chosen.empty()) {
        chosen = categoryMenu(first);
        // An empty choice or "exit" fades out the music and returns to the main menu.
        if (chosen.empty() || chosen == "exit") return leaveShop();
    }
    if (chosen == "wep") return weaponsMenu();
    return itemMenu(chosen);
}

namespace {

// A hangar item by its id, the bike's place in the garage.
std::string garageBikeStats(const std::string& id) {
    size_t index = 0;
    const auto parsed = std::from_chars(id.data(), id.data() + id.size(), index);
    // Accepts only an id that is wholly a number and within the garage.
    if (parsed.ec != std::errc{} || parsed.ptr != id.data() + id.size() || index >= garage.size()) return "";
    return bikeStats(garage[index]);
}

}  // namespace

Screen hangar() {
    resetMenu();
    for (size_t i = 0; i < garage.size(); ++i) {
        // Each item's id is the bike's garage index as text.
        addMenuItem(std::to_string(i), "bike: " + garage[i].name + ". Color: " + garage[i].colour + ".", "", 1);
    }
    addMenuItem("back", "Close hangar", "", 1);
    const std::string choice =
        runMenu("Hangar. Select a bike and press enter to select as default, more options, coming soon!",
                {.moveSound = "menu2_move.flac",
                 .enterSound = "menu2_conf.flac",
                 .repeatInterval = 40,
                 .itemDetails = statsOnTab(garageBikeStats)});
    size_t index = 0;
    const auto parsed = std::from_chars(choice.data(), choice.data() + choice.size(), index);
    // Anything that does not parse to a garage index returns to the main menu with currentBike
    // unchanged.
    if (choice.empty() || choice == "back" || parsed.ec != std::errc{} || index >= garage.size()) {
        return Screen{ScreenKind::MainMenu};
    }
    // The weapons fitted since the last selection go back with the bike.
    for (Bike& bike : garage) {
        // Only the weapons are copied back here; other stats reach the garage through
        // synchroniseBike at purchase time.
        if (bike.id == currentBike.id) bike.weapons = currentBike.weapons;
    }
    currentBike = garage[index];
    // The weapon selection starts again at 0 for the newly chosen bike.
    kept.selectedWeapon = 0;
    return Screen{ScreenKind::MainMenu};
}

}  // namespace tarvex

#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

// A weapon definition; also the first part of a weapon slot.
struct Weapon {
    std::string name;         // spoken when selected; empty in an empty slot
    std::string soundPrefix;  // shots play prefix + "f" + n + ".flac" and prefix + "t.flac"
    std::string description;
    int32_t fireInterval = 0;  // ms between shots
    int32_t lastShot = 0;      // clock time of the last shot
    int32_t automatic = 0;
    int32_t extra = 0;
    int32_t damage = 0;        // strength taken from a barrier per hit
    int32_t range = 0;         // squares a projectile flies; also the radar's range
    int32_t shotSounds = 0;
    int32_t price = 0;
    int32_t ammoPerPurchase = 0;
    int32_t ammoPrice = 0;
};

struct WeaponSlot : Weapon {
    int32_t ammo = 0;  // rounds left
};

struct Projectile {
    int32_t active = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t range = 0;         // largest number of steps
    int32_t damage = 0;
    int32_t stepInterval = 0;  // ms between steps
    int32_t stepsMade = 0;
    int32_t sound = 0;
    int32_t stepLength = 0;    // squares per step
    int32_t lastStep = 0;      // clock time of the last step
};

constexpr int projectileCapacity = 601;

extern std::vector<Weapon> weaponCatalogue;
extern std::array<Projectile, projectileCapacity> projectiles;

void defineWeapon(const Weapon& weapon);
void initWeapons();
void fireProjectile(int32_t x, int32_t y, int32_t stepLength, int32_t range, int32_t damage, int32_t stepInterval,
                    const std::string& flightSound);

}  // namespace tarvex

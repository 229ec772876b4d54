/*
 * Holds the weapon catalogue, filled by initWeapons through defineWeapon, and a fixed pool of
 * projectile records that fireProjectile hands out. Each shot occupies one record until its active
 * flag returns to 0; the pool never grows, so at most projectileCapacity shots fly at once.
 */
#include "economy/weapons.h"

#include "audio/sound_pool.h"
#include "core/random.h"
#include "economy/bike.h"

namespace tarvex {

std::vector<Weapon> weaponCatalogue;
// A record whose active flag is 0 is free for the next shot; value-initialised, so every record
// starts free.
std::array<Projectile, projectileCapacity> projectiles{};

void defineWeapon(const Weapon& weapon) { weaponCatalogue.push_back(weapon); }

void initWeapons() {
    defineWeapon({.name = "XJ-780",
                  .soundPrefix = "mg1",
                  .description =
                      "A staple of the federated army, a less lethal version of this high powered high velocity "
                      "machine gun was first installed on an Tarvex bike many years ago. It's intent was primarily "
                      "for street clearing, then it got cleared for racing events under very strict conditions. When "
                      "equipped, press and hold v to fire.",
                  .fireInterval = 65,
                  .automatic = 1,
                  .extra = 0,
                  .damage = 50,
                  .range = 25,
                  .shotSounds = 54,
                  .price = 32500,
                  .ammoPerPurchase = 1000,
                  .ammoPrice = 4000});
}

void fireProjectile(int32_t x, int32_t y, int32_t stepLength, int32_t range, int32_t damage, int32_t stepInterval,
                    const std::string& flightSound) {
    // Records are scanned in array order and the first free one is taken, so the search is linear
    // over all 601 records.
    for (Projectile& shot : projectiles) {
        if (shot.active != 0) continue;
        shot.x = x;
        shot.y = y;
        shot.stepLength = stepLength;
        shot.range = range;
        shot.damage = damage;
        shot.stepInterval = stepInterval;
        shot.active = 1;
        shot.stepsMade = 0;
        // lastStep keeps its old value: a fresh record steps at once.
        if (!flightSound.empty()) {
            // The loop plays from the shot's starting square, heard from the race bike's position,
            // with a pitch drawn between 85 and 135 for each shot; its handle is kept in sound,
            // which keeps its old value when no flight sound is given.
            shot.sound = playPositionedFlat(racePool, flightSound,
                                            {.group = SoundGroup::Bike,
                                             .listener = {raceBike.x, raceBike.y},
                                             .source = {x, y},
                                             .loop = 1,
                                             .pitch = static_cast<float>(random(85, 135))});
        }
        return;
    }
    // Every record is in flight: the shot is lost.
}

}  // namespace tarvex

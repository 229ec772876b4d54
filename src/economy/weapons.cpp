#include "economy/weapons.h"

#include "audio/sound_pool.h"
#include "core/random.h"
#include "economy/bike.h"

namespace tarvex {

std::vector<Weapon> weaponCatalogue;
std::array<Projectile, projectileCapacity> projectiles{};

void defineWeapon(const std::string& name, const std::string& description, int32_t fireInterval, int32_t extra,
                  int32_t automatic, int32_t damage, int32_t range, const std::string& soundPrefix,
                  int32_t shotSounds, int32_t price, int32_t ammoPerPurchase, int32_t ammoPrice) {
    weaponCatalogue.push_back(Weapon{.name = name,
                                     .soundPrefix = soundPrefix,
                                     .description = description,
                                     .fireInterval = fireInterval,
                                     .lastShot = 0,
                                     .automatic = automatic,
                                     .extra = extra,
                                     .damage = damage,
                                     .range = range,
                                     .shotSounds = shotSounds,
                                     .price = price,
                                     .ammoPerPurchase = ammoPerPurchase,
                                     .ammoPrice = ammoPrice});
}

void initWeapons() {
    defineWeapon("XJ-780",
                 "A staple of the federated army, a less lethal version of this high powered high velocity machine "
                 "gun was first installed on an Tarvex bike many years ago. It's intent was primarily for street "
                 "clearing, then it got cleared for racing events under very strict conditions. When equipped, press "
                 "and hold v to fire.",
                 65, 0, 1, 50, 25, "mg1", 54, 32500, 1000, 4000);
}

void fireProjectile(int32_t x, int32_t y, int32_t stepLength, int32_t range, int32_t damage, int32_t stepInterval,
                    const std::string& flightSound) {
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
            shot.sound = playPositionedFlat(0, flightSound, raceBike.x, raceBike.y, x, y, 1, 0, 0.0, 0.0f, 0.0f,
                                            static_cast<float>(random(85, 135)), 0.0, 0, 0, 0, 0);
        }
        return;
    }
    // Every record is in flight: the shot is lost.
}

}  // namespace tarvex

/*
 * Checks the single weapon in the catalogue after resetEconomy, and the projectile pool that
 * fireProjectile fills: a shot takes the first record whose active flag is 0, and once every
 * record is active a shot changes nothing.
 */
#include <gtest/gtest.h>

#include "economy_fixture.h"

namespace tarvex {
namespace {

TEST(Weapons, TheOneWeaponOnOffer) {
    test::resetEconomy();
    ASSERT_EQ(weaponCatalogue.size(), 1u);
    const Weapon& gun = weaponCatalogue[0];
    EXPECT_EQ(gun.name, "XJ-780");
    EXPECT_EQ(gun.soundPrefix, "mg1");
    // Packing the fields into arrays lets one comparison report all ten values at once.
    EXPECT_EQ((std::array{gun.fireInterval, gun.lastShot, gun.automatic, gun.extra, gun.damage, gun.range,
                          gun.shotSounds, gun.price, gun.ammoPerPurchase, gun.ammoPrice}),
              (std::array{65, 0, 1, 0, 50, 25, 54, 32500, 1000, 4000}));
    EXPECT_EQ(gun.description.substr(0, 32), "A staple of the federated army, ");
}

TEST(Projectiles, TakeTheFirstFreeRecordAndDropShotsWhenFull) {
    test::resetEconomy();
    // Record 0 is busy and record 1 carries leftover step values, so the shot lands in record 1,
    // resets stepsMade to 0 and keeps lastStep at 777.
    projectiles[0].active = 1;
    projectiles[1].lastStep = 777;
    projectiles[1].stepsMade = 9;
    fireProjectile(12, 3, 1, 25, 50, 45, "");
    const Projectile& shot = projectiles[1];
    EXPECT_EQ((std::array{shot.active, shot.x, shot.y, shot.stepLength, shot.range, shot.damage, shot.stepInterval,
                          shot.stepsMade, shot.lastStep}),
              (std::array{1, 12, 3, 1, 25, 50, 45, 0, 777}));
    EXPECT_EQ(projectiles[2].active, 0);

    for (Projectile& p : projectiles) p.active = 1;
    // A copy of the whole pool taken before the extra shot lets every x be compared, which shows
    // the shot was dropped.
    const auto before = projectiles;
    fireProjectile(1, 1, 1, 1, 1, 1, "");
    for (size_t i = 0; i < projectiles.size(); ++i) EXPECT_EQ(projectiles[i].x, before[i].x);
}

}  // namespace
}  // namespace tarvex

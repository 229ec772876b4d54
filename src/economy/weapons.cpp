// Placeholder until the weapons land.
#include "economy/weapons.h"

namespace tarvex {

std::vector<Weapon> weaponCatalogue;
std::array<Projectile, projectileCapacity> projectiles{};

void defineWeapon(const std::string&, const std::string&, int32_t, int32_t, int32_t, int32_t, int32_t,
                  const std::string&, int32_t, int32_t, int32_t, int32_t) {}
void initWeapons() {}
void fireProjectile(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const std::string&) {}

}  // namespace tarvex

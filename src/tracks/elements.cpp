// Placeholder until the element behaviour lands: the tables exist, every
// query answers as for an empty track.
#include "tracks/elements.h"

#include "audio/sound_pool.h"
#include "economy/bike.h"
#include "economy/weapons.h"
#include "tracks/terrain.h"

namespace tarvex {

std::array<Ramp, rampCapacity> ramps{};
std::array<SkyDestroyer, skyDestroyerCapacity> skyDestroyers{};
std::array<Bomb, bombCapacity> bombs{};
std::array<CoolingStrip, coolingStripCapacity> coolingStrips{};
std::array<Box, boxCapacity> boxes{};
std::array<StopLight, stopLightCapacity> stopLights{};
std::array<Barrier, barrierCapacity> barriers{};

void clearTrack() {
    raceBike = currentBike;
    ramps.fill(Ramp{});
    skyDestroyers.fill(SkyDestroyer{});
    coolingStrips.fill(CoolingStrip{});
    bombs.fill(Bomb{});
    boxes.fill(Box{});
    stopLights.fill(StopLight{});
    barriers.fill(Barrier{});
    projectiles.fill(Projectile{});
    clearTerrain();
    clearPool(0, 1);
}

void restartTrack() {}
void addRamp(int32_t, int32_t, int32_t) {}
void restartRampSounds() {}
void updateRampSounds() {}
int32_t rampAt(int32_t, int32_t) { return 0; }
int32_t rampRequiredSpeedAt(int32_t, int32_t) { return 0; }
int32_t rampStartAhead(int32_t, int32_t) { return -1; }
int32_t rampSizeNear(int32_t) { return -1; }
int32_t countRampStarts(int32_t, int32_t) { return 0; }
void addBox(int32_t, int32_t, int32_t, const std::string&) {}
void addBoxSeries(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void smashBoxes(int32_t, int32_t, int32_t) {}
void addStopLight(int32_t, int32_t, int32_t) {}
void updateStopLights() {}
int32_t stopLightAt(int32_t, int32_t) { return 0; }
void addBomb(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void armBombs(int32_t, int32_t) {}
void updateBombs() {}
void addCoolingStrip(int32_t, int32_t, int32_t) {}
int32_t coolingAt(int32_t, int32_t) { return -1; }
void addSkyDestroyer(int32_t, int32_t, int32_t) {}
int32_t skyDestroyerAhead(int32_t, int32_t) { return 100; }
int32_t skyDestroyerHeightNear(int32_t) { return -1; }
int32_t skyDestroyerHit(int32_t, int32_t) { return 0; }
void addBarrier(int32_t, int32_t, int32_t, int32_t, int32_t) {}
int32_t barrierAhead(int32_t, int32_t) { return -1; }
void ramBarrier(int32_t, int32_t) {}
void updateProjectiles() {}

}  // namespace tarvex

// The bike's side of a track restart: once it stands at the start again, the
// bike settles (listener, wheels, wind) and its engine sound follows the
// cleared revolutions.
#include "economy/bike.h"
#include "race/bike_physics.h"
#include "tracks/elements.h"

namespace tarvex {

void refreshBikeAfterRestart() {
    settleBike();
    applyEngineLimits(raceBike, 0);
}

}  // namespace tarvex

// The bike's side of a track restart: it stands on the ground at the start
// line, settled, with its engine, wheel and wind sounds following.
#include "economy/bike.h"
#include "race/bike_physics.h"
#include "tracks/elements.h"

namespace tarvex {

void refreshBikeAfterRestart() {
    raceBike.y = 0;  // a restart in mid-air would otherwise leave the bike hovering
    settleBike();
    applyEngineLimits(raceBike, RevFloor::Zero);
}

}  // namespace tarvex

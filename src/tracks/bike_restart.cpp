// The bike's side of a track restart. Empty until the bike logic settles the
// bike (settleBike) and refreshes its engine sounds (applyEngineLimits with
// mode 0) here.
#include "tracks/elements.h"

namespace tarvex {

void refreshBikeAfterRestart() {}

}  // namespace tarvex

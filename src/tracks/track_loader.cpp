// Placeholder until the track parser lands.
#include "tracks/track_loader.h"

namespace tarvex {

LoadResult loadTrack(const std::string&) { return LoadResult::NoEntry; }

}  // namespace tarvex

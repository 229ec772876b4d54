// Placeholder until the track pack lands.
#include "tracks/track_pack.h"

#include "shell/screens.h"

namespace tarvex {

int32_t packTrackFolder(const std::string&, const std::string&) { return -1; }
Screen packTracks() { return Screen{ScreenKind::MainMenu}; }

}  // namespace tarvex

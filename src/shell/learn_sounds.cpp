// Placeholder until the sound-learning screen lands.
#include "shell/learn_sounds.h"

#include "shell/screens.h"

namespace tarvex {

Screen learnSounds() { return Screen{ScreenKind::MainMenu}; }

}  // namespace tarvex

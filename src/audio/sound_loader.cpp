// Placeholder until sound loading lands.
#include "audio/sound_loader.h"

namespace tarvex {

void setPoolPack(int32_t, const std::string&) {}
bool poolPackOpen(int32_t) { return false; }

}  // namespace tarvex

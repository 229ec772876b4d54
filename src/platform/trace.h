#pragma once
#include <string>

namespace tarvex::platform {

// Reports every successful play of the sound pool. The simulator prints it as a
// "sound" event; the real game ignores it.
void traceSound(int pool, const std::string& name, int id, bool loop);

}  // namespace tarvex::platform

// Placeholder until the settings file lands.
#include "shell/settings.h"

namespace tarvex {

void readSettings() {}
void writeSettings() {}

}  // namespace tarvex

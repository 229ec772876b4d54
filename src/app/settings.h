#pragma once

namespace tarvex {

// zodezaro.ini: MusicVolume and SkipReadDialogs.
void readSettings();
void writeSettings();

}  // namespace tarvex

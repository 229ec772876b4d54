#pragma once

namespace tarvex {

// zodezaro.ini: MusicVolume and SkipReadDialogs, then the Options' other
// choices (volumes by kind of sound, extra race announcements, race keys),
// each only when it is not its default.
void readSettings();
void writeSettings();

}  // namespace tarvex

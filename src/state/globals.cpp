#include "state/globals.h"

#include "core/random.h"
#include "platform/clock.h"
#include "state/race_state.h"

namespace tarvex {

int32_t money = 0;
int32_t ignoreSaves = TARVEX_IGNORE_SAVES;
// Off in the shipped game; the build option only sets what the program starts with.
bool trackToolsEnabled = TARVEX_TRACK_TOOLS;
int32_t skipReadDialogs = 0;
int32_t trackEditMode = 0;
std::string builderText;
std::string currentTrackName;
int32_t trackLength = 0;
int32_t now = 0;

void setGlobalStartValues() {
    money = random(1210, 1750) * 10;
    ignoreSaves = TARVEX_IGNORE_SAVES;
    skipReadDialogs = 0;
    trackEditMode = 0;
    builderText.clear();
    currentTrackName.clear();
    trackLength = 0;
    now = platform::clockMs();
    fatalCause = 0;
    finished = 0;
    raceStart = 0;
    newRecord = 0;
    nextTrackUnlocked = 0;
    tourCompleted = 0;
    tourMode = 0;
    powerTrip = 0;
    seriesCount = 0;
    rampSpan = 0;
    powerTripSound = -1;
    tiltSound = -1;
    jumpSound = -1;
    loadVolume = 0;
    stepBase = 300;
    radarInterval = 105;
    selectedWeapon = -1;
    engineerPeriodBase = 455;
}

}  // namespace tarvex

#include "state/race_state.h"

namespace tarvex {

int32_t fatalCause = 0;
int32_t finished = 0;
int32_t score = 0;
int32_t raceStart = 0;
int32_t newRecord = 0;
int32_t nextTrackUnlocked = 0;
int32_t tourCompleted = 0;
int32_t tourMode = 0;
int32_t powerTrip = 0;
int32_t boostTicks = 0;
int32_t boostTickTime = 0;
int32_t seriesCount = 0;
int32_t seriesStart = 0;
int32_t lastRampTime = 0;
int32_t seriesWindow = 7000;
int32_t rampSpan = 0;
float loadVolume = 0;
int32_t rewardLeft = 0;
int32_t selectedWeapon = -1;
int32_t stepBase = 300;
int32_t radarRange = 0;
int32_t radarInterval = 105;
int32_t radarStamp = 0;
int32_t rewardStamp = 0;
int32_t loadStamp = 0;
int32_t tiltStamp = 0;
int32_t engineerPeriodBase = 455;
int32_t powerTripSound = -1;
int32_t tiltSound = -1;
int32_t jumpSound = -1;
int32_t temperatureSound = -1;
int32_t trackMusic = 0;
int32_t trackMusicAlt = 0;
std::string builderMusicName;
std::string builderTravelPoint;

void addScore(int32_t points) { score += points; }

}  // namespace tarvex

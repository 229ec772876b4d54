#pragma once
#include <cstdint>
#include <string>

namespace tarvex {

// The race as a whole, and the current track. Race set-up resets most of it;
// the start values are those of program start.
extern int32_t fatalCause;         // 0 none; 1 sky destroyer; 2 bomb
extern int32_t finished;           // the end of the track was reached
extern int32_t score;              // race score; changed through addScore
extern int32_t raceStart;          // clock ms when the track finished loading
extern int32_t newRecord;
extern int32_t nextTrackUnlocked;
extern int32_t tourCompleted;
extern int32_t tourMode;           // racing a tour
extern int32_t powerTrip;          // -1 cooling down, 0 counting ramps, 1 running
extern int32_t boostTicks;
extern int32_t boostTickTime;
extern int32_t seriesCount;
extern int32_t seriesStart;
extern int32_t lastRampTime;
extern int32_t seriesWindow;       // ms; 7000 at race set-up
extern int32_t rampSpan;           // the bike is over a ramp's squares
extern float loadVolume;           // engine load layer volume offset
extern int32_t rewardLeft;         // the track's reward, counting down once per second
extern int32_t selectedWeapon;     // weapon slot, -1 none; kept between races
extern int32_t stepBase;           // 300 ms: the longest time between movement steps
extern int32_t radarRange;         // squares; taken once from a slot's range
extern int32_t radarInterval;      // 105 ms between weapon-radar checks
extern int32_t radarStamp;
extern int32_t rewardStamp;
extern int32_t loadStamp;
extern int32_t tiltStamp;
extern int32_t engineerPeriodBase; // 455 ms
extern int32_t powerTripSound;     // pool-0 ids, -1 none
extern int32_t tiltSound;
extern int32_t jumpSound;
extern int32_t temperatureSound;
extern int32_t trackMusic;         // the track's music loop and its second layer
extern int32_t trackMusicAlt;
extern std::string builderMusicName;
extern std::string builderTravelPoint;

// Adds points to the current race score.
void addScore(int32_t points);

}  // namespace tarvex

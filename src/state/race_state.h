#pragma once
#include <cstdint>
#include <string>

namespace tarvex {

// A power trip: after a series of ramps the bike runs boosted for a while,
// then cools down before a new series may count.
enum class PowerTrip : int32_t { CoolingDown = -1, CountingRamps = 0, Running = 1 };

// What ended a race before the finish, if anything.
enum class FatalCause : int32_t { None = 0, SkyDestroyer = 1, Bomb = 2 };

// The ramp series and the power trip it leads to. A play-test restart puts
// only this back to its start; a new race resets it with the rest of the race.
// Writers: jumps (series, power trip, boost) and the resets below.
struct RampSeries {
    PowerTrip powerTrip = PowerTrip::CountingRamps;
    int32_t boostTicks = 0;    // boost ticks a running power trip has left
    int32_t count = 0;         // ramps cleared in the current series
    int32_t window = 7000;     // ms allowed between two ramps of a series
    int32_t lastRampTime = 0;  // clock ms of the last ramp; the reset reads the clock
};

// Everything a race resets when it is set up: resetRace() assigns a fresh
// record. Writers: the race loop and race set-up, bike physics (fatal cause,
// finish, load volume), hazards (the bomb's fatal cause), the race end and
// the track list (record and unlock flags), jumps and bike sounds (their
// sound ids), and addScore.
struct RaceState {
    FatalCause fatalCause = FatalCause::None;
    bool finished = false;           // the end of the track was reached
    int32_t score = 0;              // race score; changed through addScore
    float loadVolume = 0;           // engine load layer volume offset
    bool newRecord = false;          // this race set the track's best time
    bool nextTrackUnlocked = false;  // this race unlocked the tour's next track
    bool rampSpan = false;           // the bike is over a ramp's squares
    RampSeries series;
    // Race pool ids, -1 none. The pool is emptied with the track, so no
    // handle from the last race is ours.
    int32_t powerTripSound = -1;
    int32_t tiltSound = -1;
    int32_t jumpSound = -1;
    int32_t temperatureSound = -1;
};
extern RaceState currentRace;

// The loaded track. Writers: the track loader; the race loop counts the
// reward down; the race end replaces the music with its own.
struct TrackState {
    std::string name;
    int32_t length = 0;      // squares from the start to the finish
    int32_t raceStart = 0;   // clock ms when the track finished loading
    int32_t rewardLeft = 0;  // the track's reward, counting down once per second
    int32_t music = 0;       // the track's music loop and its second layer
    int32_t musicAlt = 0;
};
extern TrackState currentTrack;

// A tour of a track's three races. Writers: the track list (starts and
// completes it), the race end and the race's exit prompt (end it).
struct Tour {
    bool active = false;     // racing a tour
    bool completed = false;  // the last race completed the tour
};
extern Tour tour;

// What the bike carries from race to race. Writers: the shop and the race
// keys (the selected weapon), the race loop (the radar's range).
struct KeptBetweenRaces {
    int32_t selectedWeapon = -1;  // weapon slot, -1 none
    int32_t radarRange = 0;       // squares; taken once from a slot's range
};
extern KeptBetweenRaces kept;

constexpr int32_t stepBase = 300;            // ms: the longest time between movement steps
constexpr int32_t radarInterval = 105;       // ms between weapon-radar checks
constexpr int32_t engineerPeriodBase = 455;  // ms

// A fresh race: every field of currentRace back to its start, the ramp
// series timed from now.
void resetRace();

// Back to the start of the ramp series, as a play-test restart does.
void restartRampSeries();

// Adds points to the current race score.
void addScore(int32_t points);

}  // namespace tarvex

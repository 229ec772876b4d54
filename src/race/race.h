#pragma once
#include <cstdint>
#include <string>

namespace tarvex {

struct Bike;
struct Screen;

// Prepares a race on the track file given (with ".mpp"); "c" or "" loads no
// track (the builder's empty track). Returns the race loop, or the main menu
// when the track was refused or is not in the track pack.
Screen setUpRace(const std::string& trackFile);

// Runs passes until the race is over; then the race end. Returns the main
// menu when the player left through the exit prompt or the builder menu.
Screen raceLoop();

// What one pass of the race loop ended in.
enum class PassResult { GoOn, RaceOver, Leave };
// One pass: events, projectiles, bike, bombs, engineer, stop lights, keys,
// announcements, radar, reward, power trip; then whether the race is over.
PassResult racePass();

// The key step of a pass; true when the player left the race.
bool handleRaceKeys();

// Escape during a race or in the builder. True when the player chose to leave
// for the main menu (the race has then been cleared); false to go on.
bool exitPrompt();

// The builder's own keys while a race runs in builder mode (P, the build
// menu): the builder registers them, the race pass calls them once P is hit.
// True when the player chose to leave the race loop for the main menu.
using BuilderKeys = bool (*)();
void setBuilderKeys(BuilderKeys handler);

// What F1 says in a race: the race's keys as the player set them.
std::string raceHelp();

// The spoken reports of the C, T and E keys (D's is with the announcements).
std::string positionReport();
std::string temperatureReport();
std::string scoreReport();

// The two music layers: the loop fades as the bike climbs and drops out in a
// crash; the second layer is full only in the air.
struct MusicLevels {
    int32_t main = 0;
    int32_t alt = 0;
};
MusicLevels musicLevels(int32_t musicVolume, const Bike& bike);

// Speaks the result, records it, pays the reward; the next race or the main menu.
Screen endRace();

// The reward of a won race: half the score, the reward left and a little luck,
// never below 1 nor above 35000.
int32_t raceReward(int32_t raceScore, int32_t rewardRemaining, int32_t luck);

// Why a race was lost, from the fatal cause, redLights and the score.
std::string lossReason();

}  // namespace tarvex

#pragma once
// Rides on a loaded track with the real race loop on the headless platform:
// a catalogue bike put at a square at a standstill, keys held, until it is
// past a square or in trouble. Shared by tarvex-trackcheck and the tests.
#include <cstdint>
#include <cstddef>
#include <string>

namespace tarvex {
struct Bike;
}

namespace tarvex::rides {

// The headless platform back to a fresh state: clock 0, script and process
// ends thrown as exceptions, no key latches, no sound pools, packs or cached
// sounds, the random source seeded.
void resetPlatform(unsigned long long seed = 1);

// A catalogue bike as the shop sells it (index in catalogue order).
Bike stockBike(size_t catalogueIndex);

// The track text up to its story, without the music (no sounds are loaded
// in these rides); and that without the requirement lines: what is left are
// the elements, loaded afresh (random fields drawn again) for the bike.
std::string withoutStory(const std::string& trackText);
std::string elementsOnly(const std::string& trackText);

// Whether the game's loader lets the bike race on the track (a refusal or a
// grace warning is closed as a player would).
bool admits(const Bike& bike, const std::string& name, const std::string& text);
// False when the game's loader refuses the elements (a first line that does
// not name the track, no length).
bool loadForRide(const Bike& bike, const std::string& name, const std::string& text, unsigned seed);

// Where crashBike puts the rider back after a crash at square x, found by the
// game's own search on the loaded track.
int32_t recoverySquare(int32_t crashX);

enum class RideEnd { Passed, Crashed, ThrownBack, Fatal, TimedOut };
const char* rideEndName(RideEnd end);

struct RideResult {
    RideEnd end = RideEnd::TimedOut;
    int32_t x = 0;  // where the ride ended; for a crash, where the bike crashed
    int32_t topHeight = 0;
    int32_t lockoutX = -1;  // the last square the engine was locked out by heat on, or -1
};

// Every ride below leans as a rider does in the air: nose up, four steps of
// Left, while a long ramp (longer than 4 squares) ends ahead within 30
// squares, level otherwise.

// From a standstill at square from, X held, until the bike stands on the
// ground past square target with both wheels down, crashes, hits a barrier,
// meets a fatal hazard, or timeoutMs of race time pass. A rider that shoots
// holds V too while a standing barrier is within its weapon's range.
RideResult rideFrom(int32_t from, int32_t target, int32_t timeoutMs = 60000, bool shoots = false);

// A rider who obeys a stop light: X held from a standstill at square from;
// at square decideAt (on the ground) it listens. When a bomb is already
// beeping it rides on through the light; otherwise it takes the light for
// red, which the ride makes it for a whole phase from that moment, brakes to
// a stop and waits for green, then rides past the light.
enum class LightEnd { Waited, BombHeard, RanTheLight, Fatal, Crashed, TimedOut };
struct LightStop {
    LightEnd end = LightEnd::TimedOut;
    int32_t stoppedAt = -1;  // where it stood still; -1 if it never did
    int32_t x = 0;           // where the ride ended
};
LightStop stopForLight(int32_t from, int32_t lightX, int32_t decideAt, int32_t timeoutMs);

// A whole race from the start as a careful player rides it: X held, except
// that the rider brakes and waits before a stop light that is not green
// (heard by its tick) within 12 squares ahead, unless a bomb is beeping; a
// bike with a weapon fires at a standing barrier within its range. Crashes
// and all, until the finish, a fatal hazard or timeoutMs of race time.
struct RaceRun {
    bool finished = false;
    int32_t ms = 0;
    int32_t score = 0;
    int32_t rewardLeft = 0;
    int32_t crashes = 0;
};
RaceRun raceStoppingAtLights(int32_t timeoutMs);

}  // namespace tarvex::rides

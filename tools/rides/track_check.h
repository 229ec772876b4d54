#pragma once
// The track checker: every catalogue bike a track lets in, ridden with the
// real race loop from the start and from every square a crash can leave it
// on, and stopped for every stop light, to find where a player is trapped.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "economy/bike.h"

namespace tarvex::rides {

// "grace required" of a requirement line ("speedreq", "acreq", "strikereq");
// 0 0 when the track has none.
std::pair<int, int> requirementOf(const std::string& trackText, const std::string& keyword);

// The shop's keys of what a bike needs to be let in: transmissions (+50 top
// speed each), torque upgrades (-15 ms of acceleration time each), the kit
// (also when withKit).
std::vector<std::string> purchasesFor(Bike bike, const std::string& trackText, bool withKit);
Bike tunedFor(Bike bike, const std::string& trackText, bool withKit);
// "the testerface 456 (top speed 145, acceleration 180)", with ", kit" and
// ", XJ-780" where fitted.
std::string describe(const Bike& bike);

// The riders of a track: each catalogue bike as sold where the track admits
// it, else with the fewest upgrades its requirement lines ask; with the kit
// too where the track recommends it. A bike the track turns away even so is
// left out (the second of the pair names it).
std::pair<std::vector<Bike>, std::vector<std::string>> ridersOf(const std::string& fileName,
                                                                const std::string& trackText);

enum class TrapCause {
    RampNotCleared,      // crashed at a ramp from the run-up a crash leaves
    OverheatBeforeRamp,  // the engine locked out by heat on the run-up, then the ramp
    BarrierNeedsWeapon,  // thrown back by a barrier the bike cannot shoot (no weapon slot)
    BarrierStands,       // thrown back by a barrier even with the weapon fitted
    SkyDestroyer,        // a jump flew into a sky destroyer
    BombBeforeLight,     // stopped for a light inside a bomb that was silent when it decided
    Bomb,                // blown up riding on
    Stuck,               // never got past the next square it had to reach
};
const char* causeKey(TrapCause cause);   // one word for tools: "ramp", "overheat", ...
const char* causeText(TrapCause cause);  // what it means, in words

struct Trap {
    TrapCause cause = TrapCause::Stuck;
    int32_t square = 0;  // where the rider was caught
    int32_t from = 0;    // the standstill the ride started from
    unsigned seed = 0;
    std::string detail;  // the element that caught it and how
    std::string fix;     // what would make it pass, where the checker can tell; else empty
};

struct RiderReport {
    std::string bike;                     // described
    std::vector<std::string> purchases;   // shop keys it was given to be let in
    std::vector<Trap> traps;              // one per element that traps it
    std::vector<std::string> notes;       // how it got past where a plain ride did not
    int32_t rides = 0;
};

struct TrackReport {
    std::string track;
    std::string error;  // the track could not be checked (not loaded, no length); else empty
    std::vector<RiderReport> riders;
    std::vector<std::string> turnedAway;  // bikes the track lets in under no upgrade
    bool trapped() const;
};

struct CheckOptions {
    unsigned seeds = 3;  // draws of the track's random fields and of the race's chances
};

// fileName is the track's file name with ".mpp"; text the track file.
TrackReport checkTrack(const std::string& fileName, const std::string& text, const CheckOptions& options = {});

// The report as text lines, and as one JSON object.
std::string reportText(const TrackReport& report);
std::string reportJson(const TrackReport& report);

}  // namespace tarvex::rides

/*
 * Judges whether a track can trap a bike by riding it in the simulator rather than reading its
 * layout. Each admitted rider is one of the four stock bikes, taken as it is or tuned with the
 * purchases the track's requirement lines demand, and optionally given the kit. A rider's track is
 * cut into stretches between squares where a bike stands still. Each stretch is ridden on every
 * seed, and the first failed ride is classified into a trap with a cause, a detail and a suggested
 * remedy, followed by a second pass that stops for each stop light from several decision points to
 * catch bombs. loadForRide resets shared race and track state (ramps, bombs, lights, currentRace,
 * kept), so every ride reloads the track first and reads those globals afterwards.
 */
#include "rides/track_check.h"

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>

#include "core/text.h"
#include "economy/weapons.h"
#include "rides/track_rides.h"
#include "state/race_state.h"
#include "tracks/elements.h"

namespace tarvex::rides {

namespace {

// Virtual time allowed for one ride; the timed-out detail quotes it in seconds (120).
constexpr int32_t rideTimeoutMs = 120000;
// A light is met at speed: the rider comes from a standstill this far back.
constexpr int32_t lightRunUp = 50;
// The squares before a light where a rider may decide to stop for it: from
// close by to where its tick is first told apart from the road.
constexpr int32_t decideNearest = 5, decideFarthest = 40, decideStep = 5;
// An overheat lock-out this near before a ramp is why the ramp was not cleared.
constexpr int32_t lockoutReach = 30;

// Formats a span for messages: squares(12, 20) gives "12-20".
std::string squares(int32_t a, int32_t b) { return std::to_string(a) + "-" + std::to_string(b); }

// The squares a rider stands still on: the start and every square a crash on
// a ramp puts it back on, in order along the track.
std::vector<int32_t> standstillsOfLoadedTrack() {
    std::set<int32_t> found = {0};
    for (const Ramp& ramp : ramps) {
        if (ramp.x2 <= 0) continue;
        for (int32_t x = ramp.x1; x <= ramp.x2; ++x) found.insert(recoverySquare(x));
    }
    return {found.begin(), found.end()};
}

// Picks the ramp with the largest start that lies no further than one square past x. With ramps at
// 100 and 200, a crash at 150 gives 100, while one at 199 already gives 200.
const Ramp* rampBehind(int32_t x) {
    const Ramp* best = nullptr;
    for (const Ramp& ramp : ramps)
        if (ramp.x2 > 0 && ramp.x1 <= x + 1 && (best == nullptr || ramp.x1 > best->x1)) best = &ramp;
    return best;
}

// Returns a copy with the first catalogue weapon in slot 0 and one purchase's ammo. The catalogue
// is filled on first use.
Bike armed(Bike bike) {
    if (weaponCatalogue.empty()) initWeapons();
    WeaponSlot slot;
    // Only the Weapon part of the slot is assigned, so the slot's own fields keep their defaults
    // until ammo is set on the next line.
    static_cast<Weapon&>(slot) = weaponCatalogue.front();
    slot.ammo = slot.ammoPerPurchase;
    bike.weapons[0] = slot;
    return bike;
}

// One ride: from a standstill at from until past target on one seed. File and text are kept so
// each ride can reload the track.
struct Stretch {
    std::string file, text;
    int32_t from = 0, target = 0;
    unsigned seed = 1;
};

// A track that fails to load counts as not passing. When shooting, weapon slot 0 is selected after
// loading, because loading resets kept.
bool passes(const Bike& bike, const Stretch& s, bool shoots = false) {
    if (!loadForRide(bike, s.file, s.text, s.seed)) return false;
    if (shoots) kept.selectedWeapon = 0;
    return rideFrom(s.from, s.target, rideTimeoutMs, shoots).end == RideEnd::Passed;
}

// What would let a bike over a ramp it crashed at: a requirement that turns
// it away until it has what clears the ramp, where one more upgrade does.
std::string rampFix(const Bike& bike, const Stretch& s, int32_t runUp) {
    Bike faster = bike;
    faster.maxspeed = std::min<double>(bike.maxspeed + 50, bike.maxspeedCap);
    if (faster.maxspeed > bike.maxspeed && passes(faster, s)) {
        return "a line \"speedreq 0 " + std::to_string(static_cast<int>(faster.maxspeed)) +
               "\" turns this bike away until a transmission is fitted (top speed " +
               std::to_string(static_cast<int>(faster.maxspeed)) + "), which clears it";
    }
    Bike quicker = bike;
    quicker.accelTime = std::max(bike.accelTime - 30, bike.accelTimeMin);
    if (quicker.accelTime < bike.accelTime && passes(quicker, s)) {
        return "a line \"acreq 0 " + std::to_string(quicker.accelTime) +
               "\" turns this bike away until torque upgrades are fitted (acceleration " +
               std::to_string(quicker.accelTime) + "), which clear it";
    }
    return "no requirement line lets it through with one more upgrade: a shorter or lower ramp, or more than " +
           std::to_string(runUp) + " squares of free run-up before it";
}

// A crash with no ramp behind it means the bike is stuck. A heat lock-out at most 30 squares
// before the ramp's start is blamed before the ramp itself: lockoutX 80 and a ramp at 105 give 25,
// so it is an overheat. A negative lockoutX means there was no lock-out.
Trap crashTrap(const Bike& bike, const Stretch& s, const RideResult& ride) {
    Trap trap{.square = ride.x, .from = s.from, .seed = s.seed};
    const Ramp* ramp = rampBehind(ride.x);
    if (ramp == nullptr) {
        trap.cause = TrapCause::Stuck;
        trap.detail = "crashed away from any ramp";
        return trap;
    }
    const int32_t runUp = ramp->x1 - s.from;
    const std::string what = "the ramp " + squares(ramp->x1, ramp->x2) + ", height " + std::to_string(ramp->height);
    // Moved to the ramp's start, so crashes at different squares of one ramp collapse to one trap
    // in addTrap.
    trap.square = ramp->x1;
    if (ride.lockoutX >= 0 && ramp->x1 - ride.lockoutX <= lockoutReach) {
        trap.cause = TrapCause::OverheatBeforeRamp;
        trap.detail = "the engine was locked out by heat at square " + std::to_string(ride.lockoutX) + ", then " +
                      what + " was met too slowly";
        trap.fix = "a cooling strip on the run-up before the ramp";
        return trap;
    }
    trap.cause = TrapCause::RampNotCleared;
    trap.detail = what + " from a standstill at square " + std::to_string(s.from) + " (a run-up of " +
                  std::to_string(runUp) + " squares); crashed at square " + std::to_string(ride.x);
    trap.fix = rampFix(bike, s, runUp);
    return trap;
}

// One failed ride of a stretch: the trap, or none when a fitted weapon gets
// the bike past the barrier that threw it back (a note says so).
std::optional<Trap> classify(const Bike& bike, const Stretch& s, const RideResult& ride, RiderReport& report) {
    if (ride.end == RideEnd::Crashed) return crashTrap(bike, s, ride);
    Trap trap{.square = ride.x, .from = s.from, .seed = s.seed};
    if (ride.end == RideEnd::Fatal && currentRace.fatalCause == FatalCause::SkyDestroyer) {
        trap.cause = TrapCause::SkyDestroyer;
        // Keeps the last destroyer whose span holds ride.x. If none does, the detail stays empty
        // and the square stays at the ride's end.
        for (const SkyDestroyer& d : skyDestroyers)
            if (d.x2 > 0 && d.x1 <= ride.x && ride.x <= d.x2) {
                trap.detail = "flew into the sky destroyer " + squares(d.x1, d.x2) + " at height " +
                              std::to_string(d.height);
                trap.square = d.x1;
            }
        trap.fix = "hang the destroyer higher than this bike's jumps, or away from the ramp before it";
        return trap;
    }
    if (ride.end == RideEnd::Fatal) {
        trap.cause = TrapCause::Bomb;
        trap.detail = "blown up riding on at full throttle";
        return trap;
    }
    if (ride.end == RideEnd::TimedOut) {
        trap.detail = "did not get past square " + std::to_string(s.target) + " in " +
                      std::to_string(rideTimeoutMs / 1000) + " s; last at square " + std::to_string(ride.x);
        return trap;
    }
    // Thrown back by a barrier.
    const int32_t distance = barrierAhead(ride.x, 0);
    // A negative distance means no barrier was found ahead, so the bike's own square is reported.
    const int32_t at = distance >= 0 ? ride.x + distance : ride.x;
    trap.square = at;
    if (bike.lastWeaponSlot < 0) {
        trap.cause = TrapCause::BarrierNeedsWeapon;
        trap.detail = "thrown back by the barrier at square " + std::to_string(at) + "; the bike has no weapon slot";
        trap.fix = "no requirement line turns away a bike without a weapon slot: let a jump fly over the barrier "
                   "(on the third square after a ramp's first, at most 1 high), or require the kit where a power "
                   "trip rams it";
        return trap;
    }
    // Rides the same stretch and seed again, armed and shooting. If that passes, the failure
    // becomes a note instead of a trap.
    if (passes(armed(bike), s, true)) {
        report.notes.push_back("shoots down the barrier at square " + std::to_string(at) + " with the " +
                               weaponCatalogue.front().name);
        return std::nullopt;
    }
    trap.cause = TrapCause::BarrierStands;
    trap.detail = "thrown back by the barrier at square " + std::to_string(at) + ", even with the " +
                  weaponCatalogue.front().name + " fitted";
    return trap;
}

// Duplicates are judged by cause and square alone, so the first trap found keeps its start square
// and seed.
void addTrap(RiderReport& report, const Trap& trap) {
    for (const Trap& known : report.traps)
        if (known.cause == trap.cause && known.square == trap.square) return;
    report.traps.push_back(trap);
}

// A bomb's reach starts triggerReach squares before its first square and ends at its last.
const Bomb* bombAround(int32_t x) {
    for (const Bomb& bomb : bombs)
        if (bomb.x2 > 0 && bomb.x1 - bomb.triggerReach <= x && x <= bomb.x2) return &bomb;
    return nullptr;
}

// Every decision point before the light, on every seed: stopping must never
// leave the bike in a bomb that was silent when the rider decided.
void checkLight(const Bike& bike, Stretch s, int32_t lightX, const std::vector<int32_t>& standstills,
                const CheckOptions& options, RiderReport& report) {
    s.from = 0;
    for (int32_t square : standstills)
        if (square <= lightX - lightRunUp) s.from = square;
    for (int32_t before = decideFarthest; before >= decideNearest; before -= decideStep) {
        const int32_t decideAt = lightX - before;
        if (decideAt <= s.from) continue;
        for (s.seed = 1; s.seed <= options.seeds; ++s.seed) {
            if (!loadForRide(bike, s.file, s.text, s.seed)) return;
            const LightStop stop = stopForLight(s.from, lightX, decideAt, rideTimeoutMs);
            ++report.rides;
            if (stop.end != LightEnd::Fatal || currentRace.fatalCause != FatalCause::Bomb) continue;
            // A negative stoppedAt means the bike was still braking when the bomb went off, so its
            // last square is used instead.
            const int32_t stood = stop.stoppedAt >= 0 ? stop.stoppedAt : stop.x;
            Trap trap{.cause = TrapCause::BombBeforeLight, .square = stood, .from = s.from, .seed = s.seed};
            const Bomb* bomb = bombAround(stood);
            const std::string bombText = bomb != nullptr ? "the bomb " + squares(bomb->x1, bomb->x2) : "a bomb";
            trap.detail = "deciding at square " + std::to_string(decideAt) + " to stop for the light at " +
                          std::to_string(lightX) + ", the bike " + (stop.stoppedAt >= 0 ? "stood" : "braked") +
                          " at square " + std::to_string(stood) + " and " + bombText +
                          " blew it up; it was silent when the rider decided";
            trap.fix = "move " + bombText + " clear of squares " + squares(decideAt, lightX) +
                       ", or let it be heard before square " + std::to_string(decideAt);
            addTrap(report, trap);
            return;
        }
    }
}

// Seed 1 is loaded first only to read the standstills, length and lights. Each stretch runs from
// one standstill to the next, and the last one to the track's length. Every ride counts in
// report.rides, including those in checkLight.
RiderReport checkRider(const Bike& bike, const std::string& file, const std::string& text,
                       const CheckOptions& options) {
    RiderReport report;
    report.bike = describe(bike);
    loadForRide(bike, file, text, 1);
    const std::vector<int32_t> from = standstillsOfLoadedTrack();
    const int32_t length = currentTrack.length;
    std::vector<int32_t> lights;
    for (const StopLight& light : stopLights)
        if (light.x > 0) lights.push_back(light.x);
    Stretch s{.file = file, .text = text};
    for (size_t i = 0; i < from.size(); ++i) {
        s.from = from[i];
        s.target = i + 1 < from.size() ? from[i + 1] : length;
        for (s.seed = 1; s.seed <= options.seeds; ++s.seed) {
            loadForRide(bike, file, text, s.seed);
            const RideResult ride = rideFrom(s.from, s.target, rideTimeoutMs);
            ++report.rides;
            if (ride.end == RideEnd::Passed) continue;
            const std::optional<Trap> trap = classify(bike, s, ride, report);
            if (trap) addTrap(report, *trap);
            break;  // one finding a stretch; the next stretch starts behind it
        }
    }
    // s carries file and text across; checkLight overwrites its from and seed.
    for (int32_t lightX : lights) checkLight(bike, s, lightX, from, options, report);
    return report;
}

}  // namespace

// Reads the first line, outside the story part, whose first word matches keyword regardless of the
// word's case. Since only the word is lowered, keyword itself must be given in lower case. Missing
// numbers stay 0, and with no such line the result is {0, 0}.
std::pair<int, int> requirementOf(const std::string& trackText, const std::string& keyword) {
    std::istringstream lines(withoutStory(trackText));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string word;
        int grace = 0, required = 0;
        if (!(in >> word) || toLower(word) != keyword) continue;
        in >> grace >> required;
        return {grace, required};
    }
    return {0, 0};
}

// Works on a copy of the bike. With maxspeed 300, a cap of 500 and "speedreq 0 420", it buys at
// 300, 350 and 400, then stops at 450: three transits. Acceleration drops 15 per purchase the same
// way.
std::vector<std::string> purchasesFor(Bike bike, const std::string& trackText, bool withKit) {
    std::vector<std::string> keys;
    const int speed = requirementOf(trackText, "speedreq").second, accel = requirementOf(trackText, "acreq").second;
    // The shop sells an upgrade only while the stat is short of the bike's
    // limit (one purchase may carry it past): a line beyond it turns the
    // bike away for good.
    for (; speed > 0 && bike.maxspeed < speed && bike.maxspeed < bike.maxspeedCap; bike.maxspeed += 50) {
        keys.push_back("transit");
    }
    for (; accel > 0 && bike.accelTime > accel && bike.accelTime > bike.accelTimeMin; bike.accelTime -= 15) {
        keys.push_back("actime");
    }
    // The kit is added when asked for or when the required value of strikereq is 1, but never if
    // the bike already has it.
    if ((withKit || requirementOf(trackText, "strikereq").second == 1) && bike.strikeout == 0) {
        keys.push_back("strikeout");
    }
    return keys;
}

Bike tunedFor(Bike bike, const std::string& trackText, bool withKit) {
    // Applies the same steps to a fresh copy, since purchasesFor changed only its own copy.
    for (const std::string& key : purchasesFor(bike, trackText, withKit)) {
        if (key == "transit") bike.maxspeed += 50;
        if (key == "actime") bike.accelTime -= 15;
        if (key == "strikeout") bike.strikeout = 1;
    }
    return bike;
}

std::string describe(const Bike& bike) {
    std::ostringstream out;
    // The weapon is named only while the front slot holds ammo.
    out << bike.name << " (top speed " << bike.maxspeed << ", acceleration " << bike.accelTime
        << (bike.strikeout == 1 ? ", kit" : "") << (bike.weapons.front().ammo > 0 ? ", " + bike.weapons.front().name : "")
        << ")";
    return out.str();
}

// For each of the four stock bikes, a stock bike the track admits rides as it is; otherwise it
// rides tuned. When strikereq's first number is 1 and that candidate has no kit, a kit-tuned one
// is tried as well. Each candidate lands in riders or, described, in away.
std::pair<std::vector<Bike>, std::vector<std::string>> ridersOf(const std::string& fileName,
                                                                const std::string& trackText) {
    std::vector<Bike> riders;
    std::vector<std::string> away;
    const bool kitRecommended = requirementOf(trackText, "strikereq").first == 1;
    for (size_t i = 0; i < 4; ++i) {
        const Bike stock = stockBike(i);
        std::vector<Bike> candidates = {admits(stock, fileName, trackText) ? stock : tunedFor(stock, trackText, false)};
        if (kitRecommended && candidates.front().strikeout == 0) candidates.push_back(tunedFor(stock, trackText, true));
        for (const Bike& bike : candidates) {
            if (admits(bike, fileName, trackText)) riders.push_back(bike);
            else away.push_back(describe(bike));
        }
    }
    return {riders, away};
}

// Short keys for each cause; a value outside the enum gives "".
const char* causeKey(TrapCause cause) {
    switch (cause) {
        case TrapCause::RampNotCleared: return "ramp";
        case TrapCause::OverheatBeforeRamp: return "overheat";
        case TrapCause::BarrierNeedsWeapon: return "barrier-needs-weapon";
        case TrapCause::BarrierStands: return "barrier";
        case TrapCause::SkyDestroyer: return "destroyer";
        case TrapCause::BombBeforeLight: return "bomb-before-light";
        case TrapCause::Bomb: return "bomb";
        case TrapCause::Stuck: return "stuck";
    }
    return "";
}

const char* causeText(TrapCause cause) {
    switch (cause) {
        case TrapCause::RampNotCleared: return "a ramp not cleared from the run-up a crash leaves";
        case TrapCause::OverheatBeforeRamp: return "an overheat lock-out before a ramp";
        case TrapCause::BarrierNeedsWeapon: return "a barrier that needs a weapon the bike cannot have";
        case TrapCause::BarrierStands: return "a barrier the bike cannot pass even with the weapon";
        case TrapCause::SkyDestroyer: return "a sky destroyer in a jump's path";
        case TrapCause::BombBeforeLight: return "a bomb before a stop light";
        case TrapCause::Bomb: return "a bomb that blows up a bike riding on";
        case TrapCause::Stuck: return "no way on";
    }
    return "";
}

// A load error counts as trapped, as does any trap on any rider.
bool TrackReport::trapped() const {
    if (!error.empty()) return true;
    for (const RiderReport& rider : riders)
        if (!rider.traps.empty()) return true;
    return false;
}

// A case-insensitive ".mpp" suffix is dropped from the name: "Canyon.MPP" becomes "Canyon". A
// loader refusal with stock bike 0 on seed 1 ends the check with only the error set.
TrackReport checkTrack(const std::string& fileName, const std::string& text, const CheckOptions& options) {
    TrackReport report;
    report.track = fileName.size() > 4 && toLower(fileName.substr(fileName.size() - 4)) == ".mpp"
                       ? fileName.substr(0, fileName.size() - 4)
                       : fileName;
    if (!loadForRide(stockBike(0), fileName, text, 1)) {
        report.error = "the game's loader refuses the track (its first line must be its name, and it needs a length)";
        return report;
    }
    auto [riders, away] = ridersOf(fileName, text);
    report.turnedAway = away;
    for (const Bike& bike : riders) {
        report.riders.push_back(checkRider(bike, fileName, text, options));
        for (size_t i = 0; i < 4; ++i) {
            const Bike stock = stockBike(i);
            // Purchases are listed from the stock bike whose name matches the rider's, with the
            // kit included when the rider has one.
            if (stock.name == bike.name) report.riders.back().purchases = purchasesFor(stock, text, bike.strikeout == 1);
        }
    }
    return report;
}

}  // namespace tarvex::rides

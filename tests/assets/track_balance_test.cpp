// The shipped tracks ridden with the real race loop. The track checker finds
// no trap on any of them for any catalogue bike a track lets in (as sold, or
// with the fewest upgrades its requirements ask for); every obstacle stays
// within the figures every such bike reaches; no long stretch is empty; and
// a player who wins each track of the tour twice can pay for what the next
// track asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "economy/bike.h"
#include "economy/upgrades.h"
#include "economy/shop.h"
#include "race/race.h"
#include "shipped_files.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/elements.h"
#include "tracks/terrain.h"
#include "rides/track_check.h"
#include "rides/track_rides.h"

namespace tarvex::test {
namespace {

using rides::admits;
using rides::describe;
using rides::loadForRide;
using rides::purchasesFor;
using rides::RaceRun;
using rides::raceStoppingAtLights;
using rides::recoverySquare;
using rides::RideEnd;
using rides::RideResult;
using rides::rideFrom;
using rides::stockBike;

bool hasBigRamps(const TrackFile& track) {
    std::istringstream lines(track.bytes);
    for (std::string line; std::getline(lines, line);) {
        int x1 = 0, x2 = 0, height = 0;
        if (std::sscanf(line.c_str(), "ramp %d %d %d", &x1, &x2, &height) == 3 && (x2 - x1 > 4 || height > 2)) return true;
    }
    return false;
}

// A wall: a barrier taller than any jump, which only a weapon brings down.
bool hasWalls(const TrackFile& track) {
    std::istringstream lines(track.bytes);
    for (std::string line; std::getline(lines, line);) {
        int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        if (std::sscanf(line.c_str(), "barrier %d %d %d %d", &x1, &x2, &y1, &y2) == 4 && y2 > 1) return true;
    }
    return false;
}

// Whether every bike a track's lines turn away is turned away for a reason
// the track brings: the heavy testerface 456 where long ramps or towers are
// (it falls back onto the ramp however it is tuned), the testerfaces, which
// have no weapon slot, where walls stand.
bool onlyBikesItCannotTakeTurnedAway(const std::vector<std::string>& away, const TrackFile& track) {
    for (const std::string& bike : away) {
        const bool heavy = bike.find("testerface 456") != std::string::npos && hasBigRamps(track);
        const bool unarmed = bike.find("testerface") != std::string::npos && hasWalls(track);
        if (!heavy && !unarmed) return false;
    }
    return true;
}

// Stock where admitted, else tuned; with the kit too where the track
// recommends it. Every one is let in, but where the track cannot take it.
std::vector<Bike> ridersOf(const TrackFile& track) {
    const auto [riders, away] = rides::ridersOf(track.name + ".mpp", track.bytes);
    EXPECT_TRUE(onlyBikesItCannotTakeTurnedAway(away, track)) << track.name << " turns these away";
    return riders;
}

TrackFile shippedTrack(const std::string& name) {
    for (const TrackFile& track : shippedTracks())
        if (track.name == name) return track;
    ADD_FAILURE() << "no shipped track " << name;
    return {};
}

// The tour in order, from the first track along the travel points.
std::vector<TrackFile> tour() {
    std::vector<TrackFile> out;
    for (std::string next = "Copperhead Training Fields"; !next.empty() && out.size() < 20;) {
        out.push_back(shippedTrack(next));
        const std::string point = trackValue(out.back(), "tpoint");
        next = point.empty() ? "" : point.substr(0, point.size() - 4);
    }
    return out;
}

class TrackCheck : public ::testing::TestWithParam<std::string> {};

// The track checker on each shipped track: every bike it lets in passes
// every obstacle from the start and from every square a crash leaves it on,
// and stops for every stop light wherever it decides to, on three draws.
TEST_P(TrackCheck, EveryAdmittedBikePassesEveryObstacleAndEveryLight) {
    const TrackFile track = shippedTrack(GetParam());
    const rides::TrackReport report = rides::checkTrack(track.name + ".mpp", track.bytes);
    EXPECT_FALSE(report.trapped()) << rides::reportText(report);
    EXPECT_TRUE(onlyBikesItCannotTakeTurnedAway(report.turnedAway, track)) << rides::reportText(report);
    EXPECT_GE(report.riders.size(), 2u) << rides::reportText(report);
}

INSTANTIATE_TEST_SUITE_P(Shipped, TrackCheck,
                         ::testing::Values("Copperhead Training Fields", "Rustwater Quarry", "Saltmarsh Causeway",
                                           "Frostline Pass", "Cinder Ridge Works", "Skyfall Summit",
                                           "Longmire Dunes", "Anvil Steps", "Ironback Viaduct", "Stormcrest Ridge",
                                           "Lanternfall Junction", "Bastion Run", "Crownfire Circuit"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

TEST(TrackBalance, EveryShippedTrackIsRidden) {
    std::set<std::string> names;
    for (const TrackFile& track : shippedTracks()) names.insert(track.name);
    EXPECT_EQ(names, (std::set<std::string>{"Copperhead Training Fields", "Rustwater Quarry", "Saltmarsh Causeway",
                                            "Frostline Pass", "Cinder Ridge Works", "Skyfall Summit",
                                            "Longmire Dunes", "Anvil Steps", "Ironback Viaduct", "Stormcrest Ridge",
                                            "Lanternfall Junction", "Bastion Run", "Crownfire Circuit"}));
}

// What every rider above can do with X held from the shortest run-up a crash
// leaves it (the longest of those run-ups is the one a track must leave free
// before each ramp). The shipped tracks are built to these figures; the
// first test below measures them with the race loop.
struct Reach {
    int32_t longestRamp = 2;   // squares from a ramp's first to its last
    int32_t tallestRamp = 2;
    // Where the heavy bike is turned away, and ridden by the checker with
    // every other rider: long ramps (a lean in the air carries the bike past
    // their end), towers, and ramps in threes close enough for the
    // engineer's series call.
    int32_t longRampFrom = 5, longRampTo = 6;
    int32_t towerWidest = 1, towerTallest = 14;
    int32_t closeRamps = 15;   // starts this close form a step: only its first needs the free run-up
    int32_t barrierAt = 3;     // squares after a ramp's first square where a barrier may stand...
    int32_t barrierTop = 1;    // ...this high at most: every jump passes there at 3 or higher
    int32_t highestJump = 20;  // no jump, from any run-up, goes higher
    int32_t longestRunUp = 20; // the run-up a crash leaves the slowest-accelerating rider
};
constexpr Reach reach;

std::vector<Bike> everyRider() {
    std::map<std::string, Bike> riders;
    for (const TrackFile& track : shippedTracks())
        for (const Bike& bike : ridersOf(track)) riders.emplace(describe(bike), bike);
    std::vector<Bike> out;
    for (const auto& entry : riders) out.push_back(entry.second);
    return out;
}

TEST(TrackBalance, EveryRiderReachesTheFiguresTheTracksAreBuiltTo) {
    const std::string probe = "Probe\r\nlength 500\r\nterrain 0 500 0 0 gravel\r\nramp 300 " +
                              std::to_string(300 + reach.longestRamp) + " " + std::to_string(reach.tallestRamp) +
                              "\r\nbarrier " + std::to_string(300 + reach.barrierAt) + " " +
                              std::to_string(300 + reach.barrierAt) + " 0 " + std::to_string(reach.barrierTop) +
                              " 100\r\nramp 420 422 2\r\n";
    for (const Bike& rider : everyRider()) {
        loadForRide(rider, "Probe.mpp", probe, 1);
        const int32_t runUp = 300 - recoverySquare(300);
        EXPECT_LE(runUp, reach.longestRunUp) << describe(rider);
        int32_t highest = 0;
        for (unsigned seed = 1; seed <= 20; ++seed) {
            loadForRide(rider, "Probe.mpp", probe, seed);
            const RideResult fromCrash = rideFrom(300 - runUp, 320);
            ASSERT_EQ(fromCrash.end, RideEnd::Passed) << describe(rider) << " (seed " << seed << ")";
            loadForRide(rider, "Probe.mpp", probe, seed);
            const RideResult flatOut = rideFrom(330, 440);  // the second ramp at top speed
            ASSERT_EQ(flatOut.end, RideEnd::Passed) << describe(rider) << " (seed " << seed << ")";
            highest = std::max({highest, fromCrash.topHeight, flatOut.topHeight});
        }
        EXPECT_LE(highest, reach.highestJump) << describe(rider);
    }
}

// Every ramp, barrier, sky destroyer, bomb, mud stretch and stop light of the
// shipped tracks, measured against the figures above.
TEST(TrackBalance, EveryTrackKeepsItsObstaclesWithinEveryRidersReach) {
    for (const TrackFile& track : shippedTracks()) {
        const auto [riders, away] = rides::ridersOf(track.name + ".mpp", track.bytes);
        const bool bigRampsAllowed =
            std::any_of(away.begin(), away.end(), [](const std::string& b) { return b.find("testerface 456") != std::string::npos; });
        // The run-up a crash leaves the slowest-accelerating rider the track lets in.
        int32_t runUp = 0;
        for (const Bike& rider : riders) runUp = std::max(runUp, static_cast<int32_t>(std::ceil(rider.accelTime * 0.06 + 4)));
        for (unsigned seed = 1; seed <= 5; ++seed) {  // random heights drawn anew
            loadForRide(stockBike(0), track.name + ".mpp", track.bytes, seed);
            std::vector<Ramp> inUse;
            for (const Ramp& ramp : ramps)
                if (ramp.x2 > 0) inUse.push_back(ramp);
            std::sort(inUse.begin(), inUse.end(), [](const Ramp& a, const Ramp& b) { return a.x1 < b.x1; });
            const auto at = [&](int32_t x) { return track.name + " at square " + std::to_string(x); };
            for (size_t i = 0; i < inUse.size(); ++i) {
                const Ramp& ramp = inUse[i];
                const int32_t length = ramp.x2 - ramp.x1;
                const bool shortRamp = length <= reach.longestRamp && ramp.height <= reach.tallestRamp;
                const bool longRamp =
                    length >= reach.longRampFrom && length <= reach.longRampTo && ramp.height <= reach.tallestRamp;
                const bool tower = length <= reach.towerWidest && ramp.height <= reach.towerTallest;
                EXPECT_TRUE(shortRamp || (bigRampsAllowed && (longRamp || tower)))
                    << at(ramp.x1) << ": a ramp of " << length << " by " << ramp.height << " no rider is sure to clear";
                const bool inAStep = i > 0 && ramp.x1 - inUse[i - 1].x1 <= reach.closeRamps && length <= reach.longestRamp;
                const int32_t free = ramp.x1 - (i == 0 ? 0 : inUse[i - 1].x2 + 1);
                if (!inAStep) EXPECT_GE(free, runUp + 4) << at(ramp.x1) << ": too short a run-up after a crash";
                for (const TerrainRegion& region : terrainRegions) {
                    if (region.surface != "mud") continue;
                    EXPECT_TRUE(region.x2 < ramp.x1 - reach.longestRunUp || region.x1 > ramp.x2)
                        << at(ramp.x1) << ": mud on the run-up";
                }
            }
            const auto rampBefore = [&](int32_t x, int32_t within) {
                for (const Ramp& ramp : inUse)
                    if (x >= ramp.x1 && x - ramp.x1 <= within) return true;
                return false;
            };
            // Every rider carries a weapon where walls stand (the testerfaces, without a slot, are turned away).
            const bool armed = hasWalls(track);
            for (const Barrier& barrier : barriers) {
                if (barrier.x2 <= 0) continue;
                bool flownOver = false;
                for (const Ramp& ramp : inUse) flownOver = flownOver || barrier.x1 == ramp.x1 + reach.barrierAt;
                // A wall: taller than any jump and far from every ramp, so no jump carries a bike past it.
                const bool wall = armed && barrier.y1 == 0 && barrier.y2 >= reach.highestJump + 2 && !rampBefore(barrier.x1, 100);
                EXPECT_TRUE((flownOver && barrier.y1 == 0 && barrier.y2 <= reach.barrierTop) || wall)
                    << at(barrier.x1) << ": a barrier no jump is sure to fly over, nor a wall";
            }
            // A destroyer is hit only at its very height.
            for (const SkyDestroyer& destroyer : skyDestroyers) {
                if (destroyer.x2 <= 0 || !rampBefore(destroyer.x2, 40)) continue;
                EXPECT_GE(destroyer.height, reach.highestJump + 2) << at(destroyer.x1) << ": a destroyer within a jump";
            }
            for (const Bomb& bomb : bombs) {
                if (bomb.x2 <= 0) continue;
                for (const Ramp& ramp : inUse)
                    EXPECT_TRUE(bomb.x1 - ramp.x2 >= 30 || ramp.x1 - bomb.x2 >= reach.longestRunUp + 10)
                        << at(bomb.x1) << ": a bomb beside a ramp";
            }
            // A rider who never brakes passes every light: fewer than three never lose the race.
            EXPECT_LE(std::count_if(stopLights.begin(), stopLights.end(), [](const StopLight& l) { return l.x > 0; }), 2)
                << track.name;
        }
    }
}

// Length comes from what is on the track: after the first track of the tour
// no stretch of 60 squares goes by without an element, wherever the random
// fields of a track put its elements (box series included, as they fall).
TEST(TrackBalance, NoLongEmptyStretchAfterTheFirstTrack) {
    const std::vector<TrackFile> tracks = tour();
    for (size_t t = 1; t < tracks.size(); ++t) {
        const Bike rider = ridersOf(tracks[t]).front();
        for (unsigned seed = 1; seed <= 5; ++seed) {
            ASSERT_TRUE(loadForRide(rider, tracks[t].name + ".mpp", tracks[t].bytes, seed)) << tracks[t].name;
            std::vector<std::pair<int32_t, int32_t>> spans{{currentTrack.length, currentTrack.length}};
            const auto add = [&](int32_t x1, int32_t x2) {
                if (x2 > 0) spans.emplace_back(x1, x2);
            };
            for (const Ramp& r : ramps) add(r.x1, r.x2);
            for (const SkyDestroyer& d : skyDestroyers) add(d.x1, d.x2);
            for (const Bomb& b : bombs) add(b.x1, b.x2);
            for (const CoolingStrip& c : coolingStrips) add(c.x1, c.x2);
            for (const Barrier& b : barriers) add(b.x1, b.x2);
            for (const Box& b : boxes) add(b.x, b.x);
            for (const StopLight& l : stopLights) add(l.x, l.x);
            std::sort(spans.begin(), spans.end());
            int32_t reached = 0;
            for (const auto& [x1, x2] : spans) {
                EXPECT_LT(x1 - reached, 60) << tracks[t].name << ": nothing from square " << reached << " to " << x1
                                            << " (seed " << seed << ")";
                reached = std::max(reached, x2);
            }
        }
    }
}

// A new career with the least money a start can give buys the first bike;
// before each track of the tour it buys what that track asks for, in the
// shop at the shop's prices (the kit at its dearest draw), then wins the
// track twice with X held, braking only for stop lights. Where no upgrade
// gets its bike in, it buys the cheapest bike that can be tuned to what the
// track asks, and the weapon where walls stand.
TEST(TourEconomy, TwoWinsOnEachTrackPayForWhatTheNextTrackAsks) {
    const std::vector<TrackFile> tracks = tour();
    ASSERT_GE(tracks.size(), 6u);
    upgradeList.clear();
    registerUpgrades();
    bikeCatalogue.clear();
    fillBikeCatalogue();
    for (Upgrade& item : upgradeList)
        if (item.key == "strikeout") item.basePrice = 19000;
    garage.clear();
    currentBike = Bike{};
    career.money = 12100;
    auto buy = [](const std::string& key, const std::string& before) {
        priceShopList();
        const auto item = std::find_if(upgradeList.begin(), upgradeList.end(), [&](const Upgrade& u) { return u.key == key; });
        ASSERT_NE(item, upgradeList.end()) << key;
        ASSERT_LE(item->price, career.money)
            << "before " << before << ": " << key << " costs " << item->price << ", the balance is " << career.money;
        if (item->category == "bike") buyBike(*item);
        else buyUpgrade(*item);
    };
    buy("the testerface 123", tracks[0].name);
    for (const TrackFile& track : tracks) {
        const std::string file = track.name + ".mpp";
        const Bike owned = currentBike;  // the loader races currentBike: asking must not tune it
        const bool tunable = admits(rides::tunedFor(owned, track.bytes, false), file, track.bytes);
        currentBike = owned;
        if (!tunable) {
            const auto [riders, away] = rides::ridersOf(file, track.bytes);
            ASSERT_FALSE(riders.empty()) << track.name;
            const Bike* cheapest = nullptr;
            for (const Bike& rider : riders) {
                const auto price = [](const Bike& b) {
                    for (const Upgrade& u : upgradeList)
                        if (u.key == b.name) return u.basePrice;
                    return int32_t{0};
                };
                if (cheapest == nullptr || price(rider) < price(*cheapest)) cheapest = &rider;
            }
            buy(cheapest->name, track.name);
            if (HasFatalFailure()) return;
            std::printf("%-28s buys %s, balance %6d\n", track.name.c_str(), cheapest->name.c_str(), career.money);
        }
        for (const std::string& key : purchasesFor(currentBike, track.bytes, false)) {
            buy(key, track.name);
            if (HasFatalFailure()) return;
        }
        if (hasWalls(track) && currentBike.weapons[0].name.empty()) {
            if (weaponCatalogue.empty()) initWeapons();
            ASSERT_LE(weaponCatalogue.front().price, career.money) << "before " << track.name << ": the weapon";
            ASSERT_TRUE(installWeapon(weaponCatalogue.front().name)) << track.name;
            std::printf("%-28s buys the %s, balance %6d\n", track.name.c_str(), weaponCatalogue.front().name.c_str(),
                        career.money);
        }
        ASSERT_TRUE(admits(currentBike, file, track.bytes)) << track.name << " turns away " << describe(currentBike);
        for (unsigned win = 1; win <= 2; ++win) {
            loadForRide(currentBike, file, track.bytes, win);
            const RaceRun run = raceStoppingAtLights(600000);
            ASSERT_TRUE(run.finished) << track.name << ", " << describe(currentBike) << ", race " << win;
            const int32_t reward = raceReward(run.score, run.rewardLeft, 0);
            career.money += reward;
            std::printf("%-28s race %u: %5.1f s, %d crashes, score %6d, reward %5d, balance %6d\n", track.name.c_str(), win,
                        run.ms / 1000.0, run.crashes, run.score, reward, career.money);
        }
    }
}

}  // namespace
}  // namespace tarvex::test

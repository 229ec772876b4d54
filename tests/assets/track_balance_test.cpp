// The shipped tracks ridden with the real race loop. Every catalogue bike a
// track lets in (as sold, or with the fewest upgrades its requirements ask
// for) gets past every obstacle from a standstill with nothing but X held,
// from the start and from every square a crash can put it back on; and a
// player who wins each track of the tour twice can pay for what the next
// track asks.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "tracks/elements.h"
#include "track_rides.h"

namespace tarvex::test {
namespace {

// "grace required" of a requirement line; 0 0 when the track has none.
std::pair<int, int> requirement(const TrackFile& track, const std::string& keyword) {
    std::istringstream in(trackValue(track, keyword));
    int grace = 0, required = 0;
    in >> grace >> required;
    return {grace, required};
}

// The shop's keys of what a bike needs to be let in: transmissions (+50 top
// speed each), torque upgrades (-15 ms of acceleration time each), the kit.
std::vector<std::string> purchasesFor(Bike bike, const TrackFile& track, bool withKit) {
    std::vector<std::string> keys;
    const int speed = requirement(track, "speedreq").second, accel = requirement(track, "acreq").second;
    for (; speed > 0 && bike.maxspeed < speed; bike.maxspeed += 50) keys.push_back("transit");
    for (; accel > 0 && bike.accelTime > accel; bike.accelTime -= 15) keys.push_back("actime");
    if ((withKit || requirement(track, "strikereq").second == 1) && bike.strikeout == 0) keys.push_back("strikeout");
    return keys;
}

Bike tunedFor(Bike bike, const TrackFile& track, bool withKit) {
    for (const std::string& key : purchasesFor(bike, track, withKit)) {
        if (key == "transit") bike.maxspeed += 50;
        if (key == "actime") bike.accelTime -= 15;
        if (key == "strikeout") bike.strikeout = 1;
    }
    return bike;
}

std::string describe(const Bike& bike) {
    std::ostringstream out;
    out << bike.name << " (top speed " << bike.maxspeed << ", acceleration " << bike.accelTime
        << (bike.strikeout == 1 ? ", kit" : "") << ")";
    return out.str();
}

// Stock where admitted, else tuned; with the kit too where the track
// recommends it.
std::vector<Bike> ridersOf(const TrackFile& track) {
    std::vector<Bike> riders;
    const std::string file = track.name + ".mpp";
    for (size_t i = 0; i < 4; ++i) {
        const Bike stock = stockBike(i);
        std::vector<Bike> candidates = {admits(stock, file, track.bytes) ? stock : tunedFor(stock, track, false)};
        if (requirement(track, "strikereq").first == 1) candidates.push_back(tunedFor(stock, track, true));
        for (const Bike& bike : candidates) {
            EXPECT_TRUE(admits(bike, file, track.bytes)) << track.name << " turns away " << describe(bike);
            riders.push_back(bike);
        }
    }
    return riders;
}

// The squares a rider stands still on: the start and every square a crash on
// a ramp puts it back on, in order along the track.
std::vector<int32_t> standstills() {
    std::set<int32_t> squares = {0};
    for (const Ramp& ramp : ramps) {
        if (ramp.x2 <= 0) continue;
        for (int32_t x = ramp.x1; x <= ramp.x2; ++x) squares.insert(recoverySquare(x));
    }
    return {squares.begin(), squares.end()};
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

class TrackBalance : public ::testing::TestWithParam<std::string> {};

// Each stretch from one standstill to the next, on three draws of the
// track's random fields and of the race's own chances.
TEST_P(TrackBalance, EveryAdmittedBikePassesEveryObstacleFromAStandstillWithXHeld) {
    const TrackFile track = shippedTrack(GetParam());
    const std::string file = track.name + ".mpp";
    for (const Bike& rider : ridersOf(track)) {
        loadForRide(rider, file, track.bytes, 1);
        const std::vector<int32_t> from = standstills();
        const int32_t end = trackLength;
        ASSERT_GT(from.size(), 1u) << track.name << " has no ramp";
        for (size_t i = 0; i < from.size(); ++i) {
            const int32_t target = i + 1 < from.size() ? from[i + 1] : end;
            for (unsigned seed = 1; seed <= 3; ++seed) {
                loadForRide(rider, file, track.bytes, seed);
                const RideResult ride = rideFrom(from[i], target, 120000);
                EXPECT_EQ(ride.end, RideEnd::Passed)
                    << track.name << ", " << describe(rider) << ": from square " << from[i] << " towards " << target
                    << " (seed " << seed << ") " << rideEndName(ride.end) << " at " << ride.x;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, TrackBalance,
                         ::testing::Values("Copperhead Training Fields", "Rustwater Quarry", "Saltmarsh Causeway",
                                           "Frostline Pass", "Cinder Ridge Works", "Skyfall Summit"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

TEST(TrackBalance, EveryShippedTrackIsRidden) {
    std::set<std::string> names;
    for (const TrackFile& track : shippedTracks()) names.insert(track.name);
    EXPECT_EQ(names, (std::set<std::string>{"Copperhead Training Fields", "Rustwater Quarry", "Saltmarsh Causeway",
                                            "Frostline Pass", "Cinder Ridge Works", "Skyfall Summit"}));
}

// A new career with the least money a start can give buys the first bike;
// before each track of the tour it buys what that track asks for, in the
// shop at the shop's prices (the kit at its dearest draw), then wins the
// track twice with X held, braking only for stop lights.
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
    money = 12100;
    auto buy = [](const std::string& key, const std::string& before) {
        priceShopList();
        const auto item = std::find_if(upgradeList.begin(), upgradeList.end(), [&](const Upgrade& u) { return u.key == key; });
        ASSERT_NE(item, upgradeList.end()) << key;
        ASSERT_LE(item->price, money) << "before " << before << ": " << key << " costs " << item->price << ", the balance is "
                                      << money;
        if (item->category == "bike") buyBike(*item);
        else buyUpgrade(*item);
    };
    buy("the testerface 123", tracks[0].name);
    for (const TrackFile& track : tracks) {
        for (const std::string& key : purchasesFor(currentBike, track, false)) {
            buy(key, track.name);
            if (HasFatalFailure()) return;
        }
        const std::string file = track.name + ".mpp";
        ASSERT_TRUE(admits(currentBike, file, track.bytes)) << track.name << " turns away " << describe(currentBike);
        for (unsigned win = 1; win <= 2; ++win) {
            loadForRide(currentBike, file, track.bytes, win);
            const RaceRun run = raceStoppingAtLights(600000);
            ASSERT_TRUE(run.finished) << track.name << ", " << describe(currentBike) << ", race " << win;
            const int32_t reward = raceReward(run.score, run.rewardLeft, 0);
            money += reward;
            std::printf("%-28s race %u: %5.1f s, %d crashes, score %6d, reward %5d, balance %6d\n", track.name.c_str(), win,
                        run.ms / 1000.0, run.crashes, run.score, reward, money);
        }
    }
}

}  // namespace
}  // namespace tarvex::test

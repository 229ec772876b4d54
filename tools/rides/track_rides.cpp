#include "rides/track_rides.h"

#include <algorithm>
#include <vector>

#include "audio/sound_loader.h"
#include "audio/sound_pool.h"
#include "core/random.h"
#include "economy/bike.h"
#include "economy/upgrades.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_audio.h"
#include "platform/keys.h"
#include "race/bike_physics.h"
#include "race/engineer.h"
#include "race/race.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/elements.h"
#include "tracks/track_loader.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/screens.h"

namespace tarvex::rides {

void resetPlatform(unsigned long long seed) {
    headless::reset();
    headless::setScriptEndAction(headless::ScriptEndAction::Throw);
    headless::setProcessEndThrows(true);
    seedRandom(seed);
    clearKeyLatches();  // a key latched by an earlier ride would swallow the next press
    // No pools, no packs, no cached sounds: a pool left by an earlier run
    // would look for its sounds as loose files and stop at a "no file" box.
    for (size_t pool = 0; pool < soundPools.size(); ++pool) clearPool(static_cast<int32_t>(pool), 1);
    for (int32_t pool : {0, 1}) setPoolPack(pool, "");
    soundPools.clear();
    for (int32_t group = 0; group < soundGroupCount; ++group) setGroupVolume(static_cast<SoundGroup>(group), 0);
    clearSoundCache();
    headless::resetAudio();
    keyState.fill(0);
}

Bike stockBike(size_t catalogueIndex) {
    // Filled once, leaving the game's catalogue and shop list as they were.
    static const std::vector<Bike> stock = [] {
        const std::vector<Bike> catalogue = bikeCatalogue;
        const std::vector<Upgrade> items = upgradeList;
        bikeCatalogue.clear();
        fillBikeCatalogue();
        std::vector<Bike> fresh = bikeCatalogue;
        bikeCatalogue = catalogue;
        upgradeList = items;
        return fresh;
    }();
    return stock.at(catalogueIndex);
}

namespace {

std::string linesBeforeStory(const std::string& trackText, bool requirements) {
    std::string out;
    size_t at = 0;
    while (at < trackText.size()) {
        size_t end = trackText.find("\r\n", at);
        if (end == std::string::npos) end = trackText.size();
        const std::string line = trackText.substr(at, end - at);
        at = end + 2;
        if (line.rfind("story", 0) == 0) break;
        const bool requirement =
            line.rfind("speedreq", 0) == 0 || line.rfind("acreq", 0) == 0 || line.rfind("strikereq", 0) == 0;
        // No sounds are loaded here: the music's second layer could not start.
        if ((requirement && !requirements) || line.rfind("music ", 0) == 0) continue;
        out += line + "\r\n";
    }
    return out;
}

}  // namespace

std::string withoutStory(const std::string& trackText) { return linesBeforeStory(trackText, true); }
std::string elementsOnly(const std::string& trackText) { return linesBeforeStory(trackText, false); }

bool admits(const Bike& bike, const std::string& name, const std::string& text) {
    resetPlatform();
    std::string error;
    if (!headless::loadScript("wait 100\npress Return\nwait 100\npress Return\nwait 1000\n", error)) return false;
    builder.editMode = EditMode::Racing;
    currentBike = bike;
    setUpRace("");
    LoadResult result = LoadResult::Refused;
    try {
        result = loadTrackText(name, withoutStory(text));
    } catch (const headless::ScriptEnded&) {
    }
    return result == LoadResult::Loaded;
}

bool loadForRide(const Bike& bike, const std::string& name, const std::string& text, unsigned seed) {
    resetPlatform(seed);
    builder.editMode = EditMode::Racing;
    currentBike = bike;
    setUpRace("");
    // Stamps outlive a race, and the virtual clock starts again at 0.
    raceClock.loadStamp = raceClock.tiltStamp = raceClock.radarStamp = raceClock.rewardStamp = 0;
    engineer.tickStamp = 0;
    menuState.lastFadeStep = 0;
    kept = KeptBetweenRaces{};  // a ride that shoots selects the weapon itself
    try {
        return loadTrackText(name, elementsOnly(text)) == LoadResult::Loaded;
    } catch (const headless::ScriptEnded&) {
        return false;  // a refusal waited for a key
    }
}

int32_t recoverySquare(int32_t crashX) {
    Bike& b = raceBike;
    const Bike saved = b;
    const int32_t savedScore = currentRace.score;
    b.x = crashX;
    b.y = 0;
    b.crashed = 0;
    currentRace.series.powerTrip = PowerTrip::CountingRamps;
    crashBike(Crash::Other);
    const int32_t square = b.x;
    b = saved;
    currentRace.score = savedScore;
    return square;
}

const char* rideEndName(RideEnd end) {
    switch (end) {
        case RideEnd::Passed: return "passed";
        case RideEnd::Crashed: return "crashed";
        case RideEnd::ThrownBack: return "thrown back by a barrier";
        case RideEnd::Fatal: return "fatal";
        case RideEnd::TimedOut: return "timed out";
    }
    return "";
}

namespace {

// The bike standing on the ground at square x, engine idle: where a ride starts.
void standStillAt(int32_t x) {
    raceBike.x = x;
    raceBike.y = 0;
    raceBike.speed = 0;
    raceBike.rpm = 0;
    settleBike();
}

// Nose up while a long ramp's end is still ahead (more lift rising, a slower
// fall, so the bike carries past the end), level otherwise.
int32_t leanFor(int32_t x) {
    for (const Ramp& r : ramps) {
        if (r.x2 <= 0 || r.x2 - r.x1 <= 4) continue;
        if (r.x1 - x <= 30 && r.x2 - x > 1) return -4;
    }
    return 0;
}

// V held while a standing barrier is within the selected weapon's range.
void fireAtBarriers() {
    const int32_t distance = barrierAhead(raceBike.x, raceBike.y);
    headless::setKey(key::V, distance >= 0 && distance <= raceBike.weapons[0].range);
}

// Every key a ride holds, let go when it ends.
void releaseRideKeys() {
    for (int k : {key::X, key::Space, key::V, key::Left, key::Right}) headless::setKey(k, false);
}

// The arrow keys held in the air on this pass for that lean; none on the ground.
void holdLean() {
    const Bike& b = raceBike;
    const int32_t target = b.airborne != 0 && b.crashed == 0 ? leanFor(b.x) : 0;
    headless::setKey(key::Left, b.airborne != 0 && b.tilt > target);
    headless::setKey(key::Right, b.airborne != 0 && b.tilt < target);
}

}  // namespace

RideResult rideFrom(int32_t from, int32_t target, int32_t timeoutMs, bool shoots) {
    Bike& b = raceBike;
    standStillAt(from);
    headless::setKey(key::X, true);
    RideResult r;
    const int32_t end = headless::clock() + timeoutMs;
    int32_t lastX = b.x;
    while (headless::clock() < end) {
        if (shoots) fireAtBarriers();
        holdLean();
        racePass();
        r.topHeight = std::max(r.topHeight, b.y);
        r.x = b.x;
        if (b.lockout > 0) r.lockoutX = b.x;
        if (currentRace.fatalCause != FatalCause::None) {
            r.end = RideEnd::Fatal;
            break;
        }
        if (b.crashed != 0) {
            r.end = RideEnd::Crashed;
            r.x = b.wreckX;
            break;
        }
        if (b.x < lastX) {
            r.end = RideEnd::ThrownBack;
            r.x = lastX;
            break;
        }
        lastX = b.x;
        if (currentRace.finished || (b.x >= target && b.airborne == 0 && b.landing == 0)) {
            r.end = RideEnd::Passed;
            break;
        }
    }
    releaseRideKeys();
    return r;
}

namespace {

bool bombHeard() {
    for (const Bomb& bomb : bombs)
        if (bomb.x2 > 0 && bomb.armed == 1 && bomb.countdown < bomb.beeps) return true;
    return false;
}

StopLight* lightAt(int32_t x) {
    for (StopLight& light : stopLights)
        if (light.x == x) return &light;
    return nullptr;
}

}  // namespace

LightStop stopForLight(int32_t from, int32_t lightX, int32_t decideAt, int32_t timeoutMs) {
    Bike& b = raceBike;
    standStillAt(from);
    LightStop s;
    StopLight* light = lightAt(lightX);
    bool decided = false, braking = false;
    const int32_t end = headless::clock() + timeoutMs;
    while (headless::clock() < end) {
        if (!decided && b.x >= decideAt && b.airborne == 0 && b.crashed == 0) {
            decided = true;
            if (bombHeard() || light == nullptr) {
                s.end = LightEnd::BombHeard;
                break;
            }
            light->state = stopLightRed;
            light->ticksLeft = 10;
            light->lastTick = headless::clock();
            braking = true;
        }
        if (braking && b.speed < 1 && s.stoppedAt < 0) s.stoppedAt = b.x;
        const bool waiting = braking && light->state != stopLightGreen;
        headless::setKey(key::X, !waiting);
        headless::setKey(key::Space, waiting);
        holdLean();
        racePass();
        s.x = b.x;
        if (currentRace.fatalCause != FatalCause::None) {
            s.end = LightEnd::Fatal;
            break;
        }
        if (b.crashed != 0) {
            s.end = LightEnd::Crashed;
            break;
        }
        if (b.x > lightX && b.airborne == 0) {
            s.end = s.stoppedAt >= 0 ? LightEnd::Waited : LightEnd::RanTheLight;
            break;
        }
    }
    releaseRideKeys();
    return s;
}

RaceRun raceStoppingAtLights(int32_t timeoutMs) {
    RaceRun run;
    const int32_t start = headless::clock();
    bool wasCrashed = false;
    const bool armed = !raceBike.weapons[0].name.empty();
    if (armed) kept.selectedWeapon = 0;
    while (headless::clock() - start < timeoutMs && currentRace.fatalCause == FatalCause::None && !currentRace.finished) {
        bool stop = false;
        for (const StopLight& light : stopLights)
            stop = stop || (light.x > 0 && light.state >= stopLightOrange && light.x - raceBike.x >= 1 && light.x - raceBike.x <= 12);
        // ...but never while a bomb beeps: a fine is better than the blast.
        for (const Bomb& bomb : bombs) stop = stop && !(bomb.x2 > 0 && bomb.armed == 1);
        headless::setKey(key::X, !stop);
        headless::setKey(key::Space, stop);
        if (armed) fireAtBarriers();
        holdLean();
        racePass();
        if (raceBike.crashed != 0 && !wasCrashed) ++run.crashes;
        wasCrashed = raceBike.crashed != 0;
    }
    releaseRideKeys();
    run.finished = currentRace.finished && currentRace.fatalCause == FatalCause::None && raceBike.redLights <= 2;
    run.ms = headless::clock() - start;
    run.score = currentRace.score;
    run.rewardLeft = currentTrack.rewardLeft;
    return run;
}

}  // namespace tarvex::rides

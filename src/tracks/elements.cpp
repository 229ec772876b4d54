// The element tables of the current track and the two whole-track operations:
// emptying the track, and putting a loaded track back to its starting state.
#include "tracks/elements.h"

#include "audio/sound_pool.h"
#include "core/grid_math.h"
#include "core/random.h"
#include "economy/bike.h"
#include "economy/weapons.h"
#include "state/race_state.h"
#include "tracks/element_sounds.h"
#include "tracks/terrain.h"

namespace tarvex {

// Fixed tables sized by the header's capacities. An unused slot keeps its default values, and the
// code here treats x2 (x for stop lights) below 1 as empty.
std::array<Ramp, rampCapacity> ramps{};
std::array<SkyDestroyer, skyDestroyerCapacity> skyDestroyers{};
std::array<Bomb, bombCapacity> bombs{};
std::array<CoolingStrip, coolingStripCapacity> coolingStrips{};
std::array<Box, boxCapacity> boxes{};
std::array<StopLight, stopLightCapacity> stopLights{};
std::array<Barrier, barrierCapacity> barriers{};

ListenerSquare raceListener() {
    if (raceBike.crashed != 0) return {raceBike.wreckX, raceBike.wreckY};
    return {raceBike.x, raceBike.y};
}

int32_t playAtSquare(const std::string& name, ListenerSquare listener, int32_t x, int32_t y, int32_t loop,
                     int32_t pitch) {
    return playPositionedFlat(
        racePool, name,
        {.group = SoundGroup::Track,
         .listener = {listener.x, listener.y},
         .source = {x, y},
         .loop = loop,
         .pitch = static_cast<float>(pitch)});
}

int32_t placeBoxSound(const std::string& name, const BoxPlay& play) {
    // -1 asks for a random start 0..105 ms into the sound, so loops started together begin at
    // different points.
    const int32_t startOffset = play.startOffset == -1 ? random(0, 105) : play.startOffset;
    const int32_t id = playPositionedFlat(racePool, name,
                                          {.group = play.group,
                                           .listener = {play.listener.x, play.listener.y},
                                           .source = {play.from.x, play.from.y},
                                           .loop = play.loop,
                                           .volume = static_cast<float>(play.volume),
                                           .pitch = static_cast<float>(play.pitch),
                                           .startPosition = static_cast<double>(startOffset)});
    // Extents of file-given boxes are worked out wide and wrap as 32-bit values.
    const auto extent = [](int32_t from, int32_t to) {
        // The extent is to minus from, computed in 64 bits and cut to 32 bits. Example: from
        // 2000000000 to -2000000000 gives -4000000000, which wraps to 294967296.
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(to) - from));
    };
    // The box is given relative to the from corner, as an x extent and a y extent.
    setSoundBox(racePool, id, 0, extent(play.from.x, play.to.x), 0, extent(play.from.y, play.to.y), 0, 0);
    return id;
}

bool loopNeedsRestart(int32_t sound) {
    // A loop that reports playing is kept. Otherwise it is stopped first, so the caller's new hum
    // replaces the old one instead of joining it.
    if (isSoundPlaying(racePool, sound) != 0) return false;
    stopSound(racePool, sound);
    return true;
}

void emptyElementTables() {
    ramps.fill(Ramp{});
    skyDestroyers.fill(SkyDestroyer{});
    coolingStrips.fill(CoolingStrip{});
    bombs.fill(Bomb{});
    boxes.fill(Box{});
    stopLights.fill(StopLight{});
    barriers.fill(Barrier{});
    projectiles.fill(Projectile{});
}

void clearTrack() {
    // The race bike becomes a copy of the player's bike before the tables are emptied.
    raceBike = currentBike;
    emptyElementTables();
    clearTerrain();
    clearPool(racePool, 1);
}

namespace {

// The race state and the bike back at the start line, as a play-test begins.
void resetRaceToStart() {
    restartRampSeries();
    raceBike.rearWheelUp = 0;
    raceBike.frontWheelUp = 0;
    raceBike.airborne = 0;
    raceBike.landing = 0;
    raceBike.tilt = 0;
    raceBike.rpm = 0;
    raceBike.x = 0;
    raceBike.crashed = 0;
    raceBike.downTime = 0;
    raceBike.redLights = 0;
    raceBike.climb = 0;
    raceBike.heat = 0;
    raceBike.speed = 0.0;
    currentRace.score = 0;
    // Runs after the bike stands at x 0 with zero speed, and before the restart and wreck fields
    // are cleared.
    refreshBikeAfterRestart();
    raceBike.restarting = 0;
    raceBike.walkDir = 0;
    raceBike.wreckX = 0;
    raceBike.restartCount = 0;
}

}  // namespace

void restartTrack() {
    // Shots in flight vanish. The other tables keep their elements, and only their changing state
    // returns to the start.
    projectiles.fill(Projectile{});
    for (auto& destroyer : skyDestroyers) {
        if (destroyer.x2 >= 1) destroyer.warned = 0;
    }
    for (auto& box : boxes) {
        // Only boxes marked smashed with 1 are restored, and a new hum starts only if the old loop
        // has stopped.
        if (box.smashed != 1) continue;
        box.smashed = 0;
        if (loopNeedsRestart(box.sound)) box.sound = startBoxHum(box);
    }
    for (auto& light : stopLights) {
        if (light.x < 1) continue;
        // The restored state number doubles as its tick count, whatever the
        // file gave for the first phase.
        light.state = light.initialState;
        // Example: a light restored to state 3 also gets 3 ticks for its first phase.
        light.ticksLeft = light.state;
    }
    for (auto& bomb : bombs) {
        if (bomb.x2 < 1) continue;
        bomb.armed = 0;
        bomb.countdown = bomb.beeps;
        // The interval grows with the beep count: 5 beeps give 5*20+1600 = 1700.
        bomb.beepInterval = wrap32(bomb.countdown * int64_t{20} + 1600);
    }
    for (auto& barrier : barriers) {
        // Every placed barrier, shot down or rammed, comes back at full strength. It gets a new
        // hum pitched 90..175 if its loop has stopped.
        if (barrier.maxStrength < 1) continue;
        barrier.strength = barrier.maxStrength;
        if (loopNeedsRestart(barrier.sound)) barrier.sound = startBarrierHum(barrier, random(90, 175));
    }
    resetRaceToStart();
    restartRampSounds();
    // The temperature and tilt sounds are stopped only if they are still playing. The music loops
    // are rewound, not restarted.
    if (isSoundPlaying(racePool, currentRace.temperatureSound) != 0) stopSound(racePool, currentRace.temperatureSound);
    if (isSoundPlaying(racePool, currentRace.tiltSound) != 0) stopSound(racePool, currentRace.tiltSound);
    rewindSound(racePool, currentTrack.music);
    rewindSound(racePool, currentTrack.musicAlt);
}

}  // namespace tarvex

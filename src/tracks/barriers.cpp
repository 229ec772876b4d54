// Barriers: humming walls across the track that come down when shot through
// or rammed during a power trip; and the flight of the bike's projectiles.
#include "audio/sound_pool.h"
#include "core/grid_math.h"
#include "core/random.h"
#include "economy/weapons.h"
#include "platform/clock.h"
#include "state/race_state.h"
#include "tracks/element_sounds.h"
#include "tracks/elements.h"

namespace tarvex {

namespace {

// A barrier blocks a height only while its strength is positive and the height lies in the
// inclusive y1..y2 span.
bool standsAtHeight(const Barrier& barrier, int32_t y) {
    return barrier.strength > 0 && barrier.y1 <= y && y <= barrier.y2;
}

// Picks one of five variants; prefix "wgen-l3-" gives "wgen-l3-1.flac" to "wgen-l3-5.flac".
std::string numberedSound(const std::string& prefix) { return prefix + std::to_string(random(1, 5)) + ".flac"; }

// A hit is heard in four layers centred on the projectile; the upper two grow
// louder as the barrier weakens.
void playHitLayers(const Projectile& projectile, const Barrier& barrier) {
    // This is the percent of strength left, or 0 when either value is not positive. Example: 30 of
    // 120 gives 25, so layer 3 plays at -12.5 dB and layer 4 at -18.75 dB, against -50 and -75 at
    // full strength.
    const double percentLeft =
        barrier.strength > 0 && barrier.maxStrength > 0 ? 100.0 * barrier.strength / barrier.maxStrength : 0.0;
    struct Layer {
        const char* prefix;
        int32_t lowestPitch;
        double quietPerPercent;  // dB taken off per percent of strength left
    };
    const Layer layers[] = {
        {"wgen-l1-", 70, 0.0},
        {"wgen-l2-", 70, 0.0},
        {"wgen-l3-", 80, 0.5},
        {"wgen-l4-", 90, 0.75},
    };
    // The listener is put on the projectile's own square, so the hit is heard there and not from
    // the bike.
    const ListenerSquare atProjectile{projectile.x, projectile.y};
    for (const auto& layer : layers) {
        const std::string name = numberedSound(layer.prefix);
        const int32_t pitch = random(layer.lowestPitch, 105);
        playPositionedFlat(racePool, name,
                           {.group = SoundGroup::Track,
                            .listener = {atProjectile.x, atProjectile.y},
                            .source = {projectile.x, projectile.y},
                            .volume = static_cast<float>(-(percentLeft * layer.quietPerPercent)),
                            .pitch = static_cast<float>(pitch)});
    }
}

void hitBarrier(Projectile& projectile, Barrier& barrier) {
    // The difference is formed in 64 bits and wrapped back to 32, and it may go below zero.
    barrier.strength = wrap32(static_cast<int64_t>(barrier.strength) - projectile.damage);
    playHitLayers(projectile, barrier);
    projectile.active = 0;
    projectile.stepsMade = projectile.range;
    // The hum stops, and the score rises by the barrier's full strength, whatever damage the last
    // shot did.
    if (barrier.strength <= 0) {
        const ListenerSquare atProjectile{projectile.x, projectile.y};
        playAtSquare("wgen-dest.flac", atProjectile, projectile.x, projectile.y, 0, random(90, 105));
        stopSound(racePool, barrier.sound);
        addScore(barrier.maxStrength);
    }
}

}  // namespace

int32_t startBarrierHum(const Barrier& barrier, int32_t pitch) {
    const ListenerSquare listener = raceListener();
    return placeBoxSound("wall.flac", {.listener = {listener.x, listener.y},
                                       .from = {barrier.x1, barrier.y1},
                                       .to = {barrier.x2, barrier.y2},
                                       .pitch = pitch,
                                       .loop = 1});
}

void addBarrier(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t strength) {
    for (auto& barrier : barriers) {
        // A slot is free while x2 is below 1, and the first free slot is used. When every slot is
        // taken, the call adds nothing.
        if (barrier.x2 >= 1) continue;
        barrier = Barrier{};
        barrier.x1 = x1;
        barrier.x2 = x2;
        barrier.y1 = y1;
        barrier.y2 = y2;
        barrier.strength = strength;
        barrier.maxStrength = strength;
        // The hum is pitched 120..185 here, but 90..175 when restartTrack starts it again.
        barrier.sound = startBarrierHum(barrier, random(120, 185));
        return;
    }
}

int32_t barrierAhead(int32_t x, int32_t y) {
    // The first standing barrier in table order answers, not the nearest.
    for (const auto& barrier : barriers) {
        // The result is the distance from x to x1, 0 when x is on x1. It is -1 when no standing
        // barrier at this height starts at or after x. A barrier that starts behind x is skipped
        // even if it spans x.
        if (standsAtHeight(barrier, y) && barrier.x1 >= x) return wrap32(static_cast<int64_t>(barrier.x1) - x);
    }
    return -1;
}

void ramBarrier(int32_t x, int32_t y) {
    for (auto& barrier : barriers) {
        // The bike must be short of x2 and within 2 of x1 by gap. Only the first barrier that
        // matches is rammed, and ramming adds no score.
        if (barrier.maxStrength <= 0 || !standsAtHeight(barrier, y)) continue;
        if (x >= barrier.x2 || gap(barrier.x1, x) > 2) continue;
        barrier.strength = -1;
        stopSound(racePool, barrier.sound);
        // The wreckage goes on sounding where the wall stood until the track
        // is cleared.
        const ListenerSquare listener = raceListener();
        placeBoxSound("wgen-dest.flac", {.listener = {listener.x, listener.y},
                                         .from = {barrier.x1, barrier.y1},
                                         .to = {barrier.x2, barrier.y2},
                                         .pitch = random(90, 125),
                                         .loop = 1});
        return;
    }
}

void updateProjectiles() {
    for (auto& projectile : projectiles) {
        if (projectile.active == 0) continue;
        // Each projectile reads the clock itself. It moves at most one step per call, once
        // stepInterval ms have passed since its last step.
        const int32_t clockNow = platform::clockMs();
        if (msSince(clockNow, projectile.lastStep) < projectile.stepInterval) continue;
        projectile.lastStep = clockNow;
        projectile.x = wrap32(static_cast<int64_t>(projectile.x) + projectile.stepLength);
        projectile.stepsMade += 1;
        for (auto& barrier : barriers) {
            // Only the square reached after the step is tested, and the first barrier in table
            // order takes the hit.
            if (standsAtHeight(barrier, projectile.y) && barrier.x1 <= projectile.x && projectile.x <= barrier.x2) {
                hitBarrier(projectile, barrier);
                break;
            }
        }
        // A hit has already cleared active and set stepsMade to range. Otherwise the shot goes
        // inactive once stepsMade passes range.
        if (projectile.stepsMade > projectile.range) projectile.active = 0;
    }
}

}  // namespace tarvex

// Ramps launch the bike; boxes stand on the track to be smashed for points.
// Both hum where they stand, so the rider hears them coming.
#include <algorithm>

#include "audio/sound_pool.h"
#include "core/grid_math.h"
#include "core/numbers.h"
#include "core/random.h"
#include "economy/bike.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/element_sounds.h"
#include "tracks/elements.h"

namespace tarvex {

namespace {

// Rough length beyond which a ramp gets a separate end sound: its body sound
// then covers only the first three quarters.
constexpr int32_t shortRampLength = 4;

bool isLongRamp(const Ramp& ramp) { return gap(ramp.x1, ramp.x2) > shortRampLength; }

int32_t startRampBody(const Ramp& ramp, ListenerSquare listener, int32_t height) {
    const int32_t bodyEnd =
        isLongRamp(ramp) ? wrap32(roundEven(ramp.x2 - static_cast<double>(gap(ramp.x2, ramp.x1)) * 0.25)) : ramp.x2;
    return placeBoxSound("ramploop.flac", {.listener = {listener.x, listener.y},
                                           .from = {ramp.x1, 0},
                                           .to = {bodyEnd, height},
                                           .pitch = ramp.pitch,
                                           .loop = 1});
}

int32_t startRampEnd(const Ramp& ramp, ListenerSquare listener, int32_t height) {
    return placeBoxSound("rampdown.flac", {.listener = {listener.x, listener.y},
                                           .from = {ramp.x2, 0},
                                           .to = {ramp.x2, height},
                                           .pitch = ramp.pitch,
                                           .loop = 1});
}

// The ramp queries of the bike and the engineer see a ramp only once it
// starts past the line and stands at least one square high.
bool rampStands(const Ramp& ramp) { return ramp.x1 >= 1 && ramp.height >= 1; }

bool rampOver(const Ramp& ramp, int32_t x, int32_t y) {
    return rampStands(ramp) && ramp.x1 <= x && x <= ramp.x2 && y <= ramp.height;
}

// Close to a ramp's start and not yet past its end.
bool nearRampStart(const Ramp& ramp, int32_t x) { return gap(x, ramp.x1) <= 2 && x <= ramp.x2; }

std::string boxKindForSize(int32_t size) {
    if (size >= 0 && size <= 1) return "tinyblock";
    if (size >= 2 && size <= 3) return "tinybox";
    if (size >= 4 && size <= 5) return "smallblock";
    if (size == 6) return "squarebox";
    if (size >= 7 && size <= 9) return "mediumblock";
    if (size >= 10 && size <= 14) return "bigbox";
    if (size >= 15 && size <= 20) return "woodblock";
    return "";
}

// A series line may give a count far larger than the track could hold; the
// tries stop once no later one can place a box on the track. Steps are drawn
// from 0..maxSize, so they never go back while maxSize is 0 or more and are
// always maxSize (0 or back) otherwise.
bool seriesCanPlaceMore(int32_t square, int32_t x2, int32_t maxSize) {
    bool tableFull = true;
    for (const auto& box : boxes) tableFull = tableFull && box.x >= 1;
    if (tableFull) return false;
    const bool inSpan = square <= x2 && square < currentTrack.length;
    if (maxSize >= 0 && !inSpan) return false;
    if (maxSize <= 0 && square < 1) return false;
    if (maxSize == 0 && rampStartAhead(square, 1) == 0) return false;  // stuck on a ramp's start
    return true;
}

}  // namespace

void addRamp(int32_t x1, int32_t x2, int32_t height) {
    for (auto& ramp : ramps) {
        if (ramp.x1 != 0 || ramp.height >= 1) continue;
        ramp = Ramp{};
        ramp.x1 = x1;
        ramp.x2 = x2;
        // The sounds and the take-off speed follow the height as written; a
        // written 0 only gets a random top for the jump itself.
        const int32_t givenHeight = height;
        ramp.height = height == 0 ? random(1, 5) : height;
        ramp.pitch = random(80, 135);
        const ListenerSquare start{0, 0};
        ramp.loopSound = startRampBody(ramp, start, givenHeight);
        if (isLongRamp(ramp)) ramp.endSound = startRampEnd(ramp, start, givenHeight);
        ramp.requiredSpeed = wrap32(2 * ((static_cast<int64_t>(x2) - x1) + givenHeight) + random(5, 10));
        return;
    }
}

void restartRampSounds() {
    const ListenerSquare bike{raceBike.x, raceBike.y};
    for (auto& ramp : ramps) {
        if (ramp.x2 < 1 || gap(ramp.x2, raceBike.x) > 500) continue;
        if (!loopNeedsRestart(ramp.loopSound)) continue;
        ramp.loopSound = startRampBody(ramp, bike, ramp.height);
        if (isLongRamp(ramp) && loopNeedsRestart(ramp.endSound)) ramp.endSound = startRampEnd(ramp, bike, ramp.height);
    }
}

void updateRampSounds() {
    const int32_t bikeX = raceBike.x;
    for (auto& ramp : ramps) {
        if (ramp.x2 <= 0) continue;
        const bool endPlays = isSoundPlaying(racePool, ramp.endSound) != 0;
        const bool bodyPlays = isSoundPlaying(racePool, ramp.loopSound) != 0;
        const int64_t beyondEnd = static_cast<int64_t>(bikeX) - ramp.x2;
        // A short ramp falls silent 12 squares after its end.
        if (beyondEnd >= 12 && !endPlays && bodyPlays) stopSound(racePool, ramp.loopSound);
        if (ramp.x1 < bikeX && bikeX < ramp.x2 && endPlays && isSoundPlaying(racePool, ramp.loopSound) != 0) {
            // On a long ramp the body sound stops once the bike is on it.
            stopSound(racePool, ramp.loopSound);
        } else if (beyondEnd >= 14 && endPlays) {
            stopSound(racePool, ramp.endSound);
        }
    }
}

int32_t rampAt(int32_t x, int32_t y) {
    for (const auto& ramp : ramps) {
        if (rampOver(ramp, x, y)) return 1;
    }
    return 0;
}

int32_t rampRequiredSpeedAt(int32_t x, int32_t y) {
    for (const auto& ramp : ramps) {
        if (rampOver(ramp, x, y)) return ramp.requiredSpeed;
    }
    return 0;
}

int32_t rampStartAhead(int32_t x, int32_t reach) {
    for (const auto& ramp : ramps) {
        if (rampStands(ramp) && x <= ramp.x1 && static_cast<int64_t>(ramp.x1) - x <= reach) return wrap32(static_cast<int64_t>(ramp.x1) - x);
    }
    return -1;
}

int32_t rampSizeNear(int32_t x) {
    for (const auto& ramp : ramps) {
        if (ramp.x2 > 0 && nearRampStart(ramp, x)) return wrap32(gap(ramp.x2, ramp.x1) + ramp.height);
    }
    return -1;
}

int32_t countRampStarts(int32_t from, int32_t to) {
    // Only squares within 2 of a ramp's start can count one; every other
    // square clears every ramp's mark. So the scan may skip whatever lies
    // more than 3 squares before the first start or after the last one (a
    // square there clears every mark, as the first or last square scanned
    // does) and comes out the same: a huge reach (a bike thrown to a
    // silly speed) costs nothing.
    if (from > to) return 0;
    int64_t first = INT64_MAX, last = INT64_MIN;
    for (const auto& ramp : ramps) {
        if (ramp.x2 <= 0) continue;
        first = std::min<int64_t>(first, int64_t{ramp.x1} - 3);
        last = std::max<int64_t>(last, int64_t{ramp.x1} + 3);
    }
    if (first > last) return 0;  // no ramp in use
    if (to < first || from > last) {
        for (auto& ramp : ramps)
            if (ramp.x2 > 0) ramp.counted = 0;
        return 0;
    }
    from = static_cast<int32_t>(std::max<int64_t>(from, first));
    to = static_cast<int32_t>(std::min<int64_t>(to, last));
    int32_t found = 0;
    for (int32_t square = from; square <= to; ++square) {
        for (auto& ramp : ramps) {
            if (ramp.x2 <= 0) continue;
            if (nearRampStart(ramp, square)) {
                if (ramp.counted == 0) {
                    ramp.counted = 1;
                    ++found;
                }
            } else {
                ramp.counted = 0;
            }
        }
    }
    return found;
}

int32_t startBoxHum(const Box& box) {
    return playAtSquare("blockloop.flac", raceListener(), box.x, box.y, 1, random(75, 135));
}

void addBox(int32_t x, int32_t y, int32_t size, const std::string& kind) {
    for (auto& box : boxes) {
        if (box.x >= 1) continue;
        box = Box{};
        box.x = x;
        box.y = y;
        box.size = size;
        box.sound = startBoxHum(box);
        box.kind = kind.empty() ? boxKindForSize(size) : kind;
        return;
    }
}

void addBoxSeries(int32_t x1, int32_t x2, int32_t y, int32_t count, int32_t minSize, int32_t maxSize) {
    int32_t square = x1;
    for (int64_t n = 0; n <= count; ++n) {
        if (!seriesCanPlaceMore(square, x2, maxSize)) break;
        const int64_t lastInSpan = std::min<int64_t>(x2, static_cast<int64_t>(currentTrack.length) - 1);
        if (maxSize < 0 && square > lastInSpan) {
            // Walking back into the span from beyond it: every step is exactly
            // maxSize and draws nothing, so the tries that place no box are
            // skipped in one go (a file may ask for billions of them).
            const int64_t back = -static_cast<int64_t>(maxSize);
            const int64_t above = static_cast<int64_t>(square) - std::max<int64_t>(lastInSpan, 0);
            const int64_t skipped = std::min((above + back - 1) / back, static_cast<int64_t>(count) - n + 1);
            square = static_cast<int32_t>(square - skipped * back);
            n += skipped - 1;
            continue;
        }
        // No box on the very square where a ramp starts.
        if (square <= x2 && square < currentTrack.length && rampStartAhead(square, 1) != 0) {
            addBox(square, y, random(minSize, maxSize), "");
        }
        square = wrap32(static_cast<int64_t>(square) + random(0, maxSize));
    }
}

void smashBoxes(int32_t x, int32_t y, int32_t reach) {
    if (builder.editMode == EditMode::Builder) return;
    int32_t hits = 0;
    for (auto& box : boxes) {
        if (box.x <= 0 || box.smashed != 0) continue;
        if (x > box.x && static_cast<int64_t>(x) - box.x > 3 * static_cast<int64_t>(reach)) {
            addScore(wrap32(-60 * (static_cast<int64_t>(box.size) + 1)));
            playSound(racePool, "buzz.flac", {.group = SoundGroup::Track});
            box.smashed = 1;
        } else if (gap(x, box.x) <= reach && gap(y, box.y) <= 2) {
            ++hits;
            // Every further box of one sweep is worth more during a power trip,
            // and less while the trip cools down (the trip's number is +1 or -1).
            const int32_t tripSign = static_cast<int32_t>(currentRace.series.powerTrip);
            addScore(clamp((box.size + 1.0) * 20 + tripSign * 50.0 * hits, 0, 5000));
            if (raceBike.speed > 10) raceBike.speed -= box.size + 1.0;
            std::string soundName = "bowl" + std::to_string(random(1, 3)) + ".flac";
            if (box.size * 25.0 <= raceBike.speed || currentRace.series.powerTrip == PowerTrip::Running) {
                soundName = "perfectdestroy.flac";
            }
            stopSound(racePool, box.sound);
            playAtSquare(box.kind + soundName, raceListener(), box.x, box.y, 0, random(85, 135));
            box.smashed = 1;
        }
    }
}

}  // namespace tarvex

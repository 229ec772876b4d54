/*
 * Turns changes in the race bike's state into spoken texts and queues them so they are said one at
 * a time. While the setting is on, updateAnnouncements compares the bike with the flags announcer
 * kept from the previous pass to catch a lock-out starting or ending and the rider remounting. It
 * then sounds the finish cue once and passes the oldest waiting text to speak, but only when
 * neither speech nor the engineer's sound is playing. announcePenalty adds texts from outside the
 * pass, and resetAnnouncements clears the queue and the flags together.
 */
#include "race/announcements.h"

#include <deque>

#include "audio/sound_pool.h"
#include "core/numbers.h"
#include "economy/bike.h"
#include "race/bike_physics.h"
#include "race/bike_sounds.h"
#include "race/engineer.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "ui/speech.h"

namespace tarvex {

namespace {

struct Announcer {
    std::deque<std::string> waiting;  // texts in the order their events came
    bool lockedOut = false;           // the engine was locked out at the last pass
    bool crashed = false;             // the rider was off the bike at the last pass
    // Set once the cue has played, so it sounds once per race; only resetAnnouncements clears it.
    bool finishCued = false;
};

Announcer announcer;

bool on() { return settings.extraRaceAnnouncements; }

void tell(const std::string& text) { announcer.waiting.push_back(text); }

void watchBike() {
    const Bike& bike = raceBike;
    // A text is told only when a flag differs from the previous pass, so a state that lasts many
    // passes is said once, and one that starts and ends between two passes is never said.
    const bool lockedOut = bike.lockout > 0;
    if (lockedOut && !announcer.lockedOut) tell("engine overheated, it cut out");
    // A crash also ends a lock-out; then the remount is what gets said.
    if (!lockedOut && announcer.lockedOut && bike.crashed == 0) tell("engine cooled, running again");
    announcer.lockedOut = lockedOut;
    const bool crashed = bike.crashed != 0;
    if (!crashed && announcer.crashed) tell("back on the bike");
    announcer.crashed = crashed;
}

void cueFinish() {
    const Bike& bike = raceBike;
    // Example: on a 400-square track the cue plays when the bike reaches square 350. A track of 50
    // squares or fewer never gets it, and a crashed rider gets it after remounting if the bike's
    // square is still past the mark.
    if (announcer.finishCued || builder.editMode != EditMode::Racing || bike.crashed != 0 ||
        currentTrack.length <= finishCueSquares || bike.x < currentTrack.length - finishCueSquares) {
        return;
    }
    announcer.finishCued = true;
    playSound(racePool, "finishcue.flac", {.group = SoundGroup::Track});
}

// A sound id of zero or less is taken as no call and is not looked up.
bool engineerTalking() { return engineer.sound > 0 && isSoundPlaying(racePool, engineer.sound) == 1; }

}  // namespace

void resetAnnouncements() { announcer = Announcer{}; }

void announcePenalty(Penalty penalty) {
    if (!on()) return;
    if (penalty == Penalty::OrangeLight) {
        tell("orange light passed too fast, " + std::to_string(orangeLightPenalty) + " points lost");
    } else {
        tell("red light passed, " + std::to_string(redLightPenalty) + " points and " + std::to_string(redLightFine) +
             " Tarvs lost");
    }
}

void updateAnnouncements() {
    if (!on()) return;
    watchBike();
    cueFinish();
    // At most one text starts in a pass; the rest keep their order for later passes. The bike is
    // still watched while texts wait.
    if (announcer.waiting.empty() || speaking() || engineerTalking()) return;
    speak(announcer.waiting.front());
    announcer.waiting.pop_front();
}

std::string whereYouAreReport() {
    const Bike& bike = raceBike;
    const int32_t square = bike.crashed != 0 ? bike.wreckX : bike.x;
    const int32_t length = currentTrack.length;
    // A track of length zero reports 0 percent instead of dividing by zero; otherwise the share is
    // clamped to 0..100.
    const int32_t percent = length > 0 ? clamp(square * 100.0 / length, 0, 100) : 0;
    return "square " + std::to_string(square) + " of " + std::to_string(length) + ", " + std::to_string(percent) +
           " percent";
}

std::string finesNote(int32_t redLights) {
    if (!on() || redLights <= 0) return "";
    // The total is redLightFine for each light, with "light" in the plural for more than one.
    return " You were fined " + std::to_string(redLightFine * redLights) + " Tarvs for " + std::to_string(redLights) +
           (redLights == 1 ? " red light." : " red lights.");
}

}  // namespace tarvex

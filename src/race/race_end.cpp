/*
 * Ends a race. endRace keeps the spent ammo, then judges a loss (any fatal cause, or three or more
 * red lights) or a win. It records the result, plays the matching music and reads the result
 * dialog, then fades the music out. Three further steps run in order, each with its own music,
 * wait and dialog: a new record, a completed tour, and the next tour track. The screen returned is
 * the next track of the tour, the same track again while a tour is active, or the main menu.
 * raceReward and lossReason work out the money and the loss text.
 */
#include <string>

#include "audio/sound_pool.h"
#include "core/numbers.h"
#include "core/random.h"
#include "core/text.h"
#include "economy/bike.h"
#include "persistence/save_file.h"
#include "platform/clock.h"
#include "race/announcements.h"
#include "race/bike_physics.h"
#include "race/race.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/elements.h"
#include "tracks/track_list.h"
#include "ui/dialogs.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/screens.h"

namespace tarvex {

namespace {

// The fade lowers the music 1 per step, so it ends 34 below the set volume.
constexpr int32_t fadeSteps = 35;

// Copying is offered only when allowCopy is 1.
void resultDialog(const std::string& text, int32_t allowCopy) {
    readOutDialog(text, {.openSound = "dlgopen1.flac", .closeSound = "dlgclose1.flac", .allowCopy = allowCopy == 1});
}

int32_t playMusic(const std::string& name, int32_t loop) {
    return playSound(racePool, name,
                     {.group = SoundGroup::Music, .loop = loop, .volume = static_cast<float>(settings.musicVolume)});
}

// Waits menuState.fadeStep ms between steps, handling events meanwhile. A skyfall handle of 0
// means no skyfall sound to fade; with one, it fades from -4 with a random pitch each step.
void fadeOut(int32_t skyfall) {
    for (int32_t k = 0; k < fadeSteps; ++k) {
        while (platform::clockMs() - menuState.lastFadeStep < menuState.fadeStep) pollEvents();
        menuState.lastFadeStep = platform::clockMs();
        setSoundParams(racePool, currentTrack.music, 0, static_cast<float>(settings.musicVolume - k), 100);
        if (skyfall > 0)
            setSoundParams(racePool, skyfall, 0, static_cast<float>(-k - 4), static_cast<float>(random(85, 115)));
    }
    stopSound(racePool, currentTrack.music);
    stopSound(racePool, skyfall);
}

std::string withoutExtension(std::string name) {
    // Removes every ".mpp" in the name, not only a final one.
    for (size_t at = name.find(".mpp"); at != std::string::npos; at = name.find(".mpp")) name.erase(at, 4);
    return name;
}

std::string newPlaceName() { return "a_new_place" + std::to_string(random(1, 5)) + ".flac"; }

}  // namespace

// For example, score 3000, 120 reward left and luck 25 give 1500+120+25 = 1645. A low or negative
// score is raised to 1.
int32_t raceReward(int32_t raceScore, int32_t rewardRemaining, int32_t luck) {
    return clamp(roundEven(raceScore * 0.5 + rewardRemaining + luck), 1, 35000);
}

std::string lossReason() {
    std::string reason;
    // With no fatal cause, the text starts with the red light part, including its leading space.
    if (currentRace.fatalCause == FatalCause::SkyDestroyer) {
        reason =
            "You collided with a sky destroyer. Sky destroyers look quite spectacular when someone knocks them down "
            "do they not? People build these things out of all kinds of materials so that when racers collide with "
            "them... it looks simply amazing as they come crumbling down to the ground!";
    } else if (currentRace.fatalCause == FatalCause::Bomb) {
        reason = "The mysterious beeping just ended your race. Oopsie!";
    }
    const int32_t lights = raceBike.redLights;
    // Three or more red lights report the fine, redLightFine times the count, instead of the
    // score.
    if (lights >= 3) {
        reason += " You passed " + std::to_string(lights) +
                  " stop lights. Stop lights must never be ignored when they are red. Due To this, you have scored "
                  "no points, And have been fined " +
                  std::to_string(redLightFine * lights) + " Tarvs.";
    } else {
        reason += " You managed a score of " + std::to_string(currentRace.score);
    }
    return reason;
}

Screen endRace() {
    // Copied before clearTrack, while the race bike still holds its weapons.
    currentBike.weapons = raceBike.weapons;  // ammunition spent stays spent
    const int32_t redLights = raceBike.redLights;  // the track is cleared before the win text
    int32_t skyfall = 0;
    if (currentRace.fatalCause != FatalCause::None || redLights >= 3) {
        recordResult(currentTrack.name, 0, "");
        // Three or more red lights are a loss whose text already names the fine.
        const std::string reason = lossReason() + (redLights < 3 ? finesNote(redLights) : "");
        currentRace.finished = false;
        // The cause is read before clearTrack, and decides whether the skyfall sound plays.
        const FatalCause cause = currentRace.fatalCause;
        clearTrack();
        currentTrack.music = playMusic("youfail.flac", 1);
        if (cause == FatalCause::SkyDestroyer) {
            skyfall = playSound(racePool, "skyfall.flac",
                                {.group = SoundGroup::Track, .loop = 1, .volume = -4, .pitch = random(85, 105)});
        }
        resultDialog("crashy smash!Your run has come To an End, my friend. And the reason is simple, " + reason, 1);
        // A loss ends any tour, so the tour steps below are skipped.
        tour.active = false;
        tour.completed = false;
    } else {
        // Won: finished with at most two red lights, whose fines were taken on the way.
        clearTrack();
        currentTrack.music = playMusic("youwin.flac", 1);
        // Luck is random(0, 50), added to half the score and the reward left.
        const int32_t reward = raceReward(currentRace.score, currentTrack.rewardLeft, random(0, 50));
        career.money += reward;
        resultDialog("What a ride! You completed the track in " + timePhrase(raceClock.now - currentTrack.raceStart) +
                         ", obtaining a total score of " + std::to_string(currentRace.score) + "! " +
                         std::to_string(reward) + " Tarvs have been deposited into your account. Your new balance is " +
                         std::to_string(career.money) + " tarvs." + finesNote(redLights),
                     1);
        // The steps below read currentRace.newRecord, tour.completed and
        // currentRace.nextTrackUnlocked after recordResult has run on either branch.
        recordResult(currentTrack.name, 1, "");
        saveGame();
    }
    fadeOut(skyfall);
    if (currentRace.newRecord) {
        currentTrack.music = playMusic("newtime.flac", 0);
        wait(2500);
        resultDialog("Congratulations, that is a new record!", 0);
    }
    if (tour.completed) {
        currentTrack.music = playMusic(newPlaceName(), 0);
        wait(3500);
        resultDialog("You have completed an entire tour! Great work!", 0);
        tour.active = false;
        tour.completed = false;
        // A finished tour clears tourClears on every track and saves again.
        for (TrackRecord& record : trackList) record.tourClears = 0;
        saveGame();
    }
    // A completed tour has just turned active off, so it never moves on to a next track here.
    if (currentRace.nextTrackUnlocked && tour.active) {
        const std::string next = travelPointOf(currentTrack.name);
        currentTrack.music = playMusic(newPlaceName(), 0);
        wait(4500);
        resultDialog("Welcome to " + withoutExtension(next) + "!", 0);
        return Screen{ScreenKind::SetUpRace, next};
    }
    currentRace.newRecord = false;
    currentRace.nextTrackUnlocked = false;
    // An active tour with no track unlocked replays the same track.
    if (tour.active) return Screen{ScreenKind::SetUpRace, currentTrack.name};
    return Screen{ScreenKind::MainMenu};
}

}  // namespace tarvex

/*
 * Runs a race from set-up to its end. setUpRace clears the race state and loads a track; raceLoop
 * then repeats racePass until the pass reports the race over or the player leaving. Each pass
 * reads the clock once into raceClock.now, updates projectiles, bike, bombs, warnings and lights,
 * then handles keys, then the timed extras. Most timed steps compare a stamp in raceClock or a
 * similar struct against an interval with stampAged and move the stamp forward when they act. Also
 * builds the spoken reports, the music levels and the help text.
 */
#include "race/race.h"

#include <algorithm>
#include <cstdlib>

#include "audio/sound_pool.h"
#include "core/numbers.h"
#include "core/random.h"
#include "core/text.h"
#include "economy/bike.h"
#include "economy/weapons.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "race/announcements.h"
#include "race/bike_physics.h"
#include "race/bike_sounds.h"
#include "race/engineer.h"
#include "race/jumps.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/elements.h"
#include "tracks/track_loader.h"
#include "ui/dialogs.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/music_volume.h"
#include "ui/screens.h"
#include "ui/speech.h"

namespace tarvex {

namespace {

// Milliseconds between steps of the music volume keys.
constexpr int32_t musicStepMs = 50;
// Milliseconds between steps of loadVolumeStep.
constexpr int32_t loadStepMs = 60;

// The selection persists from race to race, so it may name a slot this bike lacks.
WeaponSlot* selectedSlot() {
    Bike& bike = raceBike;
    // Returns null when the bike has no weapons, nothing is selected, or the index is past
    // lastWeaponSlot or past the end of the weapons vector.
    if (bike.lastWeaponSlot < 0 || kept.selectedWeapon < 0 || kept.selectedWeapon > bike.lastWeaponSlot ||
        kept.selectedWeapon >= static_cast<int32_t>(bike.weapons.size())) {
        return nullptr;
    }
    return &bike.weapons[kept.selectedWeapon];
}

void selectWeapon() {
    const Bike& bike = raceBike;
    // Slot keys cover at most 10 slots. The first key hit that is not the current selection wins,
    // and the new slot's name is spoken. The current slot's key is skipped.
    for (int32_t n = 1; n <= bike.lastWeaponSlot + 1 && n <= 10; ++n) {
        if (keyHit(raceKey(weaponSlotAction(n - 1))) == 0 || kept.selectedWeapon == n - 1) continue;
        if (n - 1 >= static_cast<int32_t>(bike.weapons.size())) break;
        kept.selectedWeapon = n - 1;
        speak(bike.weapons[n - 1].name);
        break;
    }
}

// Holding fire shoots at the slot's fireInterval for as long as ammo lasts.
void fireWeapon() {
    WeaponSlot* slot = selectedSlot();
    if (slot == nullptr || slot->name.empty() || slot->ammo < 1 || !keyDown(raceKey(RaceAction::Fire)) ||
        !stampAged(slot->lastShot, slot->fireInterval)) {
        return;
    }
    const Bike& bike = raceBike;
    slot->lastShot = raceClock.now;
    fireProjectile(bike.x, bike.y, 1, slot->range, slot->damage, random(40, 60), "");
    // A 1-in-60 roll fires extra shots with longer range and more damage. The whole burst still
    // costs a single round of ammo.
    if (random(1, 60) == 18) {
        // Now and then the gun runs away with a burst.
        const int32_t extra = random(1, 12) + 1;
        for (int32_t i = 0; i < extra; ++i) {
            fireProjectile(bike.x, bike.y, 1, slot->range + random(0, 35), slot->damage + random(0, 50000),
                           random(40, 60), "");
        }
    }
    slot->ammo -= 1;
    playOnce(slot->soundPrefix + "f" + std::to_string(random(1, slot->shotSounds)) + ".flac", 0, random(100, 110));
    playOnce(slot->soundPrefix + "t.flac", -6, random(80, 115));
}

// Steps only while the main music plays and every 50 ms. Both layers are then set again from the
// bike's current state.
void musicVolumeKeys() {
    if (!stampAged(menuState.lastFadeStep, musicStepMs) || isSoundPlaying(racePool, currentTrack.music) == 0) return;
    menuState.lastFadeStep = raceClock.now;
    musicVolumeKeyStep(raceKey(RaceAction::MusicQuieter), raceKey(RaceAction::MusicLouder));
    const MusicLevels levels = musicLevels(settings.musicVolume, raceBike);
    setSoundParams(racePool, currentTrack.music, 0, static_cast<float>(levels.main), 100);
    setSoundParams(racePool, currentTrack.musicAlt, 0, static_cast<float>(levels.alt), 100);
}

// Silent during a power trip, after a crash, or with no weapon selected.
void weaponRadar() {
    const Bike& bike = raceBike;
    const WeaponSlot* slot = selectedSlot();
    if (currentRace.series.powerTrip == PowerTrip::Running || bike.crashed != 0 || slot == nullptr ||
        !stampAged(raceClock.radarStamp, radarInterval)) {
        return;
    }
    raceClock.radarStamp = raceClock.now;
    // A range of 0 or less takes the selected slot's range the first time the radar sweeps.
    if (kept.radarRange <= 0) kept.radarRange = slot->range;
    const int32_t distance = barrierAhead(bike.x, bike.y);
    // The beep quietens with distance: a barrier 20 squares ahead plays at -5.
    if (distance > 0 && distance <= kept.radarRange) playOnce("rampwarn.flac", -distance * 0.25);
}

// The reward left drops by one each second of a real race. It stops at 0 and does not drop in
// builder or play-test mode, so a quick finish keeps more for raceReward.
void rewardCountdown() {
    if (currentTrack.rewardLeft > 0 && builder.editMode == EditMode::Racing &&
        raceClock.now - raceClock.rewardStamp >= 1000) {
        raceClock.rewardStamp = raceClock.now;
        currentTrack.rewardLeft -= 1;
    }
}

}  // namespace

MusicLevels musicLevels(int32_t musicVolume, const Bike& bike) {
    // For example, music volume -10 and height 40 in the air give main clamp(-10-30) - 3 = -43 and
    // alt -10. On the ground the same volume gives main -13 and alt -45. With crashed at 1, main
    // is clamped to -90 and then becomes -93.
    const int32_t height = clamp(bike.y * 0.75, 0, 100);
    const int32_t grounded = (bike.airborne == 0 && bike.crashed == 0) ? 1 : 0;
    return {clamp(musicVolume - height - 90 * bike.crashed, -90, 0) - 3,
            clamp(musicVolume - 75 * bike.crashed - 35 * grounded, -100, 0)};
}

std::string positionReport() {
    const Bike& bike = raceBike;
    // A crashed bike reports where its wreck is, not the bike.
    if (bike.crashed != 0) {
        return "crashed, recovering on " + std::to_string(bike.wreckX) + ", " + std::to_string(bike.wreckY);
    }
    return std::string(bike.airborne != 0 ? "flying" : "driving") + " on " + std::to_string(bike.x) + ", " +
           std::to_string(bike.y);
}

std::string temperatureReport() {
    const Bike& bike = raceBike;
    // The reading is 40..45 plus half the heat, rounded. The number follows the word with no
    // space.
    std::string text = "temperature" + std::to_string(roundEven(random(40, 45) + bike.heat * 0.5)) + ",";
    // A tilt outside -20..20 adds nothing to the report.
    if (bike.tilt == 0) {
        text += " level";
    } else if (bike.tilt >= 1 && bike.tilt <= 20) {
        text += " positive " + std::to_string(bike.tilt) + " degrees";
    } else if (bike.tilt >= -20 && bike.tilt <= -1) {
        text += " negative " + std::to_string(-bike.tilt) + " degrees";
    }
    return text;
}

std::string scoreReport() {
    return std::to_string(currentRace.score) + ", " + timePhrase(raceClock.now - currentTrack.raceStart);
}

Screen setUpRace(const std::string& trackFile) {
    clearTrack();
    resetRace();
    resetEngineer();
    resetAnnouncements();
    startBikeSounds();
    // An empty name or "c" goes straight to the loop on the empty track left by clearTrack.
    if (trackFile.empty() || trackFile == "c") return Screen{ScreenKind::RaceLoop};
    switch (loadTrack(trackFile)) {
        case LoadResult::Loaded: return Screen{ScreenKind::RaceLoop};
        case LoadResult::Refused: return Screen{ScreenKind::MainMenu};
        case LoadResult::NoEntry:
            // An empty track would finish at once and pay a reward.
            clearTrack();
            readOutDialog("This track could not be found in the track pack.",
                          {.openSound = "dlgopen1.flac", .closeSound = "dlgclose1.flac"});
            return Screen{ScreenKind::MainMenu};
    }
    // Reached only for a load result outside the three cases.
    return Screen{ScreenKind::MainMenu};
}

namespace {
// Stays null until the builder registers its handler; while null, P does nothing.
BuilderKeys builderKeys = nullptr;
}  // namespace

void setBuilderKeys(BuilderKeys handler) { builderKeys = handler; }

bool handleRaceKeys() {
    Bike& bike = raceBike;
    // F5 only swaps between builder and play-test mode, restarting the track on entering
    // play-test. In a real race it does nothing.
    if (keyHit(key::F5) != 0) {
        if (builder.editMode == EditMode::Builder) {
            builder.editMode = EditMode::PlayTest;
            speak("playtest mode.");
            restartTrack();
        } else if (builder.editMode == EditMode::PlayTest) {
            speak("builder mode.");
            builder.editMode = EditMode::Builder;
        }
    }
    const bool building = builder.editMode != EditMode::Racing;
    // Leaving returns before any riding keys are read, so nothing else acts in that pass.
    if (building && keyHit(key::P) != 0 && builderKeys != nullptr && builderKeys()) return true;
    if (keyHit(raceKey(RaceAction::PositionReport)) != 0) speak(positionReport());
    if (keyHit(raceKey(RaceAction::WhereYouAreReport)) != 0 && settings.extraRaceAnnouncements) {
        speak(whereYouAreReport());
    }
    if (keyHit(raceKey(RaceAction::ExitPrompt)) != 0 && exitPrompt()) return true;
    // Riding keys need a bike that is neither crashed nor restarting.
    const bool riding = bike.crashed == 0 && bike.restarting == 0;
    const bool zHeld = keyDown(raceKey(RaceAction::GentleThrottle));
    const bool xHeld = keyDown(raceKey(RaceAction::FullThrottle));
    if (riding) {
        if (keyHit(raceKey(RaceAction::TemperatureReport)) != 0) speak(temperatureReport());
        if (stampAged(raceClock.loadStamp, loadStepMs)) {
            raceClock.loadStamp = raceClock.now;
            loadVolumeStep(zHeld, xHeld);
        }
        // Leaning only works in the air.
        if (bike.airborne != 0) {
            tiltKeys(keyDown(raceKey(RaceAction::LeanForward)), keyDown(raceKey(RaceAction::LeanBack)));
        }
        if (keyHit(raceKey(RaceAction::SpeedReport)) != 0) speak(std::to_string(roundEven(bike.speed)));
        if (bike.lastWeaponSlot >= 0) {
            selectWeapon();
            fireWeapon();
        }
        throttleKeys(zHeld, xHeld);
        if (keyDown(raceKey(RaceAction::Brake))) brakeKey();
    }
    // Read every pass, so the brake held through a crash is not taken for a press.
    const bool brakePressed = keyHit(raceKey(RaceAction::Brake)) != 0;
    // While crashed, a brake press calls sprintKey.
    if (bike.crashed != 0 && brakePressed) sprintKey();
    if (bike.restarting == 1) restartFall();
    if (keyHit(raceKey(RaceAction::ScoreReport)) != 0) speak(scoreReport());
    // F3 works only outside a real race and only when the builder has named music. It pauses or
    // resumes both layers together, going by the main layer.
    if (builder.editMode != EditMode::Racing && !builder.musicName.empty() && keyHit(key::F3) != 0) {
        if (isSoundPlaying(racePool, currentTrack.music) != 0) {
            pauseSound(racePool, currentTrack.music);
            pauseSound(racePool, currentTrack.musicAlt);
        } else {
            resumeSound(racePool, currentTrack.music);
            resumeSound(racePool, currentTrack.musicAlt);
        }
    }
    // Music volume keys work even while crashed or restarting.
    musicVolumeKeys();
    return false;
}

// Every step in a pass sees the same raceClock.now. The race-over check comes after all steps, so
// the pass that ends the race still runs to the end, unless the keys left first.
PassResult racePass() {
    pollEvents();
    raceClock.now = platform::clockMs();
    updateProjectiles();
    updateBike();
    updateBombs();
    updateWarnings();
    updateStopLights();
    if (handleRaceKeys()) return PassResult::Leave;
    updateAnnouncements();
    weaponRadar();
    rewardCountdown();
    powerTripPulse();
    seriesTimeout();
    if (currentRace.fatalCause != FatalCause::None || currentRace.finished) return PassResult::RaceOver;
    return PassResult::GoOn;
}

// Each entry reads "name: key. ". Weapon slot keys are listed up to 10, separated by commas with a
// period after the last. For example, lastWeaponSlot 2 lists three keys.
std::string raceHelp() {
    std::string keys;
    const auto say = [&keys](RaceAction action) {
        keys += std::string(raceActions[static_cast<size_t>(action)].spokenName) + ": " + keyName(raceKey(action));
        keys += ". ";
    };
    for (RaceAction action : {RaceAction::FullThrottle, RaceAction::GentleThrottle, RaceAction::Brake,
                              RaceAction::LeanBack, RaceAction::LeanForward, RaceAction::SpeedReport,
                              RaceAction::PositionReport, RaceAction::TemperatureReport, RaceAction::ScoreReport}) {
        say(action);
    }
    if (settings.extraRaceAnnouncements) say(RaceAction::WhereYouAreReport);
    if (raceBike.lastWeaponSlot >= 0) {
        keys += "weapon slots: ";
        const int32_t lastSlot = std::min(raceBike.lastWeaponSlot, 9);
        for (int32_t slot = 0; slot <= lastSlot; ++slot) {
            keys += std::string(keyName(raceKey(weaponSlotAction(slot)))) + (slot < lastSlot ? ", " : ". ");
        }
        say(RaceAction::Fire);
    }
    say(RaceAction::MusicQuieter);
    say(RaceAction::MusicLouder);
    if (builder.editMode != EditMode::Racing) {
        keys += "F5: building or play-testing. P: the build menu. F3: pause or resume the music. ";
    }
    say(RaceAction::ExitPrompt);
    return keys + repeatKeyHelp;
}

Screen raceLoop() {
    // The help text is held for as long as the loop runs.
    const ScreenHelp help(raceHelp());
    for (;;) {
        switch (racePass()) {
            case PassResult::GoOn: break;
            case PassResult::RaceOver: return Screen{ScreenKind::EndRace};
            case PassResult::Leave: return Screen{ScreenKind::MainMenu};
        }
    }
}

}  // namespace tarvex

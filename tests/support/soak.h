// A long career on the headless platform: every track of the track pack in
// the working folder raced again and again, each race with its own plan of
// keys (full throttle, gentle riding with brakes, leaning into crashes, power
// trips, weapons on the bikes that carry them, leaving through the exit
// prompt), until the virtual clock has run the time asked for. Used by the
// soak test and the soak benchmark; header only, so the benchmark needs no
// test framework.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/pack.h"
#include "economy/bike.h"
#include "economy/weapons.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "race/race.h"
#include "state/race_state.h"
#include "state/globals.h"
#include "ui/screens.h"
#include "core/numbers.h"
#include "core/text.h"
#include "ui/input.h"
#include "tracks/elements.h"
#include "tracks/track_list.h"

namespace tarvex::soak {

struct Totals {
    int64_t races = 0;
    int64_t finished = 0;  // races that reached the race end
    int64_t left = 0;      // races left through the exit prompt
    int64_t cutOff = 0;    // races still going after longestRaceMs
    int64_t refused = 0;   // tracks the bike could not race on
};

enum class Plan { FullThrottle, GentleWithBrakes, LeanIntoCrashes, Weapons, Overheat, LeaveAfterAWhile, count };

// The longest a race may run before the soak leaves it: slow plans on long
// tracks would otherwise crawl.
constexpr int32_t longestRaceMs = 150 * 1000;

// A catalogue bike for the race; all but every fifth are tuned to every
// track's requirements, the rest meet the refusal.
inline Bike bikeFor(int64_t race, Plan plan) {
    Bike bike = bikeCatalogue[static_cast<size_t>(race) % bikeCatalogue.size()];
    bike.id = static_cast<int32_t>(race % 1000) + 1;
    if (race % 5 != 4) {
        bike.maxspeed = bike.maxspeedCap;
        bike.accelTime = bike.accelTimeMin;
        bike.strikeout = 1;
    }
    if (plan == Plan::Weapons && !weaponCatalogue.empty()) {
        const int32_t slots = bike.lastWeaponSlot >= 0 ? bike.lastWeaponSlot + 1 : 1;
        bike.lastWeaponSlot = slots - 1;
        bike.weapons.assign(static_cast<size_t>(slots), WeaponSlot{});
        for (int32_t slot = 0; slot < slots; ++slot) {
            auto& weapon = bike.weapons[static_cast<size_t>(slot)];
            static_cast<Weapon&>(weapon) = weaponCatalogue[static_cast<size_t>(race + slot) % weaponCatalogue.size()];
            weapon.ammo = 200;
        }
    }
    return bike;
}

inline void holdKeys(Plan plan, int32_t elapsed, int64_t race) {
    const int32_t second = elapsed / 1000;
    const bool tick = (elapsed / 250) % 2 == 0;
    bool x = false, z = false, space = false, left = false, right = false, v = false;
    switch (plan) {
        case Plan::FullThrottle: x = true; break;
        case Plan::GentleWithBrakes: z = true; space = second % 6 == 5; break;
        case Plan::LeanIntoCrashes: x = true; left = (second / 2) % 2 == 0; right = !left; break;
        case Plan::Weapons: x = true; v = true; break;
        case Plan::Overheat: x = true; z = second % 20 >= 15; break;
        case Plan::LeaveAfterAWhile: x = second % 3 != 2; break;
        case Plan::count: break;
    }
    headless::setKey(key::X, x);
    headless::setKey(key::Z, z);
    headless::setKey(key::Space, space);
    headless::setKey(key::Left, left);
    headless::setKey(key::Right, right);
    headless::setKey(key::V, v);
    // Now and then a weapon slot is chosen and a report asked for.
    headless::setKey(key::D1 + static_cast<int>(race % 2), plan == Plan::Weapons && second % 10 == 0 && tick);
    headless::setKey(key::S, second % 17 == 3 && tick);
    headless::setKey(key::E, second % 23 == 7 && tick);
}

inline void releaseKeys() {
    for (int code : {key::X, key::Z, key::Space, key::Left, key::Right, key::V, key::D1, key::D2, key::S, key::E}) {
        headless::setKey(code, false);
    }
}

// Dialogs are answered a moment after they open; the leaving plan first
// pages through the track's story, then opens the exit prompt after 20 s and
// chooses "yes".
inline void loadRaceScript(Plan plan) {
    std::string script;
    if (plan == Plan::LeaveAfterAWhile) {
        for (int page = 0; page < 8; ++page) script += "wait 500\npress Return\n";
        script += "wait 16000\npress Escape\nwait 300\npress Down\nwait 300\npress Return\n";
    }
    for (int32_t ms = 0; ms < longestRaceMs + 120000; ms += 500) script += "wait 500\npress Return\n";
    std::string error;
    headless::loadScript(script, error);
}

// One race from set-up to its end; the main menu after it is not run.
inline void race(const std::string& track, int64_t number, Plan plan, Totals& totals) {
    // The headless platform records every event; a long run keeps none.
    headless::clearEvents();
    currentBike = bikeFor(number, plan);
    garage.assign(1, currentBike);
    loadRaceScript(plan);
    ++totals.races;
    try {
        Screen screen = setUpRace(track);
        if (screen.kind != ScreenKind::RaceLoop) ++totals.refused;
        const int32_t start = headless::clock();
        while (screen.kind == ScreenKind::RaceLoop) {
            const int32_t elapsed = headless::clock() - start;
            holdKeys(plan, elapsed, number);
            if (elapsed >= longestRaceMs) {
                ++totals.cutOff;
                break;
            }
            const PassResult result = racePass();
            if (result == PassResult::RaceOver) {
                releaseKeys();
                ++totals.finished;
                endRace();
                break;
            }
            if (result == PassResult::Leave) {
                ++totals.left;
                break;
            }
        }
    } catch (const headless::ScriptEnded&) {
    }
    releaseKeys();
    clearTrack();
}

// The names of every track in the track pack map.dat of the working folder.
inline std::vector<std::string> packTrackNames() {
    std::vector<std::string> names;
    PackReader pack;
    if (!openPack("map.dat", pack)) return names;
    PackEntry entry;
    while (nextEntry(pack, entry)) names.push_back(entry.name);
    closePack(pack);
    return names;
}

// Races the tracks in turn until virtualMs of the clock have run; told of
// every full minute of virtual time that passes.
inline Totals run(const std::vector<std::string>& tracks, int64_t virtualMs,
                  const std::function<void(int64_t minutes)>& everyMinute = nullptr) {
    Totals totals;
    const int64_t start = headless::clock();
    int64_t minutesTold = 0;
    const auto trackCount = static_cast<int64_t>(tracks.size());
    for (int64_t number = 0; headless::clock() - start < virtualMs; ++number) {
        // Each round of the tracks shifts the plans by one, so every track
        // meets every plan.
        const auto plan = static_cast<Plan>((number % trackCount + number / trackCount) % static_cast<int64_t>(Plan::count));
        race(tracks[static_cast<size_t>(number % trackCount)], number, plan, totals);
        const int64_t minutes = (headless::clock() - start) / 60000;
        for (; everyMinute && minutesTold < minutes; ++minutesTold) everyMinute(minutesTold + 1);
    }
    return totals;
}

}  // namespace tarvex::soak

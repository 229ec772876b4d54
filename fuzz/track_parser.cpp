// Fuzz target: any bytes as the text of a track file (after its name line),
// put in a track pack and loaded through the game's loader with a sound pack
// holding every sound the game names; then a few
// seconds of race with held keys, so the elements, their sounds and the race
// rules meet whatever values the file gave. The last byte picks the keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "audio/pack.h"
#include "audio/sound_loader.h"
#include "audio/sound_pool.h"
#include "core/blob.h"
#include "core/random.h"
#include "economy/bike.h"
#include "economy/weapons.h"
#include "fuzz_support.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "race/race.h"
#include "state/race_state.h"
#include "ui/screens.h"
#include "tracks/elements.h"
#include "tracks/track_list.h"

using namespace tarvex;

namespace {

constexpr const char* trackName = "Fuzz.mpp";
constexpr int32_t raceMs = 4000;

// Every sound the game names in its sound catalogue, and the track music,
// as one short WAV: the race's sources then really play, so their boxes and
// levels are worked out from the track file's values.
void writeSoundPack() {
    std::ifstream catalogue(TARVEX_SOURCE_DIR "/tools/assets/sounds.md");
    const std::string text((std::istreambuf_iterator<char>(catalogue)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    const std::regex soundName("[A-Za-z0-9_-]+\\.flac");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), soundName); match != std::sregex_iterator(); ++match) {
        names.insert(match->str());
    }
    for (int music = 1; music <= 9; ++music) {
        names.insert("music" + std::to_string(music) + ".flac");
        names.insert("music" + std::to_string(music) + "-b.flac");
    }
    const std::string wav = test::wavBytes();
    PackWriter pack;
    if (!createPack("sounds.dat", pack)) std::abort();
    for (const std::string& name : names) {
        Blob blob(wav.begin(), wav.end());
        if (!encryptBlob(blob, soundPackKey())) std::abort();
        appendEntry(pack, name, blob.data(), blob.size(), 0);
    }
    if (!closePackWriter(pack)) std::abort();
}

void writeTrackPack(const std::string& text) {
    PackWriter pack;
    if (!createPack("map.dat", pack)) std::abort();
    Blob blob(text.begin(), text.end());
    encryptBlob(blob, dataKey());  // a file too short to encrypt goes in as it is
    appendEntry(pack, trackName, blob.data(), blob.size(), 0);
    if (!closePackWriter(pack)) std::abort();
}

// A bike from the catalogue, armed when the plan says so.
void chooseBike(uint8_t plan) {
    if (bikeCatalogue.empty()) fillBikeCatalogue();
    currentBike = bikeCatalogue[plan % bikeCatalogue.size()];
    if (plan & 0x10) {
        currentBike.lastWeaponSlot = 0;
        currentBike.weapons.assign(1, WeaponSlot{});
        static_cast<Weapon&>(currentBike.weapons[0]) = weaponCatalogue[plan % weaponCatalogue.size()];
        currentBike.weapons[0].ammo = 40;
    }
}

void holdKeys(uint8_t plan, int32_t elapsed) {
    const bool phase = (elapsed / 700) % 2 == 1;
    headless::setKey(key::X, (plan & 1) || phase);
    headless::setKey(key::Z, (plan & 2) && !phase);
    headless::setKey(key::Space, (plan & 4) && phase);
    headless::setKey((plan & 8) ? key::Left : key::Right, phase);
    headless::setKey(key::D1, (plan & 0x10) && elapsed < 100);
    headless::setKey(key::V, (plan & 0x10) && phase);
    headless::setKey(key::C, (plan & 0x20) && (elapsed / 300) % 2 == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::enterScratchFolder();
    static const bool soundsReady = (writeSoundPack(), true);
    (void)soundsReady;
    test::resetPlatform(1);
    if (weaponCatalogue.empty()) initWeapons();
    const uint8_t plan = size > 0 ? data[size - 1] : 0;
    writeTrackPack("Fuzz\r\n" + std::string(reinterpret_cast<const char*>(data), size));
    for (int32_t pool : {0, 1}) {
        createPool(pool, 0, 1.05f, 0.85f, 6.0f, 600);
        setPoolPack(pool, "sounds.dat");
    }
    trackList.clear();
    addTrack(trackName, 0, 0, 0);
    chooseBike(plan);
    fuzzing::answerEveryBox(100, 100);  // ten seconds: stories, then the race
    try {
        // Whatever its numbers, a track loads in well under a second of CPU
        // time (the sanitizers included).
        const std::clock_t loadStart = std::clock();
        const bool racing = setUpRace(trackName).kind == ScreenKind::RaceLoop;
        if (std::clock() - loadStart > CLOCKS_PER_SEC) std::abort();
        if (racing) {
            const int32_t start = headless::clock();
            while (headless::clock() - start < raceMs) {
                holdKeys(plan, headless::clock() - start);
                if (racePass() != PassResult::GoOn) break;
            }
        }
    } catch (const headless::ScriptEnded&) {
    } catch (const headless::ProgramEnded&) {
    }
    clearTrack();
    return 0;
}

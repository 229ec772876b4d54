// Fuzz target: any bytes as the plain content of the save file, encrypted as
// the game writes it (a file too short to encrypt is written as it is) and
// read through loadGame: the new structure, the old one and its conversion,
// and files that are neither. A career that loads is saved and read again.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "economy/bike.h"
#include "economy/upgrades.h"
#include "economy/weapons.h"
#include "fuzz_support.h"
#include "core/blob.h"
#include "persistence/save_file.h"
#include "state/globals.h"
#include "tracks/track_list.h"

using namespace tarvex;

namespace {

// What a new run of the program starts from (the bike catalogue defines its
// upgrades again when it is filled).
void forgetCareer() {
    upgradeList.clear();
    trackList.clear();
    garage.clear();
    bikeCatalogue.clear();
    currentBike = Bike{};
    career.money = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::enterScratchFolder();
    fuzzing::emptyScratchFolder();
    test::resetPlatform(1);
    if (weaponCatalogue.empty()) initWeapons();
    forgetCareer();
    Blob block(data, data + size);
    encryptBlob(block, dataKey());
    std::FILE* file = std::fopen(saveFileName, "wb");
    if (file == nullptr) std::abort();
    std::fwrite(block.data(), 1, block.size(), file);
    std::fclose(file);
    fuzzing::answerEveryBox(5, 50);
    try {
        if (loadGame() == SaveLoad::Loaded) {
            saveGame();
            forgetCareer();
            if (loadGame() != SaveLoad::Loaded) std::abort();  // a career the game saved must read back
        }
    } catch (const headless::ScriptEnded&) {
    } catch (const headless::ProgramEnded&) {
    }
    forgetCareer();
    return 0;
}

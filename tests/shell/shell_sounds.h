#pragma once
// A small sound pack of generated tones holding every sound the menus,
// dialogs and the sound-learning screen play, and the whole game run from
// start-up the way the simulator runs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "audio/audio_fixtures.h"
#include "audio/pack.h"
#include "audio/sound_loader.h"
#include "audio/sound_pool.h"
#include "core/blob.h"
#include "platform/headless/headless.h"
#include "support/test_support.h"

namespace tarvex::shelltest {

// Writes sounds.dat (encrypted 300 ms tones) and a stand-in map.dat into the
// working folder.
inline void writeSoundPack() {
    std::vector<std::string> names = {
        "menu1_move.flac", "menu1_open.flac", "menu1_close.flac", "menumusic.flac", "menu3_move.flac",
        "menu3_enter.flac", "menu4_open.flac", "dlgopen1.flac", "dlgclose1.flac", "shopclose.flac",
        "ramploop.flac", "rampdown.flac", "rampdone.flac", "jump1.flac", "jump2.flac", "tiltalarm.flac",
        "wind.flac", "land1.flac", "land2.flac", "rfail.flac", "sky_destroyerw.flac", "sky_destroyer.flac",
        "oindicate.flac", "vent.flac", "stoplt1.flac", "stoplt2.flac", "stoplt3.flac", "engine1.flac"};
    for (int i = 1; i <= 16; ++i) names.push_back("menu4_move" + std::to_string(i) + ".flac");
    const fixtures::Bytes tone = fixtures::wav(fixtures::sine(8000, 1, 0.3, 440), 1, 8000, 16);
    PackWriter pack;
    ASSERT_TRUE(createPack("sounds.dat", pack));
    for (const std::string& name : names) {
        Blob blob(tone.begin(), tone.end());
        ASSERT_TRUE(encryptBlob(blob, soundPackKey()));
        ASSERT_TRUE(appendEntry(pack, name, blob.data(), blob.size(), 0));
    }
    ASSERT_TRUE(closePackWriter(pack));
    test::writeFile("map.dat", "packed tracks");
}

// Opens the pack for the interface pool with an empty cache.
inline void useSoundPack() {
    clearPool(1, 1);
    setPoolPack(1, "sounds.dat");
}

}  // namespace tarvex::shelltest

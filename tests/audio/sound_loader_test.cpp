#include <gtest/gtest.h>

#include "audio/audio_fixtures.h"
#include "audio/pack.h"
#include "audio/sound_loader.h"
#include "audio/sound_pool.h"
#include "core/blob.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_audio.h"
#include "support/test_support.h"

namespace tarvex {
namespace {

namespace fx = fixtures;

struct PackFile {
    std::string name;
    Blob plain;
    int level = 0;
};

// A sound pack as the game ships it: every entry an encrypted blob.
void writePack(const std::string& path, const std::vector<PackFile>& files) {
    PackWriter writer;
    ASSERT_TRUE(createPack(path, writer));
    for (const PackFile& file : files) {
        Blob data = file.plain;
        encryptBlob(data, soundPackKey());
        ASSERT_TRUE(appendEntry(writer, file.name, data.data(), data.size(), file.level));
    }
    ASSERT_TRUE(closePackWriter(writer));
}

Blob tone(int rate) { return fx::flac(fx::sine(rate, 1, 0.3, 441), 1, rate); }

class SoundLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetPlatform();
        createPool(0, 0, 1.05f, 0.85f, 6.0f, 600);
        clearSoundCache();
        headless::resetAudio();
    }
    void TearDown() override {
        clearPool(0, 1);
        setPoolPack(0, "");
        headless::resetAudio();
    }
    int32_t frequencyOf(const std::string& name) {
        return platform::soundFrequency(loadSound(SoundLoadRequest{anyFreeSound, name, 0}));
    }
    test::TempWorkDir dir;
};

TEST_F(SoundLoaderTest, PackEntriesAreFoundIgnoringCaseAndReadOnce) {
    writePack("sounds.dat", {{"Crash.flac", tone(22050), 3}, {"crash.FLAC", tone(32000)}, {"engine.flac", tone(44100)}});
    setPoolPack(0, "sounds.dat");
    ASSERT_TRUE(poolPackOpen(0));
    EXPECT_EQ(frequencyOf("CRASH.flac"), 22050);  // the first in file order
    ASSERT_EQ(soundCache.size(), 2u);
    EXPECT_EQ(soundCache[1].name, "crash.flac");

    // Later requests in any case come from the cache, even with the pack gone.
    setPoolPack(0, "");
    EXPECT_EQ(frequencyOf("cRaSh.FlAc"), 22050);
    EXPECT_EQ(soundCache.size(), 2u);
    EXPECT_EQ(soundCache[1].decoded.use_count(), 3);  // the cache and two objects share one decoding
    EXPECT_TRUE(soundCache[1].data.empty());          // and the file's bytes are not kept beside it

    setPoolPack(0, "sounds.dat");
    EXPECT_EQ(frequencyOf("engine.flac"), 44100);
    clearPool(0, 1);  // clearing the cache reads the pack again
    EXPECT_EQ(soundCache.size(), 1u);
    EXPECT_EQ(frequencyOf("engine.flac"), 44100);
    EXPECT_EQ(soundCache.size(), 2u);
    EXPECT_TRUE(headless::eventsOf("msgbox").empty());
}

TEST_F(SoundLoaderTest, EntriesThatGiveNoSoundFailQuietly) {
    writePack("sounds.dat", {{"tiny.flac", Blob(16, 1)}, {"text.flac", Blob(400, 'a')}, {"ok.flac", tone(44100)}});
    setPoolPack(0, "sounds.dat");
    struct Case {
        const char* name;
        size_t cacheAfter;
    } cases[] = {
        {"missing.flac", 1},  // not in the pack: nothing cached
        {"tiny.flac", 2},     // decryption refused: cached without data
        {"text.flac", 3},     // not audio: cached as it is
        {"TINY.flac", 3},     // and later requests stop at the cache
        {"text.flac", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(playSound(0, c.name, {}), -1);
        EXPECT_EQ(soundCache.size(), c.cacheAfter);
    }
    EXPECT_TRUE(soundCache[1].data.empty());
    EXPECT_EQ(soundCache[2].data.size(), 400u);
    EXPECT_GE(playSound(0, "ok.flac", {}), 1);
    EXPECT_TRUE(headless::eventsOf("msgbox").empty());
}

TEST_F(SoundLoaderTest, APackThatDoesNotOpenLeavesThePoolAsItWas) {
    writePack("sounds.dat", {{"ok.flac", tone(44100)}});
    test::writeFile("notapack.dat", "this is no pack at all");
    setPoolPack(0, "sounds.dat");
    setPoolPack(0, "missing.dat");
    setPoolPack(0, "notapack.dat");
    EXPECT_TRUE(poolPackOpen(0));
    EXPECT_GE(playSound(0, "ok.flac", {}), 1);

    setPoolPack(0, "");
    setPoolPack(0, "notapack.dat");
    EXPECT_FALSE(poolPackOpen(0));
    // Without a pack a sound is a loose file; the pack's entry is not one.
    std::string error;
    ASSERT_TRUE(headless::loadScript("press Return", error)) << error;
    EXPECT_EQ(playSound(0, "other.flac", {}), -1);
    ASSERT_EQ(headless::eventsOf("msgbox").size(), 1u);
    EXPECT_EQ(headless::eventsOf("msgbox")[0].get("text"), "no file other.flac");
}

}  // namespace
}  // namespace tarvex

/*
 * Tests the sound pool against the headless platform, with sounds read as loose files from a fresh
 * working folder. Each test plays sounds by name into a pool and gets back an id, then checks the
 * handle behind that id with soundSourceInfo and the platform queries, or checks the mixer's voice
 * table directly. headless::advance moves audio time so that one-shots can finish, and renderAudio
 * mixes real output so it can be measured. SetUp and TearDown reset the platform, pools, cache and
 * recorded events, so no voice or cached decoding carries over from one test into the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "audio/audio_fixtures.h"
#include "audio/mixer.h"
#include "audio/sound_device.h"
#include "audio/sound_loader.h"
#include "audio/sound_pool.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_audio.h"
#include "support/test_support.h"
#include "tracks/element_sounds.h"

namespace tarvex {
namespace {

namespace fx = fixtures;
using platform::SoundState;

// The iterator-range constructor copies every byte, zeros included, so the WAV data reaches the
// file unchanged.
void writeBytes(const std::string& name, const fx::Bytes& bytes) {
    test::writeFile(name, std::string(bytes.begin(), bytes.end()));
}

// Loose sound files in a fresh folder, both pools as the game creates them.
class SoundPoolTest : public ::testing::Test {
protected:
    // An empty pack name makes the pool read loose files from the working folder. With a last
    // argument of 600, a pool accepts 601 looping sounds, as the first test shows.
    void SetUp() override {
        test::resetPlatform();
        for (int pool : {0, 1}) {
            setPoolPack(pool, "");
            createPool(pool, 0, 1.05f, 0.85f, 6.0f, 600);
        }
        clearSoundCache();
        headless::resetAudio();
        // Both fixtures are 441 Hz at 44100 Hz mono 16-bit. The 50 ms blip is certain to have
        // finished after advance(100), while the 2 s tone is still playing then.
        writeBytes("tone.wav", fx::wav(fx::sine(44100, 1, 2.0, 441), 1, 44100, 16));   // 2 s
        writeBytes("blip.wav", fx::wav(fx::sine(44100, 1, 0.05, 441), 1, 44100, 16));  // 50 ms
    }
    // Only pools 0 and 1 are cleared here, so a test that creates another pool must clear it
    // itself.
    void TearDown() override {
        clearPool(0, 1);
        clearPool(1, 1);
        headless::resetAudio();
    }
    // Reads the platform state of the handle behind an id. The pool defaults to 0, as it does in
    // most tests.
    SoundState stateOf(int32_t id, int32_t pool = 0) { return platform::soundState(soundSourceInfo(pool, id).sound); }
    // Device values are in hundredths: a volume of -3 shows as attenuation -300, pan -50 shows as
    // -5000, and pitch 50 halves 44100 to 22050. The handle is always looked up in pool 0.
    void expectDevice(int32_t id, int32_t pan, int32_t attenuation, int32_t hz) {
        const platform::SoundHandle sound = soundSourceInfo(0, id).sound;
        EXPECT_EQ(platform::soundPan(sound), pan);
        EXPECT_EQ(platform::soundAttenuation(sound), attenuation);
        EXPECT_EQ(platform::soundFrequency(sound), hz);
    }
    test::TempWorkDir dir;
};

// Fills pool 0 with 601 loops, each id in 1..999999999. A 602nd play fails with -1 whether it is
// flat or positioned. A second stop of the same id returns 0 because the slot is already free. The
// 603 sound events are the 601 loops, the one in pool 1 and the final play.
TEST_F(SoundPoolTest, SixHundredAndOneLoopsFillAPool) {
    std::vector<int32_t> ids;
    for (int i = 0; i < 601; ++i) {
        ids.push_back(playSound(0, "tone.wav", {.loop = 1}));
        ASSERT_GE(ids.back(), 1) << i;
        ASSERT_LE(ids.back(), 999999999);
    }
    EXPECT_EQ(playSound(0, "tone.wav", {}), -1);
    EXPECT_EQ(playPositionedFlat(0, "tone.wav", {.loop = 1}), -1);
    EXPECT_EQ(playSound(1, "tone.wav", {.loop = 1}) >= 1, true);  // the other pool is separate
    EXPECT_EQ(stopSound(0, ids[300]), 1);
    EXPECT_EQ(stopSound(0, ids[300]), 0);
    EXPECT_GE(playSound(0, "tone.wav", {}), 1);
    EXPECT_EQ(headless::eventsOf("sound").size(), 603u);
}

// After 100 ms the blip has ended, so it reports inactive, yet stopSound still returns 1 because
// its entry remains until something takes the slot.
TEST_F(SoundPoolTest, FinishedOneShotsStayUntilTheirSlotIsReused) {
    const int32_t first = playSound(0, "blip.wav", {});
    headless::advance(100);
    EXPECT_EQ(isSoundActive(0, first), 0);
    EXPECT_EQ(stopSound(0, first), 1);  // finished, but still live

    // The second blip also finishes. The tone's allocation reuses that slot, so the second id is
    // gone and stopSound returns 0.
    const int32_t second = playSound(0, "blip.wav", {});
    headless::advance(100);
    const int32_t reuser = playSound(0, "tone.wav", {});  // takes the finished slot
    EXPECT_EQ(stopSound(0, second), 0);
    EXPECT_EQ(isSoundPlaying(0, reuser), 1);

    // A kept one-shot is never recycled: the next play goes past it.
    stopSound(0, reuser);
    // keep = 1 marks the one-shot as kept; three further plays after it has finished still leave
    // its entry found.
    const int32_t kept = playSound(0, "blip.wav", {.keep = 1});
    headless::advance(100);
    for (int i = 0; i < 3; ++i) playSound(0, "tone.wav", {});
    EXPECT_EQ(soundSourceInfo(0, kept).found, true);
}

// A second pauseSound returns 0 because the sound is already paused. The blip takes slot 0 and
// finishes during advance(100), while the paused tone in slot 1 has not finished.
TEST_F(SoundPoolTest, APausedOneShotEscapesTheSweepButNotAllocation) {
    const int32_t finished = playSound(0, "blip.wav", {});  // slot 0
    const int32_t paused = playSound(0, "tone.wav", {});    // slot 1
    EXPECT_EQ(pauseSound(0, paused), 1);
    EXPECT_EQ(pauseSound(0, paused), 0);
    headless::advance(100);
    // The third allocation sweeps: the finished one-shot goes, the paused one stays.
    const int32_t third = playSound(0, "tone.wav", {});
    EXPECT_EQ(stopSound(0, finished), 0);
    EXPECT_TRUE(soundSourceInfo(0, paused).found);
    EXPECT_EQ(stateOf(paused), SoundState::Paused);
    // Not playing, so the next allocation may take it.
    EXPECT_GE(playSound(0, "tone.wav", {}), 1);
    EXPECT_FALSE(soundSourceInfo(0, paused).found);
    EXPECT_EQ(isSoundPlaying(0, third), 1);
}

// The loop survives advance(1000) even though the blip lasts only 50 ms. resumeSound on a sound
// that is not paused returns 0.
TEST_F(SoundPoolTest, PausedLoopsAreActiveButNotPlaying) {
    const int32_t loop = playSound(0, "blip.wav", {.loop = 1});
    EXPECT_EQ(resumeSound(0, loop), 0);  // not paused
    EXPECT_EQ(pauseSound(0, loop), 1);
    EXPECT_EQ(isSoundActive(0, loop), 1);
    EXPECT_EQ(isSoundPlaying(0, loop), 0);
    headless::advance(1000);
    EXPECT_EQ(resumeSound(0, loop), 1);
    EXPECT_EQ(isSoundPlaying(0, loop), 1);
    pauseAll(0);
    EXPECT_EQ(stateOf(loop), SoundState::Paused);
    resumeAll(0);
    EXPECT_EQ(stateOf(loop), SoundState::Playing);
    // Ids 0, -1 and 12345 were never handed out; the three results are summed so one expectation
    // covers all three calls.
    for (int32_t unknown : {0, -1, 12345})
        EXPECT_EQ(isSoundActive(0, unknown) + pauseSound(0, unknown) + setSoundParams(0, unknown, 0, 0, 100), 0);
}

// Each row gives listener, source, angle, pan, volume, pitch, box extents and the expected device
// pan, attenuation and Hz. The rows show attenuation falling by 85 per square of summed distance
// (20 gives -1700, 1 on y plus 1 on z gives -170) and reaching -10000 by 118 squares. Pan moves
// 105 per square along x (20 ahead gives 2100, 17 behind gives -1785). Pitch 50.5 gives 44100 ×
// 0.505 = 22270.5, which becomes 22270. Pan 0.125 gives 12.5, which becomes 12. A volume of +5 is
// held at attenuation 0. The INT32 rows must not overflow when box extents are added to positions.
TEST_F(SoundPoolTest, PositionalLaw) {
    struct Case {
        const char* what;
        int32_t lx, ly, lz, sx, sy, sz;
        double angle;
        float pan, volume, pitch;
        int32_t left, right, back, front, up, down;
        int32_t devicePan, deviceAttenuation, deviceHz;
    } cases[] = {
        {"20 squares ahead", 0, 0, 0, 20, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 2100, -1700, 44100},
        {"20 squares lower", 0, 20, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, -1700, 41454},
        {"lower on y and on z", 0, 1, 1, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, -170, 38808},
        {"17 behind, higher", 0, 0, 0, -17, 3, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, -1785, -1700, 44100},
        {"118 away", 0, 0, 0, 0, 118, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, -10000, 44100},
        {"200 behind", 200, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, -10000, -10000, 44100},
        {"inside the box", 5, 5, 5, 0, 0, 0, 0, 30, -5, 80, 5, 10, 5, 10, 10, 5, 3000, -500, 35280},
        {"beside the box", 12, 5, 0, 0, 0, 0, 0, 0, 0, 100, 0, 10, 0, 10, 0, 0, -210, -170, 44100},
        {"halves to even", 0, 0, 0, 0, 0, 0, 0, 0.125f, -0.125f, 50.5f, 0, 0, 0, 0, 0, 0, 12, -12, 22270},
        {"halves to even, upwards", 0, 0, 0, 0, 0, 0, 0, 0.375f, -0.375f, 150.5f, 0, 0, 0, 0, 0, 0, 38, -38, 66370},
        {"turned a quarter", 0, 0, 0, 20, 0, 0, M_PI / 2, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, -1700, 44100},
        {"pitch floor", 0, 5, 5, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, -850, 441},
        {"louder than recorded", 0, 0, 0, 0, 0, 0, 0, 0, 5, 100, 0, 0, 0, 0, 0, 0, 0, 0, 44100},
        // Boxes from a track file may reach past the grid; the listener is still inside them.
        {"box past the grid's end", INT32_MAX, 0, 0, INT32_MAX - 5, 0, 0, 0, 0, 0, 100, 0, INT32_MAX, 0, 0, 0, 0, 0, 0, 44100},
        {"box past the grid's start", INT32_MIN, 0, 0, INT32_MIN + 5, 0, 0, 0, 0, 0, 100, INT32_MAX, 0, 0, 0, 0, 0, 0, 0, 44100},
        {"tall box past the grid", 0, INT32_MIN, INT32_MAX, 0, -5, 5, 0, 0, 0, 100, 0, 0, INT32_MAX, 0, INT32_MAX, 0, 0, 0, 44100},
    };
    // Each case plays a looping positioned tone, checks the device and then stops it, so the 601
    // slots are never exhausted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Designated initializers must follow the declaration order of the request's fields, so
        // these cannot be reordered.
        const int32_t id = playPositioned(
            0, "tone.wav",
            {.listener = {c.lx, c.ly, c.lz},
             .source = {c.sx, c.sy, c.sz},
             .loop = 1,
             .angle = c.angle,
             .pan = c.pan,
             .volume = c.volume,
             .pitch = c.pitch,
             .box = {.left = c.left, .right = c.right, .back = c.back, .front = c.front, .up = c.up, .down = c.down}});
        ASSERT_GE(id, 1);
        expectDevice(id, c.devicePan, c.deviceAttenuation, c.deviceHz);
        stopSound(0, id);
    }
}

// With the listener moved to 40, the source at 20 lies 20 behind, which mirrors the table's ahead
// row to pan -2100. The box's right extent of 30 reaches 50, which covers the listener and brings
// pan and attenuation to 0. setSoundParams(10, -2, 50) then gives 1000, -200 and 22050. The box
// sound's right extent is reported as 4, that is 14 minus 10, and its volume of -4 shows as -400.
TEST_F(SoundPoolTest, ListenerMovesAndBoxChangesRepositionSources) {
    const int32_t ahead = playPositionedFlat(0, "tone.wav", {.source = {20}, .loop = 1});
    const int32_t music = playSound(0, "tone.wav", {.loop = 1, .pan = -50, .volume = -3});
    updateListener(0, 40, 0, 0, 0);
    expectDevice(ahead, -2100, -1700, 44100);
    expectDevice(music, -5000, -300, 44100);  // unpositioned: left alone
    EXPECT_EQ(setSoundBox(0, ahead, 0, 30, 0, 0, 0, 0), 1);  // now reaches to 50: the listener is inside
    expectDevice(ahead, 0, 0, 44100);
    EXPECT_EQ(setSoundParams(0, ahead, 10, -2, 50), 1);
    expectDevice(ahead, 1000, -200, 22050);
    // Pan 0 recentres an unpositioned sound that was panned.
    EXPECT_EQ(setSoundParams(0, music, 0, 0, 100), 1);
    expectDevice(music, 0, 0, 44100);
    // placeBoxSound: a box from square 10 to 14 heard from 12 sounds at its base values.
    const int32_t box = placeBoxSound(
        "tone.wav", {.listener = {12, 0}, .from = {10, 0}, .to = {14, 0}, .volume = -4, .loop = 1, .startOffset = 0});
    expectDevice(box, 0, -400, 44100);
    EXPECT_EQ(soundSourceInfo(0, box).right, 4);
}

// A group's volume reaches every sound of the group in both pools, those
// playing and those played later, positioned or not, and no other sound;
// the sound's own level (what the pool set) is kept beneath it.
TEST_F(SoundPoolTest, GroupVolumesMoveTheirGroupOnly) {
    // Reads the mixer voice's attenuation under the voice table's lock. This value includes the
    // group volume, whereas platform::soundAttenuation still reports the sound's own level (-300
    // for engine).
    const auto heard = [](int32_t pool, int32_t id) {
        std::lock_guard guard(audio::voiceTable().lock);
        return audio::voiceTable().voices[static_cast<uint32_t>(soundSourceInfo(pool, id).sound)].attenuation;
    };
    const int32_t engine = playSound(0, "tone.wav", {.group = SoundGroup::Bike, .loop = 1, .volume = -3});
    const int32_t click = playSound(1, "tone.wav", {.group = SoundGroup::Bike, .loop = 1});
    const int32_t ramp = playPositionedFlat(0, "tone.wav", {.source = {4}, .loop = 1});
    // A group volume of 5 adds 500: engine goes from -300 to 200 and click from 0 to 500. The
    // ramp, which is not in the Bike group, keeps its distance level of 4 × -85 = -340.
    setGroupVolume(SoundGroup::Bike, 5);
    EXPECT_EQ(heard(0, engine), 200);
    EXPECT_EQ(heard(1, click), 500);
    EXPECT_EQ(heard(0, ramp), -340);
    EXPECT_EQ(soundSourceInfo(0, engine).group, SoundGroup::Bike);
    EXPECT_EQ(platform::soundAttenuation(soundSourceInfo(0, engine).sound), -300);
    const int32_t later = playSound(0, "tone.wav", {.group = SoundGroup::Bike, .loop = 1, .volume = -10});
    // The later sound is played at -10 and the Bike group then stands at +5, so it is heard at
    // -1000 + 500 = -500.
    EXPECT_EQ(heard(0, later), -500);
    // The flat positioned ramp moves with the Track group: -340 - 700 = -1040. After the listener
    // moves to 2, the distance is 2, giving -170 - 700 = -870.
    setGroupVolume(SoundGroup::Track, -7);
    EXPECT_EQ(heard(0, ramp), -1040);
    updateListener(0, 2, 0, 0, 0);  // the listener's moves keep the group's volume
    EXPECT_EQ(heard(0, ramp), -870);
    setGroupVolume(SoundGroup::Bike, 99);  // clamped to the loudest
    EXPECT_EQ(groupVolume(SoundGroup::Bike), groupVolumeLoudest);
    setGroupVolume(SoundGroup::Bike, groupVolumeOff);
    EXPECT_EQ(heard(0, engine), -10000);
    setGroupVolume(SoundGroup::Bike, 0);
    setGroupVolume(SoundGroup::Track, 0);
    EXPECT_EQ(heard(0, engine), -300);
    EXPECT_EQ(heard(0, ramp), -170);
}

// Starting 1500 ms into the 2 s tone leaves 500 ms, so the sound still plays after 499 ms and has
// stopped after 501 ms.
TEST_F(SoundPoolTest, StartPositionsAndRewind) {
    const int32_t fromStart = playSound(0, "tone.wav", {});
    const int32_t later = playSound(0, "tone.wav", {.startPosition = 1500});
    EXPECT_EQ(platform::soundPositionMs(soundSourceInfo(0, fromStart).sound), 0.0);
    EXPECT_NEAR(platform::soundPositionMs(soundSourceInfo(0, later).sound), 1500.0, 0.05);
    headless::advance(499);
    EXPECT_EQ(isSoundPlaying(0, later), 1);
    headless::advance(2);
    EXPECT_EQ(isSoundPlaying(0, later), 0);
    rewindSound(0, fromStart);
    EXPECT_EQ(platform::soundPositionMs(soundSourceInfo(0, fromStart).sound), 0.0);
}

// createPool with -1 returns the next index, 2, here. With a cut-off of 10, a one-shot 11 squares
// away is refused with -2, while a loop at that distance gets an id with no handle (0) yet counts
// as active.
TEST_F(SoundPoolTest, CutOffDropsDistantSourcesAndReloadsLoops) {
    const int32_t pool = createPool(-1, 10, 1.05f, 0.85f, 6.0f, 20);
    EXPECT_EQ(pool, 2);
    EXPECT_EQ(playPositionedFlat(pool, "tone.wav", {.source = {11}}), -2);
    const int32_t silent = playPositionedFlat(pool, "tone.wav", {.source = {11}, .loop = 1});
    EXPECT_GE(silent, 1);
    EXPECT_EQ(soundSourceInfo(pool, silent).sound, 0u);
    EXPECT_EQ(isSoundActive(pool, silent), 1);

    // Moving the listener to 100 releases the loop's handle while the entry stays active. Moving
    // back reloads it playing at its start position of 300 ms, not 300 + 200. Its pan is 5 × 105 =
    // 525.
    const int32_t loop = playPositionedFlat(pool, "tone.wav", {.source = {5}, .loop = 1, .startPosition = 300});
    headless::advance(200);
    updateListener(pool, 100, 0, 0, 0);
    EXPECT_FALSE(platform::soundValid(soundSourceInfo(pool, loop).sound));
    EXPECT_EQ(isSoundActive(pool, loop), 1);
    updateListener(pool, 0, 0, 0, 0);
    const platform::SoundHandle reloaded = soundSourceInfo(pool, loop).sound;
    EXPECT_EQ(platform::soundState(reloaded), SoundState::Playing);
    EXPECT_NEAR(platform::soundPositionMs(reloaded), 300.0, 0.05);
    EXPECT_EQ(platform::soundPan(reloaded), 525);
    clearPool(pool, 0);
}

// renderAudio(48000) returns interleaved left/right samples, so even indices are left and odd are
// right. The RMS divides by 48000 frames, and crossings counts upward zero crossings of the left
// channel: a 441 Hz tone over one second gives about 441.
TEST_F(SoundPoolTest, RenderedOutputFollowsPanVolumeAndPitch) {
    auto measure = [](int32_t id) {
        headless::advance(0);
        const std::vector<float> out = headless::renderAudio(48000);
        double left = 0, right = 0;
        int crossings = 0;
        for (size_t i = 0; i < out.size(); i += 2) {
            left += out[i] * out[i];
            right += out[i + 1] * out[i + 1];
            if (i >= 2 && out[i - 2] < 0 && out[i] >= 0) ++crossings;
        }
        stopSound(0, id);
        return std::tuple{std::sqrt(left / 48000), std::sqrt(right / 48000), crossings};
    };
    const auto [fullLeft, fullRight, fullCrossings] = measure(playSound(0, "tone.wav", {.loop = 1}));
    EXPECT_NEAR(fullLeft, 0.5 / std::sqrt(2.0), 0.005);
    EXPECT_NEAR(fullCrossings, 441, 1);

    // Full left pan keeps the left level and puts the right channel at least 60 dB down. The 1e-30
    // keeps log10 defined if the right channel is exactly silent.
    const auto [panLeft, panRight, panCrossings] = measure(playSound(0, "tone.wav", {.loop = 1, .pan = -100}));
    EXPECT_NEAR(panLeft, fullLeft, fullLeft * 0.001);
    EXPECT_LE(20 * std::log10(panRight / panLeft + 1e-30), -60.0);

    // -6 dB scales the amplitude by 10^(-0.3) ≈ 0.501, within 0.005 of one half.
    const auto [quietLeft, quietRight, quietCrossings] = measure(playSound(0, "tone.wav", {.loop = 1, .volume = -6}));
    EXPECT_NEAR(quietLeft / fullLeft, 0.5, 0.005);
    EXPECT_NEAR(quietRight / fullRight, 0.5, 0.005);

    // Pitch 200 doubles the playback rate, so crossings double, while the level stays within 1%.
    const auto [highLeft, highRight, highCrossings] = measure(playSound(0, "tone.wav", {.loop = 1, .pitch = 200}));
    EXPECT_NEAR(highCrossings, 2 * fullCrossings, 2);
    EXPECT_NEAR(highLeft, fullLeft, fullLeft * 0.01);
}

// After the file is deleted, the second play is served from the cache. clearPool(1, 1) clears the
// cache, so the next plays must find the file and fail.
TEST_F(SoundPoolTest, LooseFilesAreCachedUntilTheCacheIsCleared) {
    const int32_t first = playSound(1, "tone.wav", {});
    EXPECT_GE(first, 1);
    std::filesystem::remove("tone.wav");
    // Served from the cache in any letter case; every play is its own object
    // over one decoding.
    const int32_t second = playSound(1, "TONE.Wav", {});
    EXPECT_GE(second, 1);
    EXPECT_NE(soundSourceInfo(1, first).sound, soundSourceInfo(1, second).sound);
    EXPECT_TRUE(headless::eventsOf("msgbox").empty());

    std::string error;
    // Each Return dismisses one of the two "no file" message boxes raised below, so the plays are
    // not left waiting.
    ASSERT_TRUE(headless::loadScript("press Return\nwait 10\npress Return", error)) << error;
    clearPool(1, 1);
    EXPECT_EQ(playSound(1, "tone.wav", {}), -1);
    EXPECT_EQ(playSound(1, "tone.wav", {}), -1);  // a missing file is tried again
    const auto boxes = headless::eventsOf("msgbox");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].get("title"), "error");
    EXPECT_EQ(boxes[0].get("text"), "no file tone.wav");
    EXPECT_EQ(boxes[0].get("icon"), "error");

    // The two sound events are the two successful tone plays; the junk file adds neither a box nor
    // a sound.
    writeBytes("junk.flac", fx::Bytes(100, 7));  // present but no audio: no box, no sound
    EXPECT_EQ(playSound(1, "junk.flac", {}), -1);
    EXPECT_EQ(headless::eventsOf("msgbox").size(), 2u);
    EXPECT_EQ(headless::eventsOf("sound").size(), 2u);
}

}  // namespace
}  // namespace tarvex

// What a listener hears: voices of the sound device reported as they start,
// stop and change by an amount the ear notices.
#include <gtest/gtest.h>

#include "audio/sound_device.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_audio.h"
#include "support/test_support.h"

namespace tarvex {
namespace {

using namespace platform;

class Hearing : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetPlatform();
        headless::resetAudio();
        headless::setHearing(true);
        headless::setEventSink([this](const headless::Event& event) {
            if (event.ev == "voice") heard.push_back(event);
        });
    }
    void TearDown() override {
        headless::setEventSink(nullptr);
        headless::setHearing(false);
        headless::resetAudio();
    }
    // A named one-second tone at 10000 Hz, so its pitch in percent is hz / 100.
    SoundHandle tone(const std::string& name, bool loop) {
        const SoundHandle sound = createSound(audioFromSamples(std::vector<int16_t>(10000, 1000), 1, 10000));
        nameSoundObject(sound, name);
        playSoundObject(sound, loop);
        return sound;
    }
    std::vector<headless::Event> heard;
};

TEST_F(Hearing, ChangesAreReportedFromOneDecibelAndOnePercent) {
    // Each step is measured from the last value reported, so small steps add
    // up until the ear notices them.
    const struct {
        const char* what;
        int32_t pan, attenuation, hz;  // the voice's values after the step
        bool reported;
    } steps[] = {
        {"pan 0.99 dB", 99, 0, 10000, false},
        {"pan 1.00 dB from the start", 100, 0, 10000, true},
        {"pan back by 0.5 dB", 50, 0, 10000, false},
        {"pan left past 1 dB", -1, 0, 10000, true},
        {"volume 0.99 dB down", -1, -99, 10000, false},
        {"volume 1 dB down in all", -1, -100, 10000, true},
        {"pitch 0.99 %", -1, -100, 10099, false},
        {"pitch 1 % up", -1, -100, 10100, true},
        {"pitch 1 % of 101 % is 1.01 points", -1, -100, 10200, false},
        {"and then it is heard", -1, -100, 10202, true},
        {"silence", -1, -10000, 10202, true},
    };
    const SoundHandle sound = tone("engine1.flac", true);
    headless::advance(5);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].get("what"), "start");
    EXPECT_EQ(heard[0].get("name"), "engine1.flac");
    EXPECT_EQ(heard[0].get("loop"), "true");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        heard.clear();
        setSoundPan(sound, step.pan);
        setSoundAttenuation(sound, step.attenuation);
        setSoundFrequency(sound, step.hz);
        headless::advance(5);
        ASSERT_EQ(heard.size(), step.reported ? 1u : 0u);
        if (!step.reported) continue;
        EXPECT_EQ(heard[0].get("what"), "change");
        EXPECT_NEAR(std::stod(heard[0].get("pan")), step.pan / 100.0, 0.05);
        EXPECT_DOUBLE_EQ(std::stod(heard[0].get("vol")), step.attenuation / 100.0);
        EXPECT_NEAR(std::stod(heard[0].get("pitch")), step.hz / 100.0, 0.05);
        EXPECT_EQ(heard[0].json().find("\"pitch\":\""), std::string::npos) << "numbers are written as numbers";
    }
}

TEST_F(Hearing, VoicesStartAndStopWhenTheyAreHeardAndWhenTheyFallSilent) {
    const SoundHandle loop = tone("wind.flac", true);
    headless::advance(10);
    const SoundHandle shot = tone("jump1.flac", false);  // one second long
    headless::advance(995);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].get("name"), "jump1.flac");
    EXPECT_EQ(heard[1].t, 10) << "heard from the pass that started it";
    heard.clear();
    headless::advance(10);  // the one-shot runs out during this step
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].get("what"), "stop");
    EXPECT_EQ(heard[0].get("name"), "jump1.flac");
    EXPECT_EQ(heard[0].t, 1015);

    // Paused or stopped, a voice is no longer heard; played again it is a new voice.
    heard.clear();
    pauseSoundObject(loop);
    headless::advance(5);
    resumeSoundObject(loop);
    headless::advance(5);
    stopSoundObject(loop);
    releaseSound(shot);
    headless::advance(5);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].get("what"), "stop");
    EXPECT_EQ(heard[1].get("what"), "start");
    EXPECT_NE(heard[1].get("v"), heard[0].get("v"));
    EXPECT_EQ(heard[2].get("what"), "stop");
    EXPECT_TRUE(headless::eventsOf("voice").empty()) << "voices go to the sink only";
}

}  // namespace
}  // namespace tarvex

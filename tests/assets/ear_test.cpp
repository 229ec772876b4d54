// The simulator's ear: what a person perceives of the default pack's race
// mix. A voice is reported only once it is audible by the same band model
// the audibility test holds the pack to, and only in steps a listener tells
// apart.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/startup.h"
#include "platform/headless/headless.h"
#include "platform/speech_time.h"
#include "audibility.h"
#include "shipped_files.h"
#include "support/test_support.h"
#include "ui/speech.h"

namespace tarvex::test {
namespace {

namespace ab = tarvex::audibility;

struct Ear : ::testing::Test {
    TempWorkDir dir;
    std::vector<headless::Event> voices;
    void SetUp() override {
        resetPlatform();
        std::filesystem::create_symlink(shippedPackDir() + "/sounds.dat", "sounds.dat");
        ASSERT_TRUE(initialiseGame());
        headless::setEventSink([this](const headless::Event& event) {
            if (event.ev == "voice") voices.push_back(event);
        });
        headless::setEar(true);
    }
    void TearDown() override {
        headless::setEar(false);
        headless::setEventSink(nullptr);
        ab::silence();
    }
    // The reports of a sound within the next ms of play.
    std::vector<headless::Event> reportsOf(const std::string& name, int32_t ms) {
        voices.clear();
        headless::advance(ms);
        std::vector<headless::Event> found;
        for (const headless::Event& event : voices)
            if (event.get("name") == name) found.push_back(event);
        return found;
    }
    bool tickHeard(int32_t distance) {
        playPositionedFlat(0, "stoplt3.flac", {.source = {distance}});
        const std::vector<headless::Event> reports = reportsOf("stoplt3.flac", 1000);
        return !reports.empty() && reports.front().get("what") == "appear";
    }
};

// The race flat out hides a tick far ahead; coming nearer, the ear reports
// it exactly where the rendered mix gives it a detectable margin.
TEST_F(Ear, TickIsReportedOnlyOnceItStandsOutOfTheRace) {
    const ab::Moment& flatOut = ab::raceMoments()[1];
    const ab::Ears road = ab::background(flatOut);
    const ab::Cue tick{"red tick", "stoplt3.flac", false, {100}, 1.0};
    int32_t masked = 0, heard = 0;
    for (int32_t distance : {90, 75, 60, 50, 45, 40, 35, 30, 25, 20, 10}) {
        const double margin = ab::margin(ab::cueBands(tick, 100, distance), road);
        ab::startMoment(flatOut);
        // Near the threshold the ear's coarse frames and the rendered mix may differ by a little.
        if (std::fabs(margin - ab::detectableMargin) < 2.0) continue;
        EXPECT_EQ(tickHeard(distance), margin >= ab::detectableMargin) << distance << " squares, margin " << margin;
        ++(margin >= ab::detectableMargin ? heard : masked);
    }
    EXPECT_GE(masked, 1);
    EXPECT_GE(heard, 3);
}

TEST_F(Ear, TickAloneOnASilentTrackIsReportedFromFar) {
    ab::silence();
    EXPECT_TRUE(tickHeard(60));
}

// A level moved by less than a step is not reported, one moved across a step
// is; so is a pitch moved by 3 % but not one moved by 1 %.
TEST_F(Ear, ChangesAreReportedInSteps) {
    ab::silence();
    const int32_t hum = playSound(0, "ramploop.flac", {.group = SoundGroup::Track, .loop = 1, .volume = -10.4f});
    ASSERT_FALSE(reportsOf("ramploop.flac", 300).empty());
    struct Case {
        float pan, volume, pitch;
        bool reported;
    };
    const Case cases[] = {
        {0, -10.9f, 100, false}, {0, -11.1f, 100, true},  {0.8f, -11.1f, 100, false},
        {1.2f, -11.1f, 100, true}, {1.2f, -11.1f, 101, false}, {1.2f, -11.1f, 104, true},
    };
    for (const Case& c : cases) {
        setSoundParams(0, hum, c.pan, c.volume, c.pitch);
        const std::vector<headless::Event> reports = reportsOf("ramploop.flac", 300);
        ASSERT_EQ(reports.size(), c.reported ? 1u : 0u) << c.pan << " " << c.volume << " " << c.pitch;
        for (const headless::Event& report : reports) EXPECT_EQ(report.get("what"), "change");
    }
    stopSound(0, hum);
    const std::vector<headless::Event> reports = reportsOf("ramploop.flac", 300);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front().get("what"), "stop");
}

// Speech is told as a listener hears it: that a voice speaks at once, its
// words as they end. A position asked for again before the last one was said
// cuts it off, and so does a silence: only the words said to their end are
// told, marked cut.
TEST_F(Ear, ACutTextIsReportedAsItsHeardPart) {
    std::vector<std::string> told;
    headless::setEventSink([&](const headless::Event& event) {
        if (event.perceived && event.ev != "voice") told.push_back(event.json());
    });
    const auto ms = [](const std::string& text) { return platform::speechDurationMs(text, platform::gameSpeechRateWpm); };
    const int32_t start = headless::clock(), asked = ms("driving on 345,") + 10, whole = ms("driving on 360, 0");
    speak("driving on 345, 0");
    headless::advance(asked);
    speak("driving on 360, 0");
    headless::advance(whole + 500);
    speak("Purchase a new bike");
    headless::advance(100);
    speak("");
    const auto at = [&](int32_t ms) { return "{\"t\":" + std::to_string(start + ms); };
    const std::vector<std::string> expected = {
        at(0) + ",\"ev\":\"speaking\"}",
        at(asked) + ",\"ev\":\"speak\",\"text\":\"driving on 345,\",\"dur\":" + std::to_string(asked) + ",\"cut\":true}",
        at(asked) + ",\"ev\":\"speaking\"}",
        at(asked + whole) + ",\"ev\":\"speak\",\"text\":\"driving on 360, 0\",\"dur\":" + std::to_string(whole) + "}",
        at(asked + whole + 500) + ",\"ev\":\"speaking\"}",
        at(asked + whole + 600) + ",\"ev\":\"speak\",\"text\":\"\",\"dur\":100,\"cut\":true}",
    };
    EXPECT_EQ(told, expected);
}

}  // namespace
}  // namespace tarvex::test

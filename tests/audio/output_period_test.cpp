#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/output_period.h"
#include "audio/sound_device.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_audio.h"
#include "support/test_support.h"

namespace tarvex {
namespace {

using namespace platform;

TEST(OutputPeriod, StartsFromTheSmallestUnlessAValidSizeIsAsked) {
    struct Case {
        const char* value;
        int frames;
        bool asked, complains;
    } cases[] = {
        {nullptr, 128, false, false}, {"", 128, false, false},     {"128", 128, true, false},
        {"256", 256, true, false},    {"512", 512, true, false},    {"1024", 1024, true, false},
        {"300", 128, false, true},    {"2048", 128, false, true},   {"512 ", 128, false, true},
        {"big", 128, false, true},    {"-512", 128, false, true},
    };
    for (const Case& c : cases) {
        const PeriodPlan plan = planPeriod(c.value);
        const char* what = c.value ? c.value : "(unset)";
        EXPECT_EQ(plan.frames, c.frames) << what;
        EXPECT_EQ(plan.start, c.asked ? PeriodStart::Requested : PeriodStart::Smallest) << what;
        EXPECT_EQ(!plan.complaint.empty(), c.complains) << what;
        if (c.complains) {
            EXPECT_NE(plan.complaint.find(periodVariable), std::string::npos) << plan.complaint;
        }
    }
}

TEST(OutputPeriod, StepsUpPastRefusedSizesAndTakesWhatTheDeviceGrants) {
    struct Case {
        const char* what;
        int first;
        std::vector<int> refused;
        int adaptTo;  // 0: the device grants the size asked
        int asked, granted, firstRefused;
        const char* lineHas;
    } cases[] = {
        {"all taken", 128, {}, 0, 128, 128, 0, "128 frames (2.7 ms) at 48000 Hz"},
        {"128 refused", 128, {128}, 0, 256, 256, 128, "256 frames (5.3 ms) at 48000 Hz (128 frames refused)"},
        {"three refused", 128, {128, 256, 512}, 0, 1024, 1024, 128, "(128 and 256 and 512 frames refused)"},
        {"all refused", 128, {128, 256, 512, 1024}, 0, 0, 0, 128, nullptr},
        {"asked 512", 512, {256}, 0, 512, 512, 0, "512 frames (10.7 ms) at 48000 Hz (as TARVEX_AUDIO_FRAMES asks)"},
        {"adapted", 128, {}, 240, 128, 240, 0, "240 frames (5.0 ms) at 48000 Hz (the device's choice for 128 asked)"},
    };
    for (const Case& c : cases) {
        std::vector<int> tried;
        const PeriodOpening opening = openAtPeriod(c.first, [&](int frames) {
            tried.push_back(frames);
            for (int refused : c.refused) {
                if (refused == frames) return 0;
            }
            return c.adaptTo != 0 ? c.adaptTo : frames;
        });
        EXPECT_EQ(opening.asked, c.asked) << c.what;
        EXPECT_EQ(opening.granted, c.granted) << c.what;
        EXPECT_EQ(opening.firstRefused, c.firstRefused) << c.what;
        EXPECT_EQ(tried.back(), c.asked != 0 ? c.asked : 1024) << c.what;  // nothing tried after a grant
        if (c.lineHas == nullptr) continue;
        const PeriodStart start = c.first == 128 ? PeriodStart::Smallest : PeriodStart::Requested;
        const std::string line = periodLine("alsa", opening, start, 0);
        EXPECT_EQ(line.rfind("tarvex: sound through alsa: ", 0), 0u) << line;
        EXPECT_NE(line.find(c.lineHas), std::string::npos) << line;
    }
    const std::string plain = periodLine("pipewire", {.asked = 256, .granted = 256}, PeriodStart::Smallest, 0);
    EXPECT_EQ(plain, "tarvex: sound through pipewire: 256 frames (5.3 ms) at 48000 Hz");
    const std::string afterUnderruns =
        periodLine("pulseaudio", {.asked = 512, .granted = 512}, PeriodStart::Underruns, 256);
    EXPECT_NE(afterUnderruns.find("(after repeated underruns at 256 frames)"), std::string::npos) << afterUnderruns;

    // An output that cannot play at all is not tried at larger sizes.
    std::vector<int> tried;
    const PeriodOpening none = openAtPeriod(128, [&tried](int frames) {
        tried.push_back(frames);
        return -1;
    });
    EXPECT_EQ(none.granted, 0);
    EXPECT_EQ(tried, std::vector<int>{128});
}

TEST(OutputPeriod, TriesSoundServersBeforeTheCardAndHonoursTheBackendNamed) {
    using Order = std::vector<std::string>;
    const Order sdlOrder = {"pulseaudio", "alsa", "sndio", "pipewire", "dsp", "disk", "dummy"};
    EXPECT_EQ(backendOrder(sdlOrder, nullptr), (Order{ownPipeWire, "pipewire", "pulseaudio", "alsa", ""}));
    EXPECT_EQ(backendOrder(sdlOrder, ""), (Order{ownPipeWire, "pipewire", "pulseaudio", "alsa", ""}));
    EXPECT_EQ(backendOrder({"pulseaudio", "alsa", "dsp"}, nullptr), (Order{ownPipeWire, "pulseaudio", "alsa", ""}));
    EXPECT_EQ(backendOrder({"dsp", "disk"}, nullptr), (Order{ownPipeWire, ""}));
    EXPECT_EQ(backendOrder(sdlOrder, "disk"), (Order{""})) << "the named backend, through the library's own choice";
    EXPECT_EQ(backendOrder(sdlOrder, "pipewire"), (Order{""})) << "the library's own PipeWire";
    EXPECT_EQ(backendOrder(sdlOrder, ownPipeWire), (Order{ownPipeWire}));
}

// Feeds a watch callbacks of 256 frames, one every period plus the given
// lateness for each; returns the indices of the callbacks that reported
// repeated underruns.
std::vector<int> repeatedAt(const std::vector<int64_t>& latenessUs, double clockRatio = 1.0) {
    UnderrunWatch watch;
    const double periodUs = 256 * 1e6 / mixRate * clockRatio;
    std::vector<int> reports;
    double nowUs = 1'000'000;
    for (size_t i = 0; i < latenessUs.size(); ++i) {
        nowUs += periodUs + static_cast<double>(latenessUs[i]);
        if (noteCallback(watch, static_cast<int64_t>(nowUs), 256) == Underrun::Repeated) {
            reports.push_back(static_cast<int>(i));
        }
    }
    return reports;
}

TEST(OutputPeriod, OnlyRepeatedUnderrunsCount) {
    const int perSecond = mixRate / 256;  // 187.5 callbacks a second
    std::vector<int64_t> steady(perSecond * 60, 0);
    EXPECT_TRUE(repeatedAt(steady).empty()) << "a punctual device";
    // A device whose clock runs 0.1 % slow or fast against the system's.
    EXPECT_TRUE(repeatedAt(steady, 1.001).empty());
    EXPECT_TRUE(repeatedAt(steady, 0.999).empty());

    // Jitter: a call late by almost a period, the next early to catch up.
    std::vector<int64_t> jitter = steady;
    for (size_t i = 10; i + 1 < jitter.size(); i += 7) jitter[i] = 5000, jitter[i + 1] = -5000;
    EXPECT_TRUE(repeatedAt(jitter).empty()) << "lateness within the device's spare period";

    // Bursts: a device that asks for four periods at once every four periods.
    std::vector<int64_t> bursts = steady;
    for (size_t i = 0; i < bursts.size(); ++i) bursts[i] = i % 4 == 0 ? 16000 : -5333;
    EXPECT_TRUE(repeatedAt(bursts).empty()) << "bursts that keep the device fed";

    // A hiccup every three seconds never makes three within five seconds.
    std::vector<int64_t> hiccups = steady;
    for (size_t i = 100; i < hiccups.size(); i += perSecond * 3) hiccups[i] = 20000;
    EXPECT_TRUE(repeatedAt(hiccups).empty());

    // Three stalls within five seconds: the third one reports, and the watch
    // starts afresh, so the next report needs three more.
    std::vector<int64_t> stalls = steady;
    for (int i : {100, 300, 500, 700, 900, 1100}) stalls[i] = 12000;
    EXPECT_EQ(repeatedAt(stalls), (std::vector<int>{500, 1100}));
    // Late by a little more than a period, the device has run dry.
    std::vector<int64_t> justDry = steady;
    for (int i : {100, 101, 102}) justDry[i] = 5600;
    EXPECT_EQ(repeatedAt(justDry), (std::vector<int>{102}));
}

// The virtual output, driven by the virtual clock as the game runs.
class VirtualOutput : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetPlatform();
        unsetenv(periodVariable);
    }
    void TearDown() override {
        unsetenv(periodVariable);
        headless::resetAudio();
    }
    static std::string lastLine() {
        return headless::outputLines().empty() ? "" : headless::outputLines().back();
    }
};

TEST_F(VirtualOutput, OpensAtTheFirstSizeTheDeviceTakes) {
    struct Case {
        const char* variable;
        std::vector<int> refused;
        int frames;
        const char* lineHas;
    } cases[] = {
        {nullptr, {}, 128, "128 frames (2.7 ms) at 48000 Hz"},
        {nullptr, {128}, 256, "(128 frames refused)"},
        {nullptr, {128, 256, 512, 1024}, 0, "no audio device"},
        {"1024", {}, 1024, "(as TARVEX_AUDIO_FRAMES asks)"},
        {"512", {512}, 1024, "(as TARVEX_AUDIO_FRAMES asks; 512 frames refused)"},
        {"100", {}, 128, "tarvex: TARVEX_AUDIO_FRAMES=100 is not 128, 256, 512 or 1024; using 128."},
    };
    for (const Case& c : cases) {
        headless::resetAudio();
        if (c.variable != nullptr) {
            setenv(periodVariable, c.variable, 1);
        } else {
            unsetenv(periodVariable);
        }
        headless::refuseOutputPeriods(c.refused);
        openAudioOutput();
        EXPECT_EQ(headless::outputPeriodFrames(), c.frames) << c.lineHas;
        std::string said;
        for (const std::string& line : headless::outputLines()) said += line + "\n";
        EXPECT_NE(said.find(c.lineHas), std::string::npos) << said;
    }
}

// Three stalls of ms within a second, each long enough to run the device
// dry, once the output has played a moment (its first request only starts
// the timing).
void stallThreeTimes(int32_t ms) {
    headless::advance(100);
    for (int i = 0; i < 3; ++i) {
        headless::stallOutput(ms);
        headless::advance(300);
    }
}

TEST_F(VirtualOutput, RepeatedUnderrunsMoveItUpAndHiccupsDoNot) {
    openAudioOutput();
    ASSERT_EQ(headless::outputPeriodFrames(), 128);
    // A stall of 20 ms every four seconds: one at a time, the device keeps its size.
    for (int i = 0; i < 5; ++i) {
        headless::stallOutput(20);
        headless::advance(4000);
    }
    EXPECT_EQ(headless::outputPeriodFrames(), 128);
    EXPECT_EQ(headless::outputLines().size(), 1u);

    stallThreeTimes(20);
    EXPECT_EQ(headless::outputPeriodFrames(), 256);
    EXPECT_NE(lastLine().find("256 frames (5.3 ms) at 48000 Hz (after repeated underruns at 128 frames)"),
              std::string::npos)
        << lastLine();
    // At 256 a stall of 4 ms is within the device's spare period.
    for (int i = 0; i < 5; ++i) {
        headless::stallOutput(4);
        headless::advance(300);
    }
    EXPECT_EQ(headless::outputPeriodFrames(), 256);
    // Longer stalls take it to the largest size, where it stays.
    for (int i = 0; i < 4; ++i) stallThreeTimes(40);
    EXPECT_EQ(headless::outputPeriodFrames(), 1024);
    EXPECT_NE(lastLine().find("(after repeated underruns at 512 frames)"), std::string::npos) << lastLine();
    EXPECT_EQ(headless::outputLines().size(), 4u);
}

TEST_F(VirtualOutput, ASizeSteppedUpToComesBackDownAfterAQuietSpell) {
    openAudioOutput();
    stallThreeTimes(20);
    ASSERT_EQ(headless::outputPeriodFrames(), 256);
    // A single underrun starts the quiet spell again.
    headless::advance(20'000);
    headless::stallOutput(20);
    headless::advance(20'000);
    EXPECT_EQ(headless::outputPeriodFrames(), 256);
    headless::advance(10'500);
    EXPECT_EQ(headless::outputPeriodFrames(), 128);
    EXPECT_EQ(lastLine(),
              "tarvex: sound through headless: 128 frames (2.7 ms) at 48000 Hz (back down after 30 s without "
              "underruns at 256 frames)");

    // The smaller size underruns again: up, and down once more after a
    // quiet spell; when it fails a second time it is not tried again.
    stallThreeTimes(20);
    EXPECT_EQ(headless::outputPeriodFrames(), 256);
    headless::advance(31'000);
    EXPECT_EQ(headless::outputPeriodFrames(), 128);
    stallThreeTimes(20);
    headless::advance(600'000);
    EXPECT_EQ(headless::outputPeriodFrames(), 256);
    EXPECT_EQ(headless::outputLines().size(), 6u);
}

TEST_F(VirtualOutput, ItNeverStepsBelowTheSizeItOpenedAt) {
    struct Case {
        const char* variable;
        std::vector<int> refused;
        int opened, afterStalls, afterQuiet;
    } cases[] = {
        {nullptr, {128}, 256, 512, 256},   // the device refused 128 at the start
        {"256", {}, 256, 256, 256},        // the player's size never moves
    };
    for (const Case& c : cases) {
        headless::resetAudio();
        if (c.variable != nullptr) setenv(periodVariable, c.variable, 1);
        headless::refuseOutputPeriods(c.refused);
        openAudioOutput();
        EXPECT_EQ(headless::outputPeriodFrames(), c.opened);
        stallThreeTimes(20);
        EXPECT_EQ(headless::outputPeriodFrames(), c.afterStalls);
        headless::advance(200'000);
        EXPECT_EQ(headless::outputPeriodFrames(), c.afterQuiet);
        unsetenv(periodVariable);
    }
}

TEST_F(VirtualOutput, ASizeThePlayerAskedForIsKeptThroughUnderruns) {
    setenv(periodVariable, "256", 1);
    openAudioOutput();
    for (int i = 0; i < 3; ++i) stallThreeTimes(20);
    EXPECT_EQ(headless::outputPeriodFrames(), 256);
    EXPECT_EQ(headless::outputLines(),
              (std::vector<std::string>{
                  "tarvex: sound through headless: 256 frames (5.3 ms) at 48000 Hz (as TARVEX_AUDIO_FRAMES asks)",
                  "tarvex: the sound output underruns at 256 frames; TARVEX_AUDIO_FRAMES keeps that size."}));
}

TEST_F(VirtualOutput, ARefusedLargerSizeIsSkippedOnTheWayUp) {
    headless::refuseOutputPeriods({512});
    openAudioOutput();
    stallThreeTimes(20);
    stallThreeTimes(20);
    EXPECT_EQ(headless::outputPeriodFrames(), 1024);
    EXPECT_NE(lastLine().find("(after repeated underruns at 256 frames; 512 frames refused)"), std::string::npos)
        << lastLine();
}

}  // namespace
}  // namespace tarvex

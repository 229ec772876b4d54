// The track checker on small tracks made to trap a bike, and one made not to;
// and the program's exit status and JSON. (The shipped tracks are checked in
// tests/assets.)
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "rides/track_check.h"
#include "support/test_support.h"

namespace tarvex::test {
namespace {

using rides::TrapCause;

std::string track(const std::string& name, const std::string& elements) {
    return name + "\r\nlength 300\r\nterrain 0 300 0 0 gravel\r\n" + elements;
}

// No ramp, no barrier jump: a barrier only a weapon brings down.
const std::string walled = track("Walled", "barrier 150 150 0 5 100\r\n");
// A ramp too long and high for the run-up a crash on it leaves.
const std::string longRamp = track("Long Ramp", "ramp 200 212 6\r\n");
// A bomb that arms only 3 squares before it, just before a stop light.
const std::string bombLight = track("Bomb Light", "bomb 180 197 0 3 3 14 10\r\nstoplight 200 1 5\r\n");
// A ramp, a light and a bomb clear of each other.
const std::string clean =
    track("Clean", "ramp 100 102 2\r\nstoplight 200 1 5\r\nbomb 240 246 0 3 5 14 10\r\n");

const rides::RiderReport* riderOf(const rides::TrackReport& report, const std::string& bikeName) {
    for (const rides::RiderReport& rider : report.riders)
        if (rider.bike.rfind(bikeName + " (", 0) == 0) return &rider;
    return nullptr;
}

TEST(TrackCheck, FindsEachTrapWithItsSquareAndCause) {
    struct Case {
        std::string name, text, bike;
        TrapCause cause;
        int32_t first, last;  // the square it is caught on lies in first..last
        bool fixKnown;
    };
    const Case cases[] = {
        {"Long Ramp", longRamp, "the testerface 456", TrapCause::RampNotCleared, 200, 200, true},
        {"Walled", walled, "the testerface 123", TrapCause::BarrierNeedsWeapon, 150, 150, true},
        {"Walled", walled, "the testerface 456", TrapCause::BarrierNeedsWeapon, 150, 150, true},
        {"Bomb Light", bombLight, "Striker series Scarlet II", TrapCause::BombBeforeLight, 180, 197, true},
        {"Bomb Light", bombLight, "the testerface 123", TrapCause::BombBeforeLight, 180, 197, true},
    };
    for (const Case& c : cases) {
        const rides::TrackReport report = rides::checkTrack(c.name + ".mpp", c.text);
        EXPECT_TRUE(report.trapped()) << c.name;
        const rides::RiderReport* rider = riderOf(report, c.bike);
        ASSERT_NE(rider, nullptr) << c.name << ": " << c.bike << " not ridden\n" << rides::reportText(report);
        ASSERT_EQ(rider->traps.size(), 1u) << c.name << "\n" << rides::reportText(report);
        const rides::Trap& trap = rider->traps.front();
        EXPECT_EQ(trap.cause, c.cause) << c.name << ", " << c.bike << ": " << rides::causeText(trap.cause);
        EXPECT_GE(trap.square, c.first) << c.name << ", " << c.bike;
        EXPECT_LE(trap.square, c.last) << c.name << ", " << c.bike;
        EXPECT_EQ(!trap.fix.empty(), c.fixKnown) << c.name << ", " << c.bike;
    }
}

TEST(TrackCheck, ABikeWithAWeaponSlotShootsTheBarrierDownAndACleanTrackPasses) {
    const rides::TrackReport walledReport = rides::checkTrack("Walled.mpp", walled);
    const rides::RiderReport* armed = riderOf(walledReport, "Striker series Scarlet II");
    ASSERT_NE(armed, nullptr);
    EXPECT_TRUE(armed->traps.empty()) << rides::reportText(walledReport);
    ASSERT_EQ(armed->notes.size(), 1u);
    EXPECT_NE(armed->notes.front().find("shoots down the barrier at square 150"), std::string::npos);

    const rides::TrackReport report = rides::checkTrack("Clean.mpp", clean);
    EXPECT_FALSE(report.trapped()) << rides::reportText(report);
    EXPECT_EQ(report.riders.size(), 4u);
}

// A requirement line beyond what the shop can tune a bike to turns it away
// for good; within reach, the bike rides with the upgrades it takes.
TEST(TrackCheck, ALineBeyondABikesLimitTurnsItAway) {
    // Acceleration 130: the testerface 456 stops at 135; the testerface 123
    // gets there with nine torque upgrades.
    const rides::TrackReport report = rides::checkTrack("Quick.mpp", track("Quick", "acreq 0 130\r\n"));
    ASSERT_EQ(report.turnedAway.size(), 1u) << rides::reportText(report);
    EXPECT_EQ(report.turnedAway.front().rfind("the testerface 456 (", 0), 0u) << report.turnedAway.front();
    const rides::RiderReport* tuned = riderOf(report, "the testerface 123");
    ASSERT_NE(tuned, nullptr) << rides::reportText(report);
    EXPECT_EQ(tuned->purchases, std::vector<std::string>(9, "actime"));
}

TEST(TrackCheck, TheProgramExitsOneOnATrapAndWritesJson) {
    TempWorkDir dir;
    writeFile("Bomb Light.mpp", bombLight);
    writeFile("Clean.mpp", clean);
    struct Case {
        std::string arguments;
        int status;
        std::string printed;
    };
    const Case cases[] = {
        {"'Clean.mpp'", 0, "Clean: passes"},
        {"--json 'Bomb Light.mpp' 'Clean.mpp'", 1, "\"cause\":\"bomb-before-light\""},
        {"--seeds 1 'Missing.mpp'", 2, ""},
        {"--bogus 'Clean.mpp'", 2, ""},
    };
    for (const Case& c : cases) {
        const std::string command = TARVEX_BINARY_DIR "/tarvex-trackcheck " + c.arguments + " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buffer[4096];
        for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
        const int status = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status)) << c.arguments;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.arguments << "\n" << out;
        EXPECT_NE(out.find(c.printed), std::string::npos) << c.arguments << "\n" << out;
    }
}

}  // namespace
}  // namespace tarvex::test

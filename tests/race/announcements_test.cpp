// What a race says beyond its classic reports: each announcement follows its
// event at once, waits for a text the player asked for and for the engineer,
// and none is said with the setting off.
#include <functional>
#include <memory>
#include <string>

#include "audio/sound_pool.h"
#include "platform/keys.h"
#include "platform/speech_time.h"
#include "race/announcements.h"
#include "race/bike_physics.h"
#include "race/bike_sounds.h"
#include "race_fixture.h"
#include "tracks/elements.h"
#include "ui/speech.h"

namespace tarvex::test {
namespace {

// The first moment a spoken text holding part was said, from a moment on; -1 never.
int32_t spokenAt(const std::string& part, int32_t from = 0) {
    // Walks the recorded "speak" events in their recorded order and returns the time of the first
    // one at or after from whose text contains part anywhere, so a short part such as "orange
    // light" matches any longer sentence holding it.
    for (const headless::Event& event : headless::eventsOf("speak")) {
        if (event.t >= from && event.get("text").find(part) != std::string::npos) return event.t;
    }
    return -1;
}

// Matches the sound name exactly and ignores time, so a sound played more than once reports only
// its first play; -1 if it never played.
int32_t playedAt(const std::string& name) {
    for (const headless::Event& event : headless::eventsOf("sound")) {
        if (event.get("name") == name) return event.t;
    }
    return -1;
}

// Each test runs in its own temporary working directory holding every cue file a race may open,
// with two sound pools made and the extra announcements switched on.
class Announcements : public RaceTest {
protected:
    std::unique_ptr<TempWorkDir> folder;

    void SetUp() override {
        // Made first, so the files below are written while it exists; TearDown resets it last,
        // after the settings and keys.
        folder = std::make_unique<TempWorkDir>();
        // Every cue gets the same bytes from wavBytes(), whatever its name.
        for (const char* name : {"finishcue.flac", "oindicate.flac", "eng-wall.flac", "eng-st2.flac", "eng-st3.flac",
                                 "stoplt2.flac", "stoplt3.flac", "stoplt-pass.flac", "crash.flac", "eng-crash.flac"}) {
            writeFile(name, wavBytes());
        }
        // The numbered series flop1 to flop12 and step1 to step5.
        for (int n = 1; n <= 12; ++n) writeFile("flop" + std::to_string(n) + ".flac", wavBytes());
        for (int n = 1; n <= 5; ++n) writeFile("step" + std::to_string(n) + ".flac", wavBytes());
        // The base set-up runs only after the files exist; the pools, the setting and the position
        // below come after it, so they stand whatever it sets.
        RaceTest::SetUp();
        for (int32_t pool = 0; pool <= 1; ++pool) createPool(pool, 0, 1.05f, 0.85f, 6.0f, 600);
        settings.extraRaceAnnouncements = true;
        // Square 500 is the reference point: stopLightAhead puts its light at 503, and the
        // scenarios test against 503 and 550.
        raceBike.x = 500;
    }
    void TearDown() override {
        // Back to default settings so one scenario's on or off does not carry into the next, and X
        // released because several arrange steps hold it down.
        settings = Settings{};
        headless::setKey(key::X, false);
        folder.reset();
    }

    // Rides until happened() holds (at most withinMs), then 1 s more: when it first held, or -1.
    int32_t rideUntil(const std::function<bool()>& happened, int32_t withinMs) {
        // Stays -1 until happened() first holds.
        int32_t at = -1;
        const int32_t end = headless::clock() + withinMs;
        // Stops at the deadline or 1000 ms after the event, whichever comes first: with withinMs
        // 5000 and the event at +4500, only 500 ms follow it.
        while (headless::clock() < end && (at < 0 || headless::clock() < at + 1000)) {
            racePass();
            // Checked after each pass, so the time recorded is the clock right after the pass in
            // which the event took place.
            if (at < 0 && happened()) at = headless::clock();
        }
        return at;
    }
};

// A light of that colour 3 squares ahead, held, and the bike riding at it at 80.
void stopLightAhead(int32_t state) {
    addStopLight(raceBike.x + 3, state, 1000000);
    raceBike.speed = 80;
    // X is held down so the bike keeps riding into the light; TearDown releases it.
    headless::setKey(key::X, true);
}

struct Scenario {
    const char* name;
    std::function<void()> arrange;
    std::function<bool()> happened;
    const char* said;  // "" for the finish, which is a sound
    // How long the ride may take before the event counts as never having come.
    int32_t withinMs;
};

const Scenario scenarios[] = {
    {"overheat lock-out",
     [] {
         // Heat at tempermod while X is held is what this scenario expects to produce the
         // lock-out.
         raceBike.heat = raceBike.tempermod;
         headless::setKey(key::X, true);
     },
     [] { return raceBike.lockout > 0; }, "engine overheated, it cut out", 5000},
    {"lock-out wears off",
     [] {
         raceBike.heat = raceBike.tempermod;
         // A lock-out already running with 5 left; the event is the moment it reaches 0.
         raceBike.lockout = 5;
     },
     [] { return raceBike.lockout == 0; }, "engine cooled, running again", 10000},
    {"orange light at speed", [] { stopLightAhead(stopLightOrange); },
     [] { return raceBike.x >= 503; }, "orange light passed too fast, 5000 points lost", 5000},
    {"red light", [] { stopLightAhead(stopLightRed); }, [] { return raceBike.x >= 503; },
     "red light passed, 45000 points and 5000 Tarvs lost", 5000},
    {"remount after a crash",
     [] {
         raceBike.speed = 60;
         // Remounting can take long, hence the 120000 ms limit.
         crashBike(Crash::Other);
     },
     [] { return raceBike.crashed == 0; }, "back on the bike", 120000},
    {"50 squares to the finish",
     [] {
         // With the length at 600 and the bike at 500, x reaching 550 is 50 squares from the
         // finish; the expected cue is the sound finishcue.flac, not speech.
         currentTrack.length = 600;
         raceBike.speed = 80;
         headless::setKey(key::X, true);
     },
     [] { return raceBike.x >= 550; }, "", 10000},
};

TEST_F(Announcements, EachFollowsItsEventWithin300MsAndNoneWithTheSettingOff) {
    for (const bool on : {true, false}) {
        for (const Scenario& scenario : scenarios) {
            // TearDown then SetUp gives each scenario a fresh folder, fresh settings and a fresh
            // bike at 500.
            TearDown();
            SetUp();
            // Overrides the true that SetUp just set.
            settings.extraRaceAnnouncements = on;
            scenario.arrange();
            const int32_t event = rideUntil(scenario.happened, scenario.withinMs);
            ASSERT_GE(event, 0) << scenario.name << ": the event never came";
            const std::string said = scenario.said;
            // An empty said selects the finish cue sound instead of a spoken text.
            const int32_t heard = said.empty() ? playedAt("finishcue.flac") : spokenAt(said);
            if (on) {
                ASSERT_GE(heard, 0) << scenario.name;
                EXPECT_LE(heard - event, 300) << scenario.name;
                EXPECT_GE(heard - event, -5) << scenario.name;  // the event's own pass at the earliest
            } else {
                // With the setting off, not only this announcement but every other speech of the
                // scenario must be absent.
                EXPECT_EQ(heard, -1) << scenario.name;
                EXPECT_EQ(headless::eventsOf("speak").size(), 0u) << scenario.name;
            }
        }
    }
}

TEST_F(Announcements, WaitForThePlayersTextAndTheEngineer) {
    stopLightAhead(stopLightRed);
    // The player asks where the bike is just before the light...
    raceBike.x = 499;
    // C is held for exactly one pass; the report is then the last text spoken.
    headless::setKey(key::C, true);
    racePass();
    headless::setKey(key::C, false);
    // asked is the clock after that pass, the base for the report's spoken length.
    const int32_t asked = headless::clock();
    const std::string report = headless::spoken().back();
    const int32_t event = rideUntil([] { return raceBike.redLights == 1; }, 5000);
    ASSERT_GE(event, 0);
    // The report is asked and its duration computed first, so the light must fall inside that
    // window or the wait below proves nothing.
    ASSERT_LT(event, asked + platform::speechDurationMs(report, platform::gameSpeechRateWpm)) << "the light must come while the report is said";
    const int32_t heard = spokenAt("red light passed");
    // The announcement must start no earlier than the report's end and at most 10 ms after it.
    EXPECT_GE(heard, asked + platform::speechDurationMs(report, platform::gameSpeechRateWpm));
    EXPECT_LE(heard, asked + platform::speechDurationMs(report, platform::gameSpeechRateWpm) + 10);

    // ... and the engineer calls just before the next one.
    TearDown();
    SetUp();
    stopLightAhead(stopLightOrange);
    // As the engineer's own call would: it sounds, and he keeps quiet a while.
    engineer.sound = playOnce("eng-wall.flac");
    engineer.call = "eng-wall.flac";
    engineer.priority = 4;
    engineer.pause = 15;
    const int32_t called = headless::clock();
    bool spokenOverTheCall = false;
    int32_t heardAt = -1;
    const int32_t end = headless::clock() + 5000;
    while (headless::clock() < end && heardAt < 0) {
        racePass();
        // Searches from time 0, so the loop stops at the first pass after which any text with
        // "orange light" exists.
        if (spokenAt("orange light") >= 0) {
            heardAt = headless::clock();
            // Records whether the engineer's sound was still playing when the announcement first
            // appeared.
            spokenOverTheCall = isSoundPlaying(racePool, engineer.sound) == 1;
        }
    }
    ASSERT_GE(heardAt, 0);
    EXPECT_FALSE(spokenOverTheCall);
    EXPECT_GE(heardAt - called, 400) << "the call (half a second) was not waited for";
}

TEST_F(Announcements, DSaysTheSquareTheLengthAndTheShareDone) {
    const struct {
        int32_t x, length;
        bool crashed;
        const char* said;
    } cases[] = {
        {247, 400, false, "square 247 of 400, 62 percent"},
        {0, 400, false, "square 0 of 400, 0 percent"},
        {400, 400, false, "square 400 of 400, 100 percent"},
        {120, 400, true, "square 130 of 400, 32 percent"},  // the rider's square while crashed
        {5, 0, false, "square 5 of 0, 0 percent"},
    };
    for (const auto& c : cases) {
        raceBike.x = c.x;
        raceBike.crashed = c.crashed ? 1 : 0;
        // wreckX is 10 past x in every case but only counts while crashed: 120 + 10 gives square
        // 130, and 130 of 400 is 32.5 percent, said as 32, while 247 of 400 is 61.75, said as 62.
        raceBike.wreckX = c.x + 10;
        currentTrack.length = c.length;
        EXPECT_EQ(whereYouAreReport(), c.said);
    }
    // Back to an uncrashed bike at 247 of 400 for the key test.
    raceBike.crashed = 0;
    currentTrack.length = 400;
    raceBike.x = 247;
    for (const bool on : {true, false}) {
        settings.extraRaceAnnouncements = on;
        // Cleared each round, so spokenAt sees only what this round's D press produced.
        headless::clearEvents();
        headless::setKey(key::D, true);
        // D is held for one pass and released over a second pass before checking.
        racePass();
        headless::setKey(key::D, false);
        racePass();
        EXPECT_EQ(spokenAt("square 247 of 400") >= 0, on);
    }
}

}  // namespace
}  // namespace tarvex::test

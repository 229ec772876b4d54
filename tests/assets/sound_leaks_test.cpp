// The check that no sound outlives its owner, on small transcripts that show
// each kind of leak, and one where everything stops in time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound_leaks.h"

namespace tarvex::test {
namespace {

// Builds a voice event as the transcript prints it; the check reads t, ev, what, v, name and loop
// and passes over pan, vol and pitch.
std::string voice(int t, int v, const char* what, const char* name, bool loop) {
    return "{\"t\":" + std::to_string(t) + ",\"ev\":\"voice\",\"what\":\"" + what + "\",\"v\":" + std::to_string(v) +
           ",\"name\":\"" + name + "\",\"loop\":" + (loop ? "true" : "false") + ",\"pan\":0,\"vol\":-6,\"pitch\":100}";
}

std::string greeting(int t) {
    return "{\"t\":" + std::to_string(t) +
           ",\"ev\":\"speak\",\"text\":\"Welcome! Select an option and press enter to activate. Single race\"}";
}

// A race on music1.flac from 1000 ms to 5000 ms, with a barrier's hum.
std::vector<std::string> race(bool humStops) {
    // The music and its -b layer both start at 1000 ms, as raceBegins needs; the hum starts later
    // and is stamped with the race's number.
    std::vector<std::string> lines = {voice(1000, 10, "start", "music1.flac", true),
                                      voice(1000, 11, "start", "music1-b.flac", true),
                                      voice(1200, 12, "start", "wall.flac", true)};
    // Without the hum's stop, wall.flac stays among the sounding voices until the greeting at 9000
    // reports it.
    if (humStops) lines.push_back(voice(5000, 12, "stop", "wall.flac", true));
    lines.push_back(voice(5000, 10, "stop", "music1.flac", true));
    lines.push_back(voice(5000, 11, "stop", "music1-b.flac", true));
    return lines;
}

// Joins transcripts in order; the first one is taken by value and extended.
std::vector<std::string> operator+(std::vector<std::string> first, const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

TEST(SoundLeakCheck, FindsEachKindOfLeakAndPassesWhatStopsInTime) {
    // Two shop.flac voices overlap from 300 ms, which gives the duplicate leak; voice 1 never
    // stops, so when the race begins at 1000 its music finds shop.flac still playing.
    const std::vector<std::string> shopLeftOn = {voice(100, 1, "start", "shop.flac", true),
                                                 voice(300, 2, "start", "shop.flac", true),
                                                 voice(600, 2, "stop", "shop.flac", true)};
    // menu1_move.flac after the greeting is a main-menu sound and passes, because mainMenu_ is set
    // at the end of the 9000 moment.
    const std::vector<std::string> mainMenu = {greeting(9000), voice(9100, 30, "start", "menu1_move.flac", false)};
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> leaks;
    } cases[] = {
        {"the shop's music left on", shopLeftOn + race(true) + mainMenu,
         {"menu or shop music in a race or a story: shop.flac (1 time, first at 1000 ms)",
          "two loops of the same music at once: shop.flac (1 time, first at 300 ms)"}},
        {"a race's hum outlives it", race(false) + mainMenu,
         {"a race's loop still playing when the main menu greets: wall.flac (1 time, first at 9000 ms)"}},
        {"a race sound in the main menu", mainMenu + std::vector<std::string>{voice(9500, 20, "start", "crash.flac", false)},
         {"a sound of another screen in the main menu: crash.flac (1 time, first at 9500 ms)"}},
        {"everything stops in time; a dialog's one-shot runs out by itself",
         race(true) + std::vector<std::string>{voice(8990, 13, "start", "dlgopen1.flac", false)} + mainMenu, {}},
    };
    // In the last case dlgopen1.flac starts at 8990 stamped with race 1, but as a one-shot it
    // passes when the greeting at 9000 checks that race's loops.
    for (const auto& c : cases) {
        SoundLeakCheck check;
        for (const std::string& line : c.lines) check.take(line);
        // leaks() settles the last pending moment before listing.
        EXPECT_EQ(check.leaks(), c.leaks) << c.what;
    }
}

}  // namespace
}  // namespace tarvex::test

// No sound outlives its owner: a check over a hearing transcript (the lines
// tarvex-sim --hear prints, one JSON event a line) that lists every voice
// heard where it does not belong. It knows the game only as a listener does:
// the main menu by its greeting, a race by its music (a looping FILE.flac
// started with its layer FILE-b.flac), a story from its opening sound to its
// closing one. The hearing transcript reports what changed at one moment in
// no set order, so the check takes each moment whole: the voices that
// stopped, then those that started, then what was said.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tarvex::test {

class SoundLeakCheck {
public:
    // One transcript line; lines that are no event (an autopilot's logged
    // commands) are passed over.
    void take(const std::string& line);

    // After the last line: each leak once, with how often it happened and
    // when first, as "menu or shop music in a race or a story: shop.flac (3
    // times, first at 8030 ms)"; and how many races and main-menu greetings
    // the check saw.
    std::vector<std::string> leaks();
    int races();
    int greetings();

private:
    struct Start {
        int number;
        std::string name;
        bool loop;
    };
    void takeMoment();
    bool raceBegins();
    struct Voice {
        std::string name;
        bool loop = false;
        int race = 0;  // the race it was started in or after, until the next greeting; 0 for none
    };
    void voiceStarts(int number, const std::string& name, bool loop);
    void leak(const std::string& kind, const std::string& name);
    void racesLeftBehind(const std::string& when);
    void menuMusicLeftOn();
    bool isMusic(const std::string& name) const;

    // The moment being read: its time, and its stops, starts and greetings.
    int t_ = 0;
    std::vector<int> stops_;
    std::vector<Start> starts_;
    int greetingsNow_ = 0;
    std::map<int, Voice> voices_;  // sounding now, by the transcript's number
    int raceMusic_ = 0;            // the voice of the race's music while it plays
    int race_ = 0;                 // the race whose sounds are still its own
    bool story_ = false;
    bool mainMenu_ = false;
    std::set<std::string> raceMusicNames_;
    int races_ = 0, greetings_ = 0;
    struct Seen {
        int count = 0;
        int first = 0;
    };
    std::map<std::string, Seen> leaks_;
};

}  // namespace tarvex::test

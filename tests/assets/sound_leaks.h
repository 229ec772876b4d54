// No sound outlives its owner: a check over a hearing transcript (the lines
// tarvex-sim --hear prints, one JSON event a line) that lists every voice
// heard where it does not belong. It knows the game only as a listener does:
// the main menu by its greeting, a race by its music (a looping FILE.flac
// started with its layer FILE-b.flac), a story from its opening sound to its
// closing one.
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

    // Each leak once, with how often it happened and when first:
    // "menu music in a race: shop.flac (3 times, first at 8030 ms)".
    std::vector<std::string> leaks() const;
    int races() const { return races_; }
    int stories() const { return stories_; }
    int greetings() const { return greetings_; }

private:
    struct Voice {
        std::string name;
        bool loop = false;
        int t = 0;
        int race = 0;  // the race it was started in or after, until the next greeting; 0 for none
    };
    void voiceStarts(int t, int number, const std::string& name, bool loop);
    void leak(const std::string& kind, const std::string& name, int t);
    void racesLeftBehind(int t, const std::string& when);
    bool isMusic(const std::string& name) const;

    std::map<int, Voice> voices_;  // sounding now, by the transcript's number
    int raceMusic_ = 0;            // the voice of the race's music while it plays
    int race_ = 0;                 // the race whose sounds are still its own
    bool story_ = false;
    bool mainMenu_ = false;
    std::set<std::string> raceMusicNames_;
    int races_ = 0, stories_ = 0, greetings_ = 0;
    struct Seen {
        int count = 0;
        int first = 0;
    };
    std::map<std::string, Seen> leaks_;
};

}  // namespace tarvex::test

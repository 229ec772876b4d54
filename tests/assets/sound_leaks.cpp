#include "sound_leaks.h"

#include <cstdlib>

namespace tarvex::test {
namespace {

const std::string greeting = "Welcome! Select an option and press enter to activate.";
const std::set<std::string> menuMusic = {"menumusic.flac", "track_selection.flac", "shop.flac"};

// The value of one field of a flat JSON line, strings unescaped; "" when absent.
std::string field(const std::string& line, const std::string& key) {
    const std::string tag = "\"" + key + "\":";
    size_t at = line.find(tag);
    if (at == std::string::npos) return "";
    at += tag.size();
    if (at >= line.size() || line[at] != '"') return line.substr(at, line.find_first_of(",}", at) - at);
    std::string value;
    for (++at; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] == '\\' && at + 1 < line.size()) ++at;
        value += line[at];
    }
    return value;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

void SoundLeakCheck::take(const std::string& line) {
    if (line.empty() || line[0] != '{') return;
    const std::string ev = field(line, "ev");
    const int t = std::atoi(field(line, "t").c_str());
    if (ev == "speak" && field(line, "text").rfind(greeting, 0) == 0) {
        ++greetings_;
        racesLeftBehind(t, "when the main menu greets");
        race_ = 0;
        story_ = false;
        mainMenu_ = true;
        return;
    }
    if (ev != "voice") return;
    const std::string what = field(line, "what");
    const int number = std::atoi(field(line, "v").c_str());
    if (what == "start") {
        voiceStarts(t, number, field(line, "name"), field(line, "loop") == "true");
    } else if (what == "stop") {
        if (number == raceMusic_) raceMusic_ = 0;
        voices_.erase(number);
    }
}

void SoundLeakCheck::voiceStarts(int t, int number, const std::string& name, bool loop) {
    voices_[number] = Voice{name, loop, t, race_};
    if (isMusic(name)) {
        for (const auto& [other, voice] : voices_) {
            if (other != number && voice.name == name) leak("two loops of the same music at once", name, t);
        }
    }
    if (mainMenu_) {
        if (name == "menu1_close.flac") {
            mainMenu_ = false;  // an item was chosen: the next screen comes
        } else if (name.rfind("menu1_", 0) != 0 && name != "menumusic.flac") {
            leak("a sound of another screen in the main menu", name, t);
        }
    }
    if (menuMusic.count(name) > 0 && (raceMusic_ != 0 || story_)) {
        leak("menu or shop music in a race or a story", name, t);
    }

    // A race begins with its music: FILE.flac and its layer FILE-b.flac,
    // both looping, started together.
    bool began = false;
    if (loop && endsWith(name, "-b.flac")) {
        const std::string music = name.substr(0, name.size() - 7) + ".flac";
        for (auto& [other, voice] : voices_) {
            if (other == number || voice.name != music || !voice.loop || voice.t != t) continue;
            racesLeftBehind(t, "when the next race starts");
            race_ = ++races_;
            raceMusic_ = other;
            raceMusicNames_.insert(music);
            raceMusicNames_.insert(name);
            voice.race = voices_[number].race = race_;
            mainMenu_ = false;
            began = true;
            break;
        }
    }
    if (name == "storystart.flac") {
        ++stories_;
        story_ = began = true;
    } else if (name == "storyend.flac") {
        story_ = false;
    }
    if (began) {
        for (const auto& [other, voice] : voices_) {
            if (menuMusic.count(voice.name) > 0) leak("menu or shop music in a race or a story", voice.name, t);
        }
    }
}

void SoundLeakCheck::racesLeftBehind(int t, const std::string& when) {
    for (const auto& [number, voice] : voices_) {
        if (voice.race > 0) leak("a race's sound still playing " + when, voice.name, t);
    }
}

bool SoundLeakCheck::isMusic(const std::string& name) const {
    return menuMusic.count(name) > 0 || raceMusicNames_.count(name) > 0 || name == "youwin.flac" ||
           name == "youfail.flac";
}

void SoundLeakCheck::leak(const std::string& kind, const std::string& name, int t) {
    Seen& seen = leaks_[kind + ": " + name];
    if (seen.count++ == 0) seen.first = t;
}

std::vector<std::string> SoundLeakCheck::leaks() const {
    std::vector<std::string> found;
    for (const auto& [what, seen] : leaks_) {
        found.push_back(what + " (" + std::to_string(seen.count) + (seen.count == 1 ? " time" : " times") +
                        ", first at " + std::to_string(seen.first) + " ms)");
    }
    return found;
}

}  // namespace tarvex::test

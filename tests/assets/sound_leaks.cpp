/*
 * Reads a hearing transcript one JSON line at a time and records each voice heard where it does
 * not belong, counted by kind and sound name. take gathers the stops, starts and greetings that
 * share one t and hands them to takeMoment when a later t arrives. takeMoment settles stops first,
 * then a greeting, then whether a race begins, then each start. Between moments the check keeps
 * the sounding voices by number, the current race and its music voice, and whether a story or the
 * main menu is on. leaks, races and greetings flush the pending moment first, so they belong after
 * the last take.
 */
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
    // An unquoted value, a number or true/false, runs to the next comma or closing brace: in
    // "t":1200,"ev" it gives 1200.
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
    const bool greets = ev == "speak" && field(line, "text").rfind(greeting, 0) == 0;
    const std::string what = ev == "voice" ? field(line, "what") : "";
    if (!greets && what != "start" && what != "stop") return;
    const int t = std::atoi(field(line, "t").c_str());
    // A new time first settles the moment before it, so every event of one moment is judged
    // together whatever order the transcript lists them in.
    if (t != t_) takeMoment();
    t_ = t;
    const int number = std::atoi(field(line, "v").c_str());
    if (greets) {
        ++greetingsNow_;
    } else if (what == "stop") {
        stops_.push_back(number);
    } else {
        starts_.push_back(Start{number, field(line, "name"), field(line, "loop") == "true"});
    }
}

void SoundLeakCheck::takeMoment() {
    for (int number : stops_) {
        // When the race's music stops, raceMusic_ drops to 0 and ends the menu-music rule in
        // voiceStarts, while race_ stays set until the next greeting.
        if (number == raceMusic_) raceMusic_ = 0;
        voices_.erase(number);
    }
    // The main menu greets as it opens: what starts with it (its music, the
    // closing sound of the screen before) is no race's.
    if (greetingsNow_ > 0) {
        greetings_ += greetingsNow_;
        racesLeftBehind("when the main menu greets");
        race_ = 0;
        story_ = false;
    }
    // raceBegins runs before this moment's starts are recorded, so the earlier race's loops are
    // judged without the new music, and the new voices get the new race number.
    const bool raceBegan = raceBegins();
    bool storyBegan = false;
    for (const Start& start : starts_) {
        voiceStarts(start.number, start.name, start.loop);
        storyBegan = storyBegan || start.name == "storystart.flac";
    }
    if (raceBegan || storyBegan) menuMusicLeftOn();
    // mainMenu_ is set only after the starts, so what starts together with the greeting is not
    // judged as a main-menu sound.
    if (greetingsNow_ > 0) mainMenu_ = true;
    greetingsNow_ = 0;
    stops_.clear();
    starts_.clear();
}

// A race begins with its music: FILE.flac and its layer FILE-b.flac, both
// looping, started at one moment. What still plays of the race before
// belongs to it no longer.
bool SoundLeakCheck::raceBegins() {
    for (const Start& layer : starts_) {
        if (!layer.loop || !endsWith(layer.name, "-b.flac")) continue;
        // The stem drops the seven characters of "-b.flac": music1-b.flac pairs with music1.flac,
        // and both must loop and start in this moment.
        const std::string music = layer.name.substr(0, layer.name.size() - 7) + ".flac";
        for (const Start& start : starts_) {
            if (!start.loop || start.name != music) continue;
            racesLeftBehind("when the next race starts");
            race_ = ++races_;
            raceMusic_ = start.number;
            raceMusicNames_.insert(music);
            raceMusicNames_.insert(layer.name);
            mainMenu_ = false;
            return true;
        }
    }
    return false;
}

void SoundLeakCheck::voiceStarts(int number, const std::string& name, bool loop) {
    if (isMusic(name)) {
        for (const auto& [other, voice] : voices_) {
            if (other != number && voice.name == name) leak("two loops of the same music at once", name);
        }
    }
    // race_ stays nonzero after the race's music stops, so a loop begun between the race and the
    // next greeting still counts as that race's loop.
    voices_[number] = Voice{name, loop, race_};
    if (mainMenu_) {
        if (name == "menu1_close.flac") {
            mainMenu_ = false;  // an item was chosen: the next screen comes
        } else if (name.rfind("menu1_", 0) != 0 && name != "menumusic.flac") {
            leak("a sound of another screen in the main menu", name);
        }
    }
    if (menuMusic.count(name) > 0 && (raceMusic_ != 0 || story_)) leak("menu or shop music in a race or a story", name);
    if (name == "storystart.flac") story_ = true;
    if (name == "storyend.flac") story_ = false;
}

void SoundLeakCheck::menuMusicLeftOn() {
    for (const auto& [number, voice] : voices_) {
        if (menuMusic.count(voice.name) > 0) leak("menu or shop music in a race or a story", voice.name);
    }
}

// A race's loops end with it; its one-shots (a dialog's opening sound, a
// jingle) run out by themselves.
void SoundLeakCheck::racesLeftBehind(const std::string& when) {
    for (const auto& [number, voice] : voices_) {
        if (voice.race > 0 && voice.loop) leak("a race's loop still playing " + when, voice.name);
    }
}

bool SoundLeakCheck::isMusic(const std::string& name) const {
    return menuMusic.count(name) > 0 || raceMusicNames_.count(name) > 0 || name == "youwin.flac" ||
           name == "youfail.flac";
}

void SoundLeakCheck::leak(const std::string& kind, const std::string& name) {
    Seen& seen = leaks_[kind + ": " + name];
    // t_ still holds the time of the moment being settled, because take sets the new time only
    // after takeMoment returns.
    if (seen.count++ == 0) seen.first = t_;
}

std::vector<std::string> SoundLeakCheck::leaks() {
    takeMoment();
    std::vector<std::string> found;
    // leaks_ is a map, so the list comes sorted by kind and then by name.
    for (const auto& [what, seen] : leaks_) {
        found.push_back(what + " (" + std::to_string(seen.count) + (seen.count == 1 ? " time" : " times") +
                        ", first at " + std::to_string(seen.first) + " ms)");
    }
    return found;
}

int SoundLeakCheck::races() {
    takeMoment();
    return races_;
}

int SoundLeakCheck::greetings() {
    takeMoment();
    return greetings_;
}

}  // namespace tarvex::test

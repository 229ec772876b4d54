// A blind author builds tracks through tarvex-sim --track-tools and hears
// everything that matters: every name taken saves, packs, loads and races as
// that track; the attributes form neither forgets nor multiplies; what OK
// takes is what the file keeps; every placing is confirmed; nothing is
// overwritten without a question; a player without a bike can build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "audio/pack.h"
#include "shipped_files.h"
#include "persistence/save_file.h"
#include "state/globals.h"
#include "support/test_support.h"
#include "tracks/track_list.h"

namespace tarvex::test {
namespace {

// The fields of one line of the simulator (a flat JSON object), strings
// unescaped, numbers and booleans as written; empty when the line is not one.
std::map<std::string, std::string> simulatorFields(const std::string& line) {
    std::map<std::string, std::string> fields;
    size_t at = 1;
    // A JSON string from its opening quote at line[at]; at moves past its end.
    const auto readString = [&line, &at](std::string& text) {
        for (++at; at < line.size() && line[at] != '"'; ++at) {
            if (line[at] == '\\' && ++at < line.size()) {
                const char escaped = line[at];
                text += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped == 't' ? '\t' : escaped;
            } else {
                text += line[at];
            }
        }
        return at++ < line.size();
    };
    while (!line.empty() && line[0] == '{' && at < line.size() && line[at] == '"') {
        std::string key, value;
        if (!readString(key) || at >= line.size() || line[at] != ':') return {};
        ++at;
        if (at < line.size() && line[at] == '"') {
            if (!readString(value)) return {};
        } else {
            const size_t end = line.find_first_of(",}", at);
            if (end == std::string::npos) return {};
            value = line.substr(at, end - at);
            at = end;
        }
        fields[key] = value;
        if (at < line.size() && line[at] == ',') ++at;
    }
    return fields;
}

std::vector<std::string> simulatorSpeech(const SimulatorRun& run) {
    std::vector<std::string> texts;
    for (const std::string& line : run.lines) {
        auto fields = simulatorFields(line);
        if (fields["ev"] == "speak") texts.push_back(fields["text"]);
    }
    return texts;
}

// A game folder: copies of the shipped packs (the packer rewrites map.dat),
// with a career on the first bike, or a new player's folder.
struct GameFolder {
    TempWorkDir dir;
    explicit GameFolder(bool career = true) {
        if (career) {
            prepareCareer(firstTrackName, 0);
            return;
        }
        for (const char* pack : {"sounds.dat", "map.dat"}) {
            std::filesystem::copy_file(std::filesystem::path(shippedPackDir()) / pack, pack);
        }
    }
    void copyShippedMaps(bool withFirstTrack = true) const {
        std::filesystem::create_directories("maps");
        for (const auto& entry : std::filesystem::directory_iterator(mapsDir())) {
            if (!withFirstTrack && entry.path().filename() == firstTrackName) continue;
            std::filesystem::copy_file(entry.path(), "maps" / entry.path().filename());
        }
    }
    // tarvex-sim on the script in this folder, with the options (the track
    // tools unless told otherwise).
    SimulatorRun run(const std::string& script, const std::string& options = "--track-tools") const {
        const auto scriptPath = dir.path().parent_path() / (dir.path().filename().string() + ".script");
        writeFile(scriptPath, script);
        const std::string command = std::string(TARVEX_BINARY_DIR "/tarvex-sim ") + options + " --dir '" +
                                    dir.path().string() + "' '" + scriptPath.string() + "'";
        SimulatorRun run;
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char buffer[4096];
        for (size_t got; pipe != nullptr && (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
        if (pipe != nullptr) run.status = pclose(pipe);
        std::filesystem::remove(scriptPath);
        for (size_t start = 0, end; start < output.size(); start = end + 1) {
            end = output.find('\n', start);
            if (end == std::string::npos) end = output.size();
            run.lines.push_back(output.substr(start, end - start));
        }
        return run;
    }
};

std::string typed(const std::string& text) { return "type " + text + "\nwait 20\n"; }

std::string keys(const std::string& key, size_t times) {
    std::string script;
    for (size_t i = 0; i < times; ++i) script += "press " + key + "\nwait 10\n";
    return script;
}

const std::string mainMenu = "until Welcome\n";

// In the main menu: "create a track", the name typed and taken, the length
// (500 unless given), and on to the builder. The prompts are given their
// time on the virtual clock (the menu's closing sound first) rather than
// waited for by their words, so that the same script drives a game whose
// prompts said nothing to the simulator.
const std::string openCreate = "wait 100\npress C\nuntil create a track\nwait 100\npress Return\nwait 3000\n";
std::string createTrack(const std::string& name, const std::string& length = "") {
    std::string script = openCreate + typed(name) + "press Return\nwait 500\n";
    if (!length.empty()) script += keys("Backspace", 3) + typed(length);
    return script + "press Return\nwait 500\n";
}

// The build menu's item reached with the keys, and its form (or menu) opened.
std::string openItem(const std::string& moves, const std::string& opened) {
    return "press P\nuntil build menu\nwait 100\n" + moves + "wait 50\npress Return\nuntil " + opened + "\nwait 50\n";
}
const std::string rampItem = "press R\n";
const std::string attributesItem = "press End\nwait 20\npress Up\nwait 20\npress Up\nwait 20\npress Up\n";
const std::string saveItem = "press End\nwait 20\npress Up\n";

// Values typed into the form's fields one after the other, then OK (what it
// says is waited for right after: an until sees only what was said since the
// last command).
std::string fill(const std::vector<std::string>& values) {
    std::string script;
    for (size_t i = 0; i < values.size(); ++i) {
        if (!values[i].empty()) script += typed(values[i]);
        if (i + 1 < values.size()) script += "press Tab\nwait 20\n";
    }
    return script + "press Return\n";
}

std::string placeRamp(const std::string& x1, const std::string& x2, const std::string& height) {
    return openItem(rampItem, "ramp. leftmost x") + fill({x1, x2, height}) + "until ramp placed\nwait 50\n";
}

bool said(const SimulatorRun& run, const std::string& part) {
    for (const std::string& text : simulatorSpeech(run)) {
        if (text.find(part) != std::string::npos) return true;
    }
    return false;
}

std::string trackFile(const std::string& name) { return readFile("maps/" + name + ".mpp"); }

TEST(TrackAuthoring, EveryNameTakenSavesPacksLoadsAndRacesAndEveryOtherIsAskedAgain) {
    const std::string atTheLimit(247, 'L');  // NAME.mpp.tmp is 255 bytes
    struct Accepted {
        std::string typed, saved;
    };
    const std::vector<Accepted> accepted = {
        {"Plain Run", "Plain Run"},
        {"Caf\xC3\xA9 Racer \xC3\x86ther", "Caf\xC3\xA9 Racer \xC3\x86ther"},  // inside the code page
        {atTheLimit, atTheLimit},
        {"With  Two Spaces", "With  Two Spaces"},
        {"Big Ramp Story", "Big Ramp Story"},  // keywords, but not first
        {"Test.mpp", "Test"},
    };
    const std::pair<std::string, std::string> refused[] = {
        {atTheLimit + "L", "the name is too long."},
        {"\xD0\xA2\xD1\x80\xD0\xB5\xD0\xBA", "the track file cannot hold the letter \xD0\xA2."},
        {"Story Time", "a name cannot begin with Story, a command of the track file."},
        {"Music Mayhem", "a name cannot begin with Music, a command of the track file."},
        {"ramp", "a name cannot begin with ramp, a command of the track file."},
        {"Lap random(1,9)", "the track file reads random( as a random number."},
        {"Half:Pipe", "the name cannot contain a colon."},
        {"Old.mpp Road", "the name cannot contain .mpp."},
        {"../Up", "the name cannot contain a slash."},
    };
    GameFolder folder;
    folder.copyShippedMaps();
    std::string script = mainMenu;
    for (const auto& [name, reason] : refused) {
        // Refused, and offered again as typed: Return refuses it again.
        script += openCreate + typed(name) +
                  "press Return\nuntil cannot be used\nwait 50\npress Return\nuntil cannot be used\nwait 50\n"
                  "press Escape\n" + mainMenu;
    }
    for (const Accepted& track : accepted) {
        script += createTrack(track.typed) + placeRamp("30", "32", "1") + openItem(saveItem, "Welcome");
    }
    script += "wait 100\npress P\nwait 100\npress Return\nuntil maps were packed\nwait 50\npress Return\nuntil Welcome\n"
              "wait 50\npress Escape\nwait 5000\n";
    const SimulatorRun built = folder.run(script);
    ASSERT_NE(built.lines.size(), 0u);
    EXPECT_NE(built.lines.back().find("\"ev\":\"exit\""), std::string::npos) << built.lines.back();
    const std::vector<std::string> speech = simulatorSpeech(built);
    for (const auto& [name, reason] : refused) {
        const std::string heard = "This name cannot be used: " + reason + " Please enter another one. "
                                  "enter the name of this track., edit, " + name;
        EXPECT_EQ(std::count(speech.begin(), speech.end(), heard), 2) << heard;
    }
    for (const Accepted& track : accepted) {
        const std::string file = trackFile(track.saved);
        EXPECT_EQ(file.substr(0, file.find("\r\n")), track.saved == accepted[1].saved ? "Caf\xE9 Racer \xC6ther"
                                                                                      : track.saved);
    }
    EXPECT_TRUE(said(built, std::to_string(shippedTracks().size() + accepted.size()) + " maps were packed."));

    // The career (still the one prepared here) with every new track opened
    // races each of them.
    for (const Accepted& track : accepted) addTrack(track.saved + ".mpp", 0, 0, 0);
    saveGame();
    std::string races;
    for (size_t i = 1; i <= accepted.size(); ++i) {
        races += "until Single race\nwait 100\npress Return\nuntil Select a track\nwait 100\n" + keys("Down", i) +
                 "press Return\nwait 2000\nhold X 3000\npress C\nwait 100\npress Escape\nuntil Exit?\nwait 50\n"
                 "press Down\nwait 20\npress Return\n";
    }
    const SimulatorRun raced = folder.run(races + "until Single race\n", "");
    std::vector<int> positions;
    const std::regex position("(driving|flying|crashed, recovering) on ([0-9]+), [0-9]+");
    for (const std::string& text : simulatorSpeech(raced)) {
        std::smatch match;
        if (std::regex_match(text, match, position)) positions.push_back(std::stoi(match[2]));
    }
    ASSERT_EQ(positions.size(), accepted.size()) << "each track raced";
    for (int at : positions) EXPECT_GT(at, 0);
    for (const std::string& line : raced.lines) EXPECT_NE(simulatorFields(line)["ev"], "msgbox") << line;
    EXPECT_FALSE(said(raced, "could not validate"));
    EXPECT_FALSE(said(raced, "could not be found"));
}

// The voices of one sound playing (started and not stopped or paused) at
// the moment each text was first spoken.
std::map<std::string, int> playingWhenSaid(const SimulatorRun& run, const std::string& sound,
                                           const std::vector<std::string>& texts) {
    std::map<std::string, int> playing;
    std::map<std::string, bool> live;
    for (const std::string& line : run.lines) {
        auto fields = simulatorFields(line);
        if (fields["ev"] == "voice" && fields["name"] == sound) live[fields["v"]] = fields["what"] != "stop";
        if (fields["ev"] != "speak") continue;
        for (const std::string& text : texts) {
            if (playing.count(text) == 0 && fields["text"].find(text) != std::string::npos) {
                playing[text] = static_cast<int>(std::count_if(live.begin(), live.end(), [](auto& v) { return v.second; }));
            }
        }
    }
    return playing;
}

TEST(TrackAuthoring, TheAttributesFormKeepsWhatWasSetAndPlaysOneMusic) {
    GameFolder folder;
    const std::string reopen = openItem(attributesItem, "set map attributes");
    const std::string script =
        mainMenu + createTrack("Alpha") + openItem(attributesItem, "reward, edit, 1000") + keys("Backspace", 4) +
        fill({"1500", "music2.flac", "Beta"}) + "wait 300\n" +
        // Opened again: the values set; Cancel twice, then OK with nothing changed.
        reopen + "press Escape\nwait 200\n" + reopen + "press Escape\nwait 200\n" + reopen +
        "press Return\nwait 300\npress F3\nwait 300\n" +
        // A music name that cannot play is refused, the music set stays.
        reopen + "press Tab\nwait 20\n" + keys("Backspace", 11) + "type nomusic.flac\nwait 20\npress Return\n"
        "until music improperly set\nwait 50\npress Return\nwait 200\n" + openItem(saveItem, "Welcome") +
        // The next track starts from the default attributes.
        createTrack("Beta") + openItem(saveItem, "Welcome") + "wait 50\npress Escape\n";
    const SimulatorRun run = folder.run(script, "--track-tools --hear");
    EXPECT_TRUE(said(run, "set map attributes. reward, edit, 1500"));
    EXPECT_EQ(trackFile("Alpha"),
              "Alpha\r\nlength 500\r\nreward 1500\r\ntpoint Beta.mpp\r\nmusic music2.flac\r\n");
    EXPECT_EQ(trackFile("Beta"), "Beta\r\nlength 500\r\nreward 1000\r\n");
    // One pair at most, and F3 pauses it.
    int started = 0;
    for (const std::string& line : run.lines) {
        auto fields = simulatorFields(line);
        started += fields["ev"] == "voice" && fields["what"] == "start" && fields["name"] == "music2.flac" ? 1 : 0;
    }
    EXPECT_EQ(started, 1);
    const auto playing = playingWhenSaid(run, "music2.flac", {"music improperly set", "reward, edit, 1500"});
    EXPECT_EQ(playing.at("reward, edit, 1500"), 1) << "the music plays while building";
    EXPECT_EQ(playing.at("music improperly set"), 0) << "F3 paused it";
}

TEST(TrackAuthoring, OkTakesOnlyWhatTheFileKeepsAndSaysWhy) {
    GameFolder folder;
    struct Refusal {
        std::string item, form;
        std::vector<std::string> values;
        std::string reason;  // spoken with the field at fault
        std::string mend;    // keys that mend the field
        std::string placed;
    };
    const Refusal refusals[] = {
        {rampItem, "ramp. leftmost x", {"5", "99999999999", "2"}, "rightmost x must be a whole number. rightmost x, edit, 99999999999",
         keys("Backspace", 10), "ramp placed, 5 to 9, height 2"},
        {rampItem, "ramp. leftmost x", {"2.5", "12", "1"}, "leftmost x must be a whole number. leftmost x, edit, 2.5",
         keys("Backspace", 2), "ramp placed, 2 to 12, height 1"},
        {rampItem, "ramp. leftmost x", {"20", "22abc", "1"}, "rightmost x must be a whole number. rightmost x, edit, 22abc",
         keys("Backspace", 3), "ramp placed, 20 to 22, height 1"},
        {rampItem, "ramp. leftmost x", {"-10", "-5", "1"}, "leftmost x must be from 0 to 300. leftmost x, edit, -10",
         keys("Backspace", 3) + typed("40") + "press Tab\nwait 20\n" + keys("Backspace", 2) + typed("45"),
         "ramp placed, 40 to 45, height 1"},
        {rampItem, "ramp. leftmost x", {"60", "55", "1"}, "rightmost x cannot be before leftmost x. rightmost x, edit, 55",
         keys("Backspace", 2) + typed("65"), "ramp placed, 60 to 65, height 1"},
        {"press B\nwait 50\npress B\n", "Barrier. leftmost x", {"70", "71", "0", "5", ""},
         "barrier strength must be at least 1. barrier strength, edit, blank", typed("50"),
         "barrier placed, 70 to 71, height 0 to 5, strength 50"},
        {"press T\n", "terrain. leftmost x", {"0", "300", "0", "0", "hard mud"},
         "Surface cannot contain a space. Surface, edit, hard mud", keys("Backspace", 4),
         "terrain placed, 0 to 300, height 0 to 0, hard"},
        {"press C\n", "cooling strip. leftmost x", {"80", "82", "500"}, "y must be from 0 to 200. y, edit, 500",
         keys("Backspace", 1), "cooling strip placed, 80 to 82, height 50"},
    };
    std::string script = mainMenu + createTrack("Checks", "300");
    for (const Refusal& r : refusals) {
        script += openItem(r.item, r.form) + fill(r.values) + "until " + r.reason + "\nwait 50\n" + r.mend +
                  "press Return\nuntil placed\nwait 50\n";
    }
    const SimulatorRun run = folder.run(script + openItem(saveItem, "Welcome"));
    for (const Refusal& r : refusals) {
        EXPECT_TRUE(said(run, r.reason)) << r.reason;
        EXPECT_TRUE(said(run, r.placed)) << r.placed;
    }
    EXPECT_EQ(trackFile("Checks"), "Checks\r\nlength 300\r\nterrain 0 300 0 0 hard\r\nreward 1000\r\n"
                                   "barrier 70 71 0 5 50\r\nramp 5 9 2\r\nramp 2 12 1\r\nramp 20 22 1\r\n"
                                   "ramp 40 45 1\r\nramp 60 65 1\r\ncpad 80 82 50\r\n");
}

TEST(TrackAuthoring, EveryPlacingIsSaidAndThePickerNamesEachSound) {
    GameFolder folder;
    std::vector<std::string> sounds;
    PackReader pack;
    ASSERT_TRUE(openPack("sounds.dat", pack));
    for (PackEntry entry; nextEntry(pack, entry) && sounds.size() < 3;) sounds.push_back(entry.name);
    closePack(pack);
    const SimulatorRun run = folder.run(
        mainMenu + createTrack("Heard") + placeRamp("100", "102", "2") +
        openItem("press A\n", "ambience. leftmost x") + keys("Tab", 6) + "press Return\nuntil Select a sound\n"
        "wait 100\npress Down\nwait 100\npress Down\nwait 100\npress Escape\nwait 100\npress Escape\nwait 100\n");
    EXPECT_TRUE(said(run, "ramp placed, 100 to 102, height 2"));
    for (size_t i = 0; i < sounds.size(); ++i) EXPECT_TRUE(said(run, sounds[i])) << sounds[i];
}

TEST(TrackAuthoring, NothingIsOverwrittenWithoutAQuestion) {
    GameFolder folder;
    folder.copyShippedMaps();
    const std::string shipped = trackFile("Copperhead Training Fields");
    const SimulatorRun saved = folder.run(
        mainMenu + createTrack("Copperhead Training Fields") + placeRamp("30", "32", "1") + openItem(saveItem, "Replace it?") +
        // No (the first answer), and another name.
        "press Return\nuntil name?\nwait 50\n" + typed(" Two") + "press Return\nuntil Welcome\n" +
        // The same name again, and yes.
        createTrack("Copperhead Training Fields Two", "400") + openItem(saveItem, "Replace it?") +
        "press Down\nwait 20\npress Return\nuntil Welcome\nwait 50\npress Escape\n");
    EXPECT_TRUE(said(saved, "A track file named Copperhead Training Fields.mpp is already in the maps folder. "
                            "Replace it?"));
    EXPECT_EQ(trackFile("Copperhead Training Fields"), shipped);
    EXPECT_EQ(trackFile("Copperhead Training Fields Two"),
              "Copperhead Training Fields Two\r\nlength 400\r\nreward 1000\r\n");

    // Packing a folder without the career's first track: asked, no packs nothing.
    std::filesystem::remove("maps/Copperhead Training Fields.mpp");
    const std::string before = readFile("map.dat");
    const std::string pack = "until Welcome\nwait 100\npress P\nwait 100\npress Return\nuntil Pack without it?\nwait 50\n";
    const SimulatorRun refused = folder.run(pack + "press Return\nuntil Welcome\nwait 50\npress Escape\n");
    EXPECT_TRUE(said(refused, "The maps folder has no Copperhead Training Fields.mpp, the track a new career starts "
                              "on. Pack without it?"));
    EXPECT_EQ(readFile("map.dat"), before);
    EXPECT_FALSE(std::filesystem::exists("map.dat.previous"));
    const SimulatorRun packed =
        folder.run(pack + "press Down\nwait 20\npress Return\nuntil maps were packed\nwait 50\npress Return\n"
                          "until Welcome\nwait 50\npress Escape\n");
    EXPECT_TRUE(said(packed, std::to_string(shippedTracks().size()) + " maps were packed."));
    EXPECT_EQ(readFile("map.dat.previous"), before);
    EXPECT_NE(readFile("map.dat"), before);
}

TEST(TrackAuthoring, APlayerWithoutABikeBuildsOnALentOne) {
    GameFolder folder(false);
    const SimulatorRun run =
        folder.run(mainMenu + createTrack("Lent") + "hold X 3000\npress C\nwait 100\n");
    EXPECT_TRUE(said(run, "name?. enter the name of this track., edit, blank")) << "the name is asked in a form";
    EXPECT_TRUE(said(run, "You have no bike selected: you build on a lent "));
    const std::regex moving("driving on ([1-9][0-9]*), 0");
    bool moved = false;
    for (const std::string& text : simulatorSpeech(run)) moved = moved || std::regex_match(text, moving);
    EXPECT_TRUE(moved) << "the lent bike rides";
    for (const std::string& line : run.lines) EXPECT_NE(simulatorFields(line)["ev"], "input") << line;
}

}  // namespace
}  // namespace tarvex::test

// The shipped game played by ear: the autopilot, which knows the game only
// through the simulator's transcript, rides the whole tour, and every
// catalogue bike on every shipped track that lets it in.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "economy/bike.h"
#include "persistence/save_file.h"
#include "shipped_files.h"
#include "sound_leaks.h"
#include "state/globals.h"
#include "support/test_support.h"
#include "tracks/track_list.h"

namespace tarvex::test {
namespace {

struct AutopilotRun {
    std::string report;
    int status = -1;
};

// A game folder with the shipped packs linked in (they are large, and only read).
void linkPacks(const std::filesystem::path& folder) {
    for (const char* pack : {"sounds.dat", "map.dat"}) {
        std::filesystem::create_symlink(std::filesystem::path(shippedPackDir()) / pack, folder / pack);
    }
}

AutopilotRun autopilot(const std::filesystem::path& folder, const std::string& arguments) {
    const std::string command = std::string(TARVEX_BINARY_DIR "/tarvex-autopilot --dir '") + folder.string() + "' " +
                                arguments + " 2>&1";
    AutopilotRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.report.append(buffer, got);
    run.status = pclose(pipe);
    return run;
}

int reportNumber(const std::string& report, const std::string& pattern) {
    std::smatch found;
    return std::regex_search(report, found, std::regex(pattern)) ? std::stoi(found[1]) : -1;
}

// The most crashes of one race within 30 squares, over every track of a report.
int worstCrashCluster(const std::string& report) {
    int worst = 0;
    const std::regex cluster("at most ([0-9]+) within 30 squares");
    for (auto it = std::sregex_iterator(report.begin(), report.end(), cluster); it != std::sregex_iterator(); ++it) {
        worst = std::max(worst, std::stoi((*it)[1]));
    }
    return worst;
}

// The tour on the game folder's seed, the simulator writing what a listener
// hears to a transcript beside it, whatever the autopilot listens through:
// no sound may outlive its owner anywhere on the way.
TEST(Autopilot, FinishesTheTourFromANewCareer) {
    TempWorkDir dir;
    const std::filesystem::path game = dir.path() / "game", transcript = dir.path() / "transcript";
    std::filesystem::create_directory(game);
    linkPacks(game);
    const std::filesystem::path sim = dir.path() / "sim.sh";
    writeFile(sim, "#!/bin/sh\nexec '" TARVEX_BINARY_DIR "/tarvex-sim' --transcript '" + transcript.string() +
                       "' \"$@\"\n");
    std::filesystem::permissions(sim, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    const AutopilotRun run = autopilot(game, "--seed 1 --sim '" + sim.string() + "'");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.report;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.report;
    EXPECT_NE(run.report.find("career: tour finished yes"), std::string::npos) << run.report;
    EXPECT_NE(run.report.find("track Crownfire Circuit: "), std::string::npos) << run.report;
    // Bastion Run's walls only fall to a weapon, which no testerface can carry:
    // the rider bought a second bike, one with a weapon slot.
    EXPECT_NE(run.report.find("track Bastion Run: attempts"), std::string::npos) << run.report;
    EXPECT_EQ(run.report.find(", bike the testerface"), std::string::npos) << run.report;
    EXPECT_LT(worstCrashCluster(run.report), 5) << run.report;

    SoundLeakCheck leaks;
    std::set<std::string> played;
    std::ifstream heard(transcript);
    for (std::string line; std::getline(heard, line);) {
        leaks.take(line);
        const size_t name = line.find("\"name\":\"");
        if (line.find("\"ev\":\"voice\",\"what\":\"start\"") == std::string::npos || name == std::string::npos) continue;
        played.insert(line.substr(name + 8, line.find('"', name + 8) - name - 8));
    }
    EXPECT_EQ(leaks.leaks(), std::vector<std::string>{});
    EXPECT_GE(leaks.races(), 18) << "the leak check saw the tour's races";

    // What the tour brings a player: the sounds the learn-the-sounds screen
    // teaches and the engineer's calls, each played at least once, and a
    // power trip. (bench/sound_census.sh counts what the ear heard over
    // several careers.) The engineer's call for a crooked fall onto a ramp
    // needs a rider who leans too far, and the remark after a crash is left
    // to chance.
    for (const char* sound : {"ramploop.flac", "rampdown.flac", "rampdone.flac", "tiltalarm.flac", "wind.flac", "rfail.flac",
                              "eng-rampwarn.flac", "eng-rampwarns.flac",
                              "sky_destroyerw.flac", "sky_destroyer.flac", "oindicate.flac", "vent.flac",
                              "stoplt1.flac", "stoplt2.flac", "stoplt3.flac", "eng-sd1.flac", "eng-sd2.flac",
                              "eng-sd3.flac", "eng-st2.flac", "eng-st3.flac", "eng-wall.flac",
                              "powertrip start.flac", "rampdone_final.flac"}) {
        EXPECT_TRUE(played.count(sound)) << sound << " never played on the tour";
    }
    for (const char* stem : {"jump", "land"}) {
        EXPECT_TRUE(played.count(stem + std::string("1.flac")) || played.count(stem + std::string("2.flac"))) << stem;
    }
}

// Whether a track's requirement lines let a stock catalogue bike race.
bool admits(const TrackFile& track, const Bike& bike) {
    auto required = [&](const char* keyword) {
        const std::string value = trackValue(track, keyword);
        const size_t space = value.find(' ');
        return space == std::string::npos ? 0 : std::stoi(value.substr(space + 1));
    };
    if (required("speedreq") > 0 && required("speedreq") > bike.maxspeed) return false;
    if (required("acreq") > 0 && bike.accelTime > required("acreq")) return false;
    return !(required("strikereq") == 1 && bike.strikeout == 0);
}

struct Pair {
    size_t bike;
    std::string track;
};
void PrintTo(const Pair& pair, std::ostream* out) { *out << "bike " << pair.bike + 1 << " on " << pair.track; }

std::vector<Pair> everyPair() {
    std::vector<Pair> pairs;
    for (size_t bike = 0; bike < 4; ++bike) {
        for (const TrackFile& track : shippedTracks()) pairs.push_back({bike, track.name});
    }
    return pairs;
}

class AutopilotPair : public ::testing::TestWithParam<Pair> {};

// A career that owns every catalogue bike, stock, on every shipped track.
void prepareEveryTrackSave() {
    resetPlatform();
    trackList.clear();
    garage.clear();
    bikeCatalogue.clear();
    fillBikeCatalogue();
    for (const TrackFile& track : shippedTracks()) addTrack(track.name + ".mpp", 0, 0, 0);
    for (const Bike& bike : bikeCatalogue) garage.push_back(bike);
    currentBike = garage.front();
    career.money = 0;
    saveGame();
}

TEST_P(AutopilotPair, FinishesWithinFiveAttemptsWithoutACrashLoop) {
    TempWorkDir dir;
    prepareEveryTrackSave();
    linkPacks(dir.path());
    const Bike bike = bikeCatalogue.at(GetParam().bike);
    TrackFile track;
    for (const TrackFile& shipped : shippedTracks()) {
        if (shipped.name == GetParam().track) track = shipped;
    }
    const AutopilotRun run = autopilot(dir.path(), "--seed 3 --attempts 5 --bike '" + bike.name + "' --track '" + track.name + "'");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.report;
    if (!admits(track, bike)) {
        EXPECT_NE(run.report.find("stopped: refused"), std::string::npos) << run.report;
        return;
    }
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.report;
    EXPECT_NE(run.report.find("track finished yes"), std::string::npos) << run.report;
    EXPECT_LE(reportNumber(run.report, "attempts ([0-9]+)"), 5) << run.report;
    EXPECT_LT(worstCrashCluster(run.report), 5) << run.report;
}

INSTANTIATE_TEST_SUITE_P(EveryBikeOnEveryTrack, AutopilotPair, ::testing::ValuesIn(everyPair()),
                         [](const ::testing::TestParamInfo<Pair>& info) {
                             std::string name = "bike" + std::to_string(info.param.bike + 1) + "_";
                             for (char c : info.param.track) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
}  // namespace tarvex::test

// The shipped tracks as files: names, line ends, the tour chain, the lines
// every track needs, and a story only as the last block.
#include <gtest/gtest.h>

#include <set>

#include "shipped_files.h"

namespace tarvex::test {
namespace {

TEST(ShippedTracks, EachFileStartsWithItsNameAndUsesCrLfLineEnds) {
    const auto tracks = shippedTracks();
    ASSERT_GE(tracks.size(), 6u);
    for (const TrackFile& track : tracks) {
        EXPECT_EQ(track.lines.front(), track.name);
        for (size_t i = 0; i < track.bytes.size(); ++i) {
            if (track.bytes[i] == '\n') {
                EXPECT_TRUE(i > 0 && track.bytes[i - 1] == '\r') << track.name << ": lone LF at " << i;
            }
            if (track.bytes[i] == '\r') {
                EXPECT_TRUE(i + 1 < track.bytes.size() && track.bytes[i + 1] == '\n') << track.name;
            }
            EXPECT_TRUE(track.bytes[i] > 0 && track.bytes[i] < 127) << track.name << ": not plain ASCII at " << i;
        }
        for (const char* keyword : {"length", "reward", "music"})
            EXPECT_FALSE(trackValue(track, keyword).empty()) << track.name << " has no " << keyword << " line";
    }
}

TEST(ShippedTracks, ATourRunsFromTheTrainingFieldsThroughEveryTrackAndEnds) {
    const auto tracks = shippedTracks();
    std::map<std::string, const TrackFile*> byName;
    for (const TrackFile& t : tracks) byName[t.name] = &t;
    std::vector<std::string> tour;
    std::string next = "Copperhead Training Fields";
    while (!next.empty()) {
        ASSERT_TRUE(byName.count(next)) << "the tour leads to a missing track: " << next;
        ASSERT_LT(tour.size(), tracks.size()) << "the tour runs in a circle";
        tour.push_back(next);
        std::string point = trackValue(*byName[next], "tpoint");
        if (!point.empty()) {
            ASSERT_EQ(point.substr(point.size() - 4), ".mpp") << next;
        }
        next = point.empty() ? "" : point.substr(0, point.size() - 4);
    }
    EXPECT_EQ(tour.size(), tracks.size()) << "a shipped track is not on the tour";
    // Lengths grow along the tour; only later tracks ask anything of the bike.
    for (size_t i = 1; i < tour.size(); ++i)
        EXPECT_GT(std::stoi(trackValue(*byName[tour[i]], "length")), std::stoi(trackValue(*byName[tour[i - 1]], "length")));
    for (const char* req : {"speedreq", "acreq", "strikereq"})
        EXPECT_TRUE(trackValue(*byName[tour[0]], req).empty()) << "the first track has a " << req << " line";
}

TEST(ShippedTracks, AStoryIsAlwaysTheLastBlockOfItsFile) {
    int stories = 0;
    for (const TrackFile& track : shippedTracks())
        for (size_t i = 0; i < track.lines.size(); ++i) {
            if (track.lines[i].rfind("story ", 0) != 0) continue;
            ++stories;
            size_t end = i + 1;
            while (end < track.lines.size() && track.lines[end] != "endstory" && !track.lines[end].empty()) ++end;
            EXPECT_GE(end - i - 1, 2u) << track.name << ": a story of fewer than two pages";
            for (size_t after = end + 1; after < track.lines.size(); ++after)
                EXPECT_TRUE(track.lines[after].empty()) << track.name << ": \"" << track.lines[after] << "\" would never be read";
        }
    EXPECT_GE(stories, 1);
}

// A track that turns bikes away tells the player, in its story, what it asks:
// the top speed and acceleration time it requires, and the kit.
TEST(ShippedTracks, ATrackThatTurnsBikesAwaySaysInItsStoryWhatItAsks) {
    for (const TrackFile& track : shippedTracks()) {
        std::string story;
        bool inStory = false;
        for (const std::string& line : track.lines) {
            if (inStory) story += line + " ";
            inStory = inStory || line.rfind("story ", 0) == 0;
        }
        const auto required = [&](const char* keyword) {
            const std::string value = trackValue(track, keyword);
            return value.empty() ? 0 : std::stoi(value.substr(value.find(' ') + 1));
        };
        for (const char* keyword : {"speedreq", "acreq"})
            if (required(keyword) > 0) {
                EXPECT_NE(story.find(" " + std::to_string(required(keyword)) + " "), std::string::npos)
                    << track.name << " does not tell its " << keyword << " " << required(keyword);
            }
        if (required("strikereq") == 1) {
            EXPECT_NE(story.find("Strikeout Nitro Kit"), std::string::npos) << track.name;
        }
    }
}

// Requirement lines must be within reach of the catalogue: top speed up to the
// highest cap (225), acceleration time down to the lowest minimum (60), a kit.
TEST(ShippedTracks, RequirementsCanBeMetByTheCatalogue) {
    for (const TrackFile& track : shippedTracks()) {
        std::string speed = trackValue(track, "speedreq"), accel = trackValue(track, "acreq");
        if (!speed.empty()) {
            EXPECT_LE(std::stoi(speed.substr(speed.find(' ') + 1)), 225) << track.name;
        }
        if (!accel.empty()) {
            EXPECT_GE(std::stoi(accel.substr(accel.find(' ') + 1)), 60) << track.name;
        }
    }
}

}  // namespace
}  // namespace tarvex::test

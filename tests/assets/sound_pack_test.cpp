// The default sound pack as built for the suite: complete, decodable, within
// headroom, loops without clicks, music layers in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "shipped_files.h"

namespace tarvex::test {
namespace {

// The pack and the decoded sounds live in function-local statics, so the pack is read once and
// each sound is decoded at most once for all tests in the program.
struct SoundPackTest : ::testing::Test {
    static std::map<std::string, std::vector<uint8_t>>& pack() {
        static auto files = readSoundPack(shippedPackDir() + "/sounds.dat");
        return files;
    }
    static const Pcm& decoded(const std::string& name) {
        static std::map<std::string, Pcm> cache;
        auto it = cache.find(name);
        // pack()[name] would add an empty entry for a name not in the pack, so callers pass names
        // taken from the pack or checked with count.
        if (it == cache.end()) it = cache.emplace(name, decodeFlac(pack()[name])).first;
        return it->second;
    }
};

// Names beginning with "music" cover track music and its -b layers; these and the three menu and
// shop pieces must be stereo, and every other sound mono.
bool isMusic(const std::string& name) {
    return name.rfind("music", 0) == 0 || name == "menumusic.flac" || name == "track_selection.flac" || name == "shop.flac";
}

TEST_F(SoundPackTest, HoldsEverySoundTheCatalogueNames) {
    const auto expected = catalogueSounds();
    // The size guard turns an unreadable catalogue into a failure instead of a loop over nothing.
    ASSERT_GT(expected.size(), 250u) << "the catalogue document could not be read";
    ASSERT_FALSE(pack().empty()) << "no sound pack at " << shippedPackDir();
    for (const ExpectedSound& sound : expected) EXPECT_TRUE(pack().count(sound.name)) << sound.name << " is missing";
}

TEST_F(SoundPackTest, EveryEntryIsSixteenBitFlacWithinHeadroom) {
    ASSERT_FALSE(pack().empty());
    // 32768 times 10^(-1/20), about 0.8913, truncates to 29204.
    const int32_t ceiling = int32_t(32768 * std::pow(10.0, -1.0 / 20.0));  // -1 dBFS
    for (const auto& [name, bytes] : pack()) {
        const Pcm& pcm = decoded(name);
        ASSERT_TRUE(pcm.ok) << name << " does not decode";
        EXPECT_TRUE(pcm.rate == 44100 || pcm.rate == 48000) << name;
        EXPECT_EQ(pcm.bits, 16u) << name;
        EXPECT_EQ(pcm.channels, isMusic(name) ? 2u : 1u) << name;
        int32_t peak = 0;
        for (const auto& channel : pcm.samples)
            for (int32_t s : channel) peak = std::max(peak, std::abs(s));
        EXPECT_LE(peak, ceiling) << name << " peaks above -1 dBFS";
        EXPECT_GT(peak, 1000) << name << " is silent";
    }
}

// The jump from the last sample to the first must look like any other step of
// the file: a seam shows as a jump far beyond the file's own largest steps.
TEST_F(SoundPackTest, LoopsJoinWithoutAClick) {
    int loops = 0;
    for (const ExpectedSound& sound : catalogueSounds()) {
        if (!sound.loop || !pack().count(sound.name)) continue;
        ++loops;
        const Pcm& pcm = decoded(sound.name);
        ASSERT_TRUE(pcm.ok) << sound.name;
        for (const auto& channel : pcm.samples) {
            std::vector<int32_t> steps;
            for (size_t i = 1; i < channel.size(); ++i) steps.push_back(std::abs(channel[i] - channel[i - 1]));
            // The 99.9th-percentile step leaves out the largest 0.1%: with 99999 steps the index
            // is 99899, and nth_element puts that order statistic there.
            auto at = steps.begin() + long(steps.size() * 999 / 1000);
            std::nth_element(steps.begin(), at, steps.end());
            const int32_t typical = *at;
            const int32_t join = std::abs(channel.front() - channel.back());
            // The added 16 keeps very quiet loops, whose typical step is tiny, from failing on
            // small jumps; a typical step of 500 allows a join of up to 1016.
            EXPECT_LE(join, 2 * typical + 16) << sound.name << ": the end does not flow into the start";
        }
    }
    EXPECT_GE(loops, 64);
}

TEST_F(SoundPackTest, MusicLastsHalfAMinuteAndItsAirLayerKeepsStep) {
    for (const auto& [name, bytes] : pack()) {
        if (!isMusic(name) || name.find("-b.flac") != std::string::npos) continue;
        const Pcm& main = decoded(name);
        ASSERT_TRUE(main.ok) << name;
        // rate times 30 samples per channel is 30 s: 1,323,000 at 44100 Hz.
        EXPECT_GE(main.samples[0].size(), size_t(main.rate) * 30) << name << " is shorter than 30 s";
        if (name.rfind("music", 0) != 0) continue;  // only track music has an air layer
        // Dropping ".flac" and adding "-b.flac" turns music3.flac into music3-b.flac.
        const std::string layer = name.substr(0, name.size() - 5) + "-b.flac";
        ASSERT_TRUE(pack().count(layer)) << layer;
        EXPECT_EQ(decoded(layer).samples[0].size(), main.samples[0].size()) << layer << " is out of step";
    }
}

// Numbered variants (mg1f1..54, flop1..12, brk-mud1..6, ...) must not be copies of each other.
TEST_F(SoundPackTest, VariantsOfAGroupAreDistinct) {
    std::map<std::string, std::set<size_t>> groups;
    for (const auto& [name, bytes] : pack()) {
        std::string stem = name.substr(0, name.size() - 5);
        size_t cut = stem.find_last_not_of("0123456789");
        // The stem loses ".flac" and then its trailing digits: flop12.flac falls in group "flop".
        // A stem with no trailing digits is skipped.
        if (cut + 1 == stem.size()) continue;
        const Pcm& pcm = decoded(name);
        // The first channel's samples are hashed as raw bytes; insert fails on a hash already in
        // the group.
        std::string raw(reinterpret_cast<const char*>(pcm.samples[0].data()), pcm.samples[0].size() * sizeof(int32_t));
        EXPECT_TRUE(groups[stem.substr(0, cut + 1)].insert(std::hash<std::string>{}(raw)).second)
            << name << " sounds exactly like another of its group";
    }
}

TEST_F(SoundPackTest, EverySoundATrackNamesIsPacked) {
    for (const TrackFile& track : shippedTracks())
        for (const std::string& line : track.lines) {
            std::vector<std::string> names;
            if (line.rfind("music ", 0) == 0) {
                std::string music = line.substr(6);
                // A music line names the main file, and its -b layer is expected beside it; an amb
                // line names its sound as its last word.
                names = {music, music.substr(0, music.size() - 5) + "-b.flac"};
            }
            if (line.rfind("amb ", 0) == 0) names = {line.substr(line.rfind(' ') + 1)};
            for (const std::string& name : names) EXPECT_TRUE(pack().count(name)) << track.name << " names " << name;
        }
}

}  // namespace
}  // namespace tarvex::test

// The learn-the-sounds screen against the sound catalogue: every sound a
// race can play is explained on one of its two lists, and the catalogue says
// which list explains each.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/sound_lessons.h"
#include "shipped_files.h"

namespace tarvex::test {
namespace {

// The sound a lesson stands for in the catalogue: its id, or its first variant.
std::set<std::string> representatives(std::span<const LearnedSound> lessons) {
    std::set<std::string> names;
    for (const LearnedSound& sound : lessons) {
        names.insert(sound.variantStem[0] == '\0' ? std::string(sound.id) : sound.variantStem + std::string("1.flac"));
    }
    return names;
}

// The names the catalogue lists after a bullet's lead, up to its full stop.
std::set<std::string> catalogueList(const std::string& lead) {
    std::ifstream in(TARVEX_SOURCE_DIR "/tools/assets/sounds.md");
    std::stringstream doc;
    doc << in.rdbuf();
    const std::string text = doc.str();
    const size_t at = text.find(lead);
    if (at == std::string::npos) return {};
    const std::string list = text.substr(at + lead.size(), text.find(".\n", at) - at - lead.size());
    std::set<std::string> names;
    for (size_t from = 0; from <= list.size();) {
        const size_t comma = std::min(list.find(", ", from), list.size());
        names.insert(list.substr(from, comma - from));
        from = comma + 2;
    }
    return names;
}

TEST(LearnSoundsCatalogue, EveryRaceSoundIsExplainedOnTheListTheCatalogueNames) {
    const std::set<std::string> first = representatives(firstSoundList());
    const std::set<std::string> more = representatives(moreSoundList());
    EXPECT_EQ(catalogueList("- First list: "), first);
    EXPECT_EQ(catalogueList("- More sounds: "), more);

    // Each row of a race table (everything but the interface and the names
    // only menus use) holds a sound one of the lists plays.
    std::map<std::string, bool> rows;
    for (const ExpectedSound& sound : catalogueSounds()) {
        if (sound.section.find("Interface") != std::string::npos || sound.section.find("menus only") != std::string::npos) {
            continue;
        }
        rows[sound.row] = rows[sound.row] || first.count(sound.name) > 0 || more.count(sound.name) > 0;
    }
    ASSERT_GT(rows.size(), 40u) << "the catalogue could not be read";
    for (const auto& [row, explained] : rows) EXPECT_TRUE(explained) << row << " is explained on neither list";

    // And every sound a lesson plays is in the catalogue, so the pack holds it.
    std::set<std::string> catalogued;
    for (const ExpectedSound& sound : catalogueSounds()) catalogued.insert(sound.name);
    for (const auto& list : {firstSoundList(), moreSoundList()}) {
        for (const LearnedSound& lesson : list) {
            if (lesson.variantStem[0] == '\0') {
                EXPECT_TRUE(catalogued.count(lesson.id)) << lesson.id;
                continue;
            }
            for (int32_t n = 1; n <= lesson.variants; ++n) {
                const std::string name = lesson.variantStem + std::to_string(n) + ".flac";
                EXPECT_TRUE(catalogued.count(name)) << name;
            }
        }
    }
}

}  // namespace
}  // namespace tarvex::test

/*
 * Tests the terrain region table: a region added later wins where regions overlap, "air" leaves
 * its squares with no surface, an all-zero region is reused by the next add, and clearing leaves
 * one empty record.
 */
#include <gtest/gtest.h>

#include "tracks/terrain.h"

namespace tarvex {
namespace {

// Each test starts from a cleared table.
class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override { clearTerrain(); }
};

// Both ends of a region count: mud reaches 500 and the air gap covers 100 through 120; y 1 is
// above a region of height 0.
TEST_F(TerrainTest, AirCutsAGapIntoALargerRegion) {
    addTerrain(0, 500, 0, 0, "mud");
    addTerrain(100, 120, 0, 0, "air");
    const struct {
        int32_t x, y;
        const char* surface;
    } cases[] = {{0, 0, "mud"}, {99, 0, "mud"}, {100, 0, ""}, {110, 0, ""}, {120, 0, ""},
                 {121, 0, "mud"}, {500, 0, "mud"}, {501, 0, ""}, {50, 1, ""}};
    for (const auto& c : cases) EXPECT_EQ(surfaceAt(c.x, c.y), c.surface) << c.x << "," << c.y;
}

TEST_F(TerrainTest, TheLaterOfOverlappingRegionsWins) {
    addTerrain(0, 100, 0, 10, "grass");
    addTerrain(50, 150, 0, 10, "Gravel");
    EXPECT_EQ(surfaceAt(49, 5), "grass");
    EXPECT_EQ(surfaceAt(50, 5), "Gravel");
    EXPECT_EQ(surfaceAt(100, 10), "Gravel");
    EXPECT_EQ(surfaceAt(100, 11), "");  // a flying bike is over no surface
}

// The all-zero record answers at (0, 0) but is treated as free, so "sand" replaces it and the
// table grows only for "tar".
TEST_F(TerrainTest, AnAllZeroRegionStaysFreeAndIsOverwritten) {
    addTerrain(0, 0, 0, 0, "ice");
    EXPECT_EQ(surfaceAt(0, 0), "ice");
    EXPECT_EQ(terrainRegions.size(), 1u);
    addTerrain(10, 20, 0, 0, "sand");
    EXPECT_EQ(surfaceAt(0, 0), "");
    EXPECT_EQ(surfaceAt(15, 0), "sand");
    addTerrain(30, 40, 0, 0, "tar");  // no free record left: the table grows
    EXPECT_EQ(terrainRegions.size(), 2u);
    EXPECT_EQ(surfaceAt(15, 0), "sand");
    EXPECT_EQ(surfaceAt(35, 0), "tar");
}

TEST_F(TerrainTest, ClearingLeavesOneEmptyRecord) {
    addTerrain(0, 100, 0, 0, "mud");
    addTerrain(0, 200, 0, 0, "dirt");
    clearTerrain();
    EXPECT_EQ(terrainRegions.size(), 1u);
    EXPECT_EQ(surfaceAt(0, 0), "");
    EXPECT_EQ(surfaceAt(50, 0), "");
}

}  // namespace
}  // namespace tarvex

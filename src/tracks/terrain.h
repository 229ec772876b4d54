#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

// A named rectangle of the grid that the wheels run on. A region named "air"
// reports no surface, so it cuts a gap into a larger region.
struct TerrainRegion {
    int32_t x1 = 0;
    int32_t x2 = 0;
    int32_t y1 = 0;
    int32_t y2 = 0;
    std::string surface;
};

extern std::vector<TerrainRegion> terrainRegions;

void addTerrain(int32_t x1, int32_t x2, int32_t y1, int32_t y2, const std::string& surface);
std::string surfaceAt(int32_t x, int32_t y);
void clearTerrain();

}  // namespace tarvex

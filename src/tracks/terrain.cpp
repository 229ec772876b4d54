/*
 * Keeps a growable table of named terrain rectangles and answers which surface lies under a
 * square. Adding reuses the first all-zero slot before growing the vector, lookups scan from the
 * highest index down, and clearing leaves one empty slot.
 */
#include "tracks/terrain.h"

namespace tarvex {

std::vector<TerrainRegion> terrainRegions(1);

namespace {
// A region stored with all four bounds 0 counts as free, so the next add overwrites it.
bool isFree(const TerrainRegion& region) {
    return region.x1 == 0 && region.x2 == 0 && region.y1 == 0 && region.y2 == 0;
}
}  // namespace

void addTerrain(int32_t x1, int32_t x2, int32_t y1, int32_t y2, const std::string& surface) {
    TerrainRegion* slot = nullptr;
    for (auto& region : terrainRegions) {
        if (isFree(region)) {
            slot = &region;
            break;
        }
    }
    if (slot == nullptr) slot = &terrainRegions.emplace_back();
    *slot = TerrainRegion{x1, x2, y1, y2, surface};
}

std::string surfaceAt(int32_t x, int32_t y) {
    // The region stored last wins where regions overlap.
    for (size_t i = terrainRegions.size(); i-- > 0;) {
        const TerrainRegion& region = terrainRegions[i];
        if (region.x1 <= x && x <= region.x2 && region.y1 <= y && y <= region.y2) {
            return region.surface == "air" ? std::string() : region.surface;
        }
    }
    return "";
}

// Lookups after this find nothing until regions are added again.
void clearTerrain() { terrainRegions.assign(1, TerrainRegion{}); }

}  // namespace tarvex

#pragma once
// Every sound of the default pack, by name, with the recipe that makes it.
#include <functional>
#include <string>
#include <vector>

#include "loudness_targets.h"
#include "synth.h"

namespace tarvex::assets {

struct Recipe {
    std::string name;
    std::function<Sound(Rng&)> make;
};
using Catalogue = std::vector<Recipe>;

Catalogue fullCatalogue();

void addInterfaceSounds(Catalogue& out);
void addBikeSounds(Catalogue& out);
void addRaceSounds(Catalogue& out);
void addEngineerCalls(Catalogue& out);
void addMusic(Catalogue& out);

// Finishing touches shared by the recipes.
Sound oneShot(Wave w, double peakDb = -1.5);
Sound loopOf(Wave w, double peakDb = -1.5);
// The same, scaled to an integrated loudness (LUFS) instead of a peak, so the
// sounds of one family sit at one level; the peak never goes above -1.5 dBFS.
Sound loudShot(Wave w, double lufs);
Sound loudLoop(Wave w, double lufs);
Sound stereoLoop(Wave l, Wave r, double peakDb = -1.5);
Sound loudStereoLoop(Wave l, Wave r, double lufs);

// Box kinds from the smallest to the largest, and the shipped terrains.
extern const std::vector<std::string> kBoxKinds;
extern const std::vector<std::string> kTerrains;

// A note sequence played with a bright, bell-like voice (chimes and jingles):
// MIDI notes, each starting `step` seconds after the previous.
Wave chime(const std::vector<int>& notes, double step, double ring, float brightness = 0.8f);

// A steady engine note whose fundamental is hz (rounded to whole cycles in the
// loop); the shape decides how it sounds.
struct EngineShape {
    double pulseDecay = 6.0;   // how fast each firing dies (per cycle)
    double resonance = 6.5;    // body resonance, in multiples of the fundamental
    float fundamental = 0.6f;  // weight of the plain fundamental
    float drive = 1.5f;        // saturation
    float noise = 0.15f;       // combustion roar
    double cutoff = 4500;      // output lowpass
    bool uneven = false;       // every other firing weaker (a twin's lope)
};
Wave engineLoop(double seconds, double hz, const EngineShape& shape, Rng& rng);

}  // namespace tarvex::assets

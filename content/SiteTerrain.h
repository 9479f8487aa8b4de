// The gameplay terrain, generated from the level data: gentle hills, flat ground around every
// level's site, and paint layers (layer 0 grass, layer 1 dug earth, layer 2 gravel, ...).
#pragma once

#include <vector>

#include "content/SiteData.h"

struct SiteTerrainMaps {
    int resolution = 0;
    std::vector<float> heights;  // [row along Z][column along X], fractions of the height range
    int alphaWidth = 0, alphaHeight = 0, layers = 0;
    std::vector<float> alphas;  // [row][column][layer]
};

// The height fraction of flat site ground: the terrain's corner sits below y = 0 by this much.
float flatGroundFraction(const TerrainSpec& spec);
SiteTerrainMaps generateSiteTerrain(const SiteData& data);

// Stamps the excavator digs with (even sizes, so a stamp centred on a cell stays symmetric):
// a crater of height offsets (negative fractions) and a paint mask of dug earth.
std::vector<float> makeCraterStamp(int size, float depthFraction);
std::vector<float> makePaintStamp(int size);

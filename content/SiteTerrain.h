// The terrain of the level being played, generated from the level data: a square around the
// level's site, flat ground around its origin, gentle hills beyond, the site's own shapes of
// the ground (pits, embankments, ramps), and paint layers (layer 0 grass, layer 1 dug earth in
// the pits, layer 2 gravel on the ramps, ...).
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
// World position of the terrain's corner when `site` is played.
gw::Vec3 terrainCorner(const TerrainSpec& spec, const LevelSite& site);
// Metres around the site's origin kept flat.
float siteFlatRadius(const TerrainSpec& spec, const LevelSite& site);
// The terrain of one level's site.
SiteTerrainMaps generateSiteTerrain(const TerrainSpec& spec, const LevelSite& site);
// The site of level `number` (the first level's for a number out of range; a bare site at the
// world's origin when there are no levels).
const LevelSite& siteForLevel(const SiteData& data, int number);

// How much a shape covers the point (x, z) of the site's plane: 1 on its footprint, fading to 0
// over its side; `target` (if given) gets the height of its face there.
float shapeCover(const SiteShape& shape, float x, float z, float* target);
// Height in metres above the site's flat ground that a shape gives the point (x, z) of the
// site's plane, blended over `ground`, the height there before the shape.
float shapedHeight(const SiteShape& shape, float x, float z, float ground);
// The paint layer a shape lays on its ground (1 dug earth for a pit, 2 gravel for a ramp), or -1
// for none (an embankment keeps its grass).
int shapePaintLayer(ShapeKind kind);

// Stamps the excavator digs with (even sizes, so a stamp centred on a cell stays symmetric):
// a crater of height offsets (negative fractions) and a paint mask of dug earth.
std::vector<float> makeCraterStamp(int size, float depthFraction);
std::vector<float> makePaintStamp(int size);

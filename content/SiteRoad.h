// A level's haul road: the way its machines drive from the start through the checkpoints to the
// parking zone or drop site, painted gravel over the site's ground (with lighter tyre tracks),
// with packed sand at its edges and gravel yards at its two ends.
#pragma once

#include <vector>

#include "content/SiteData.h"
#include "content/SiteTerrain.h"
#include "platform/math.h"

// Metres from the road's middle to its edge: two machines' width, so one drives it with room.
inline constexpr float kRoadHalfWidth = 4.0f;
// Metres of packed sand beside the gravel.
inline constexpr float kRoadShoulder = 1.5f;
// Radius of the gravel yard at the road's start and at its end.
inline constexpr float kYardRadius = 9.0f;

// The road's line on the site's plane (x, z relative to the level's origin): the start, every
// checkpoint, the parking zone.
std::vector<gw::Vec2> haulRoadLine(const LevelSite& site);
// The road's length along its line, metres.
float haulRoadLength(const std::vector<gw::Vec2>& line);
// Distance from a point of the site's plane to the road's line (to its one point if it has one).
float distanceToRoad(const std::vector<gw::Vec2>& line, gw::Vec2 p);
// Distance from a point to the segment a-b.
float distanceToSegment(gw::Vec2 p, gw::Vec2 a, gw::Vec2 b);

// Paints the road into a site's terrain maps: gravel on the road and in the yards, with
// lighter tyre tracks, packed sand on its shoulders.
void paintHaulRoad(const TerrainSpec& spec, const LevelSite& site, SiteTerrainMaps& maps);

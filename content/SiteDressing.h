// The furniture of a construction site, laid out in code from a level's data: bounds along both
// sides of its haul road (concrete barriers, mesh fences or earth berms by turns from level to
// level), a site fence round the yard, and the yards' kit (cabins, containers, toilets, light
// masts, pallets, pipe and rebar stacks, spoil heaps, parked machines, scaffolding, a tower
// crane). Every piece stands on flat ground, clear of the road, the zones, the water, the
// machines' places and the level's own props.
#pragma once

#include <vector>

#include "content/SiteData.h"

// Metres between the road's middle and the nearest edge of a bound beside it.
inline constexpr float kBoundsClearance = 7.0f;

std::vector<SiteProp> dressSite(const TerrainSpec& spec, const LevelSite& site);

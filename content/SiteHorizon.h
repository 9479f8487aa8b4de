// What stands round a site on the horizon, so the world ends somewhere: tree lines, green hills
// or a town's blocks (the level's skyline), in a ring beyond the site fence that hides the
// terrain's edge from the machines' cameras. One mesh, drawn in one go, without shadows.
#pragma once

#include "content/SiteData.h"
#include "platform/mesh_shapes.h"
#include "platform/objects.h"
#include "platform/terrain.h"

// The horizon of `site` relative to its origin; `ground` gives heights above the terrain's
// corner at terrain-local metres, `corner` the corner's height below the site's ground.
gw::MeshData makeSiteHorizon(const TerrainSpec& spec, const LevelSite& site,
                             const gw::TerrainData& ground);

// Adds the played site's horizon to the scene ("Horizon", at the site's origin).
void buildSiteHorizon(gw::Engine& e, const TerrainSpec& spec, const LevelSite& site,
                      const gw::TerrainData& ground);

// Puddles standing in the haul road's ruts, for the rain (relative to the site's origin).
gw::MeshData makeRoadPuddles(const LevelSite& site);

// Fair-weather clouds in the sky round the site (relative to its origin), for the dry levels.
gw::MeshData makeSkyClouds(const LevelSite& site);

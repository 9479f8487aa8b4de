// What stands round a site on the horizon, so the world ends somewhere: tree lines, green hills
// or a town's blocks (the level's skyline), in a ring beyond the site fence that hides the
// terrain's edge from the machines' cameras. One mesh, drawn in one go, without shadows.
#pragma once

#include <vector>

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

// A puddle standing in a hollow of the ground: its surface's centre (terrain-local metres, the
// surface's height above the terrain's corner) and how far it reaches.
struct Puddle {
    gw::Vec3 centre;
    float radius = 0;
};
// The hollows of `ground` where rain water stands, nearest the site first: low points that the
// ground rises above the water's surface all round within a few metres. `toSite` takes a
// terrain-local point into the site's plane (for the shapes, which stay dry).
std::vector<Puddle> findHollowPuddles(const LevelSite& site, const gw::TerrainData& ground,
                                      gw::Vec3 toSite);
// The puddles as one mesh of flat discs in terrain-local metres: where the ground rises above a
// disc it hides it, so each shows the hollow's own outline.
gw::MeshData makeHollowPuddles(const std::vector<Puddle>& puddles);

// Fair-weather clouds in the sky round the site (relative to its origin), for the dry levels.
gw::MeshData makeSkyClouds(const LevelSite& site);

// The map view of the level being played: an orthographic camera straight above its site with
// the route drawn over it (legs, the start and the goal), kept hidden; showing it (as the
// screenshots do) lets the levels be compared at a glance.
#pragma once

#include "content/SiteData.h"

namespace gw {
class Engine;
}

// Builds the hidden "SiteTopView" object for `site`: its camera outranks every other screen
// camera while it is shown.
void buildSiteTopView(gw::Engine& e, const TerrainSpec& terrain, const LevelSite& site);

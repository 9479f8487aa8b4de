// The scenery of a level's site: each prop of the level data becomes a solid, static object
// with a simple coloured shape, under the level's own object so it shows with the level.
#pragma once

#include "content/SiteData.h"
#include "platform/objects.h"
#include "platform/ui.h"

// The colour a kind of prop is painted in.
gw::Color propColor(PropKind kind);

// Builds the level's props under `site` ("Props/Prop1", "Props/Prop2", ... in data order).
void buildSiteProps(gw::Engine& e, const LevelSite& level, gw::GameObject& site);

// The colours and the light of a level's look: the paint of its ground for its soil, and the
// sun's height, bearing, colour and strength for its time of day.
#pragma once

#include <vector>

#include "content/SiteData.h"
#include "platform/ui.h"

// The terrain's paint layers for a soil: grass, dug earth, gravel, sand.
std::vector<gw::Color> soilColors(Soil soil);
// The same soil soaked by rain: darker, a little richer in colour (wet sand against dry).
std::vector<gw::Color> wetSoilColors(Soil soil);

struct SunLook {
    float height = 50;    // degrees above the horizon
    float bearing = -35;  // degrees about the vertical
    gw::Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1.2f;
};

SunLook sunFor(TimeOfDay time);

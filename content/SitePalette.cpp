// The palette of the sites: warm, a little muted, close to the colours of real ground.
#include "content/SitePalette.h"

#include <cmath>

// Looks up ground paint by soil and sunlight by time of day from fixed tables, holding no state
// between calls. The wet paints have no table of their own: they are worked out from the dry ones,
// so editing a dry colour shifts its wet one too, and layer order carries over.
std::vector<gw::Color> soilColors(Soil soil) {
    switch (soil) {
        case Soil::PackedEarth:
            return {{0.33f, 0.47f, 0.19f, 1},
                    {0.44f, 0.31f, 0.19f, 1},
                    {0.52f, 0.5f, 0.46f, 1},
                    {0.8f, 0.7f, 0.47f, 1}};
        case Soil::Clay:
            return {{0.36f, 0.46f, 0.18f, 1},
                    {0.56f, 0.3f, 0.17f, 1},
                    {0.56f, 0.5f, 0.44f, 1},
                    {0.82f, 0.66f, 0.45f, 1}};
        case Soil::Sandy:
            return {{0.42f, 0.5f, 0.22f, 1},
                    {0.62f, 0.5f, 0.32f, 1},
                    {0.6f, 0.57f, 0.5f, 1},
                    {0.85f, 0.73f, 0.48f, 1}};
        case Soil::Chalk:
            return {{0.3f, 0.45f, 0.2f, 1},
                    {0.62f, 0.6f, 0.55f, 1},
                    {0.66f, 0.65f, 0.62f, 1},
                    {0.8f, 0.74f, 0.58f, 1}};
    }
    // Reached only by a value outside the cases; the wet list is then empty too.
    return {};
}

std::vector<gw::Color> wetSoilColors(Soil soil) {
    std::vector<gw::Color> colors = soilColors(soil);
    for (gw::Color& c : colors) {
        // Away from its grey by a tenth, then darker: dry sand #D8B978 goes to about #A88A55.
        const float grey = (c.r + c.g + c.b) / 3;
        // Packed earth's grass (0.33, 0.47, 0.19) has grey 0.33 and soaks to about (0.24, 0.36,
        // 0.13). The floor at 0 catches a channel below an eleventh of the grey.
        const auto soak = [grey](float v) {
            return std::fmax(0.0f, (grey + (v - grey) * 1.1f) * 0.74f);
        };
        c = {soak(c.r), soak(c.g), soak(c.b), c.a};
    }
    return colors;
}

// Each row fills SunLook by position, so reordering its fields would silently swap height and
// bearing.
SunLook sunFor(TimeOfDay time) {
    switch (time) {
        case TimeOfDay::Morning:
            return {40, 70, {1.0f, 0.91f, 0.8f, 1}, 1.2f};
        case TimeOfDay::Noon:
            return {62, -20, {1.0f, 0.97f, 0.92f, 1}, 1.2f};
        case TimeOfDay::Afternoon:
            return {36, -125, {1.0f, 0.85f, 0.64f, 1}, 1.2f};
        case TimeOfDay::Overcast:
            return {55, -40, {0.88f, 0.9f, 0.94f, 1}, 0.95f};
    }
    // Falls back to SunLook's own defaults.
    return {};
}

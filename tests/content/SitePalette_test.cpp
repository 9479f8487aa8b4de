// Rain soaks every soil: each paint layer darker than when dry, by about as much as wet sand is
// against dry sand, and no greyer (wet ground is richer in colour, not washed out).
#include "content/SitePalette.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

float luma(gw::Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}
float chroma(gw::Color c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

TEST(SitePalette, WetSoilIsDarkerAndNoGreyerThanDry) {
    for (Soil soil : {Soil::PackedEarth, Soil::Clay, Soil::Sandy, Soil::Chalk}) {
        const std::vector<gw::Color> dry = soilColors(soil), wet = wetSoilColors(soil);
        ASSERT_EQ(wet.size(), dry.size());
        for (std::size_t i = 0; i < dry.size(); ++i) {
            const float ratio = luma(wet[i]) / luma(dry[i]);
            // Wet sand #A88A55 against dry #D8B978: about 0.74 of the light.
            EXPECT_GT(ratio, 0.6f) << "soil " << static_cast<int>(soil) << " layer " << i;
            EXPECT_LT(ratio, 0.85f) << "soil " << static_cast<int>(soil) << " layer " << i;
            EXPECT_GE(chroma(wet[i]) / luma(wet[i]), chroma(dry[i]) / luma(dry[i]) - 1e-4f)
                << "soil " << static_cast<int>(soil) << " layer " << i;
            EXPECT_EQ(wet[i].a, dry[i].a);
        }
    }
}

}  // namespace

// The water scroll: about a third of a texture length per game second, frozen by the time stop.
#include "sitework/WaterMovement.h"

#include <gtest/gtest.h>

#include "SiteFixture.h"

namespace {

TEST_F(SiteTest, WaterScrollsOnGameTimeAndKeepsY) {
    auto material = std::make_shared<gw::Material>();
    material->mainTextureOffset = {0, 0.7f};
    scene([&](gw::Engine& e) {
        e.createObject("Water").addComponent<WaterMovement>().water = material;
    });
    engine.runFrames(61, 1.0 / 60.0);  // Start, then one second
    EXPECT_NEAR(material->mainTextureOffset.x, 0.34f, 0.011f);
    EXPECT_FLOAT_EQ(material->mainTextureOffset.y, 0.7f);
    engine.setTimeScale(0);
    const float frozen = material->mainTextureOffset.x;
    engine.runFrames(60, 1.0 / 60.0);
    EXPECT_EQ(material->mainTextureOffset.x, frozen);
}

}  // namespace

// The services are found by type and their callbacks arrive inside the frame loop.
#include "services/game_services.h"

#include <gtest/gtest.h>

namespace {

TEST(GameServices, ReachableByTypeAndPumpedByTheFrameLoop) {
    gw::Engine engine;
    {
        gw::GameServices services(engine, gw::Settings::defaults());
        ASSERT_EQ(engine.service<gw::AdsSdk>(), &services.ads());
        ASSERT_EQ(engine.service<gw::AnalyticsSdk>(), &services.analytics());
        ASSERT_NE(engine.service<gw::Settings>(), nullptr);
        bool initialised = false;
        services.ads().onInitialized([&](const gw::AdSdkConfiguration&) { initialised = true; });
        services.ads().initialize();
        EXPECT_FALSE(initialised) << "never from inside the call";
        engine.runFrames(40);  // past the default half second
        EXPECT_TRUE(initialised);
    }
    EXPECT_EQ(engine.service<gw::AdsSdk>(), nullptr);
    engine.runFrames(2);  // the module is gone with the services
}

}  // namespace

// The stone-loading zone: the first stone fills the slider and completes; stones are not
// consumed, so later entries complete again; other objects count nothing.
#include "sitework/LoadingStone.h"

#include <gtest/gtest.h>

#include <climits>

#include "SiteFixture.h"
#include "platform/physics/physics.h"
#include "platform/physics/testing.h"

namespace {

struct LoadingStoneTest : SiteTest {
    // Takes the engine inherited from the base fixture, which is constructed before this member
    // and destroyed after it.
    gw::PhysicsWorld physics{engine};
    LoadingStone* zone = nullptr;
    gw::BoxCollider* volume = nullptr;
    gw::BoxCollider* stone = nullptr;
    gw::BoxCollider* truck = nullptr;
    BusRecorder* bus = nullptr;

    void SetUp() override {
        SiteTest::SetUp();
        scene([this](gw::Engine& e) {
            bus = &e.createObject("bus").addComponent<BusRecorder>();
            auto& z = e.createObject("LoadingZone");
            volume = &z.addComponent<gw::BoxCollider>(
                gw::BoxColliderDef{.size = {4, 4, 4}, .trigger = true});
            zone = &z.addComponent<LoadingStone>();
            auto& s = e.createObject("Stone");
            s.setTag("stone");
            // Zone and stone do not touch here, and without gravity the stone stays put. An entry
            // therefore happens only when a test delivers it or moves the stone.
            s.transform().setPosition({0, 10, 0});
            s.addComponent<gw::Rigidbody>().setUseGravity(false);
            stone =
                &s.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {0.5f, 0.5f, 0.5f}});
            auto& t = e.createObject("Dumper");
            t.transform().setPosition({20, 0, 0});
            t.addComponent<gw::Rigidbody>().setUseGravity(false);
            truck = &t.addComponent<gw::BoxCollider>();
        });
    }
    // Delivers the entry directly, with no frame run and no overlap needed, so the same stone can
    // enter twice without leaving.
    void enter(gw::Collider& other) {
        gw::testhooks::deliverTrigger(physics, gw::TriggerPhase::Enter, *volume, other);
    }
};

TEST_F(LoadingStoneTest, TheFirstStoneFillsTheSliderAndCompletes) {
    enter(*stone);
    // One stone adds 3, which is also the slider's maximum, so the first one fills it. The second
    // takes the count to 6, and the slider is sent that value uncapped.
    EXPECT_EQ(zone->count, 3);
    const std::vector<std::string> expected = {"ShowSliderBar true", "SliderFill 3 3",
                                               "ShowSliderBar false", "GameCompleteEvent"};
    // Stops the test on a length mismatch, since the loop below indexes both lists. The loop cuts
    // each entry at its last '@' to compare it without the time.
    ASSERT_EQ(bus->heard.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(bus->heard[k].substr(0, bus->heard[k].rfind('@')), expected[k]);
    EXPECT_EQ(stone->gameObject().tag(), "stone");  // not consumed here

    enter(*stone);
    EXPECT_EQ(zone->count, 6);
    EXPECT_TRUE(bus->has("SliderFill 3 6"));
    EXPECT_EQ(bus->count("GameCompleteEvent"), 2);
}

TEST_F(LoadingStoneTest, OnlyStonesCount) {
    enter(*truck);
    stone->gameObject().setTag("Untagged");  // a stone the dumper has already counted
    enter(*stone);
    EXPECT_EQ(zone->count, 0);
    EXPECT_TRUE(bus->heard.empty());
}

TEST_F(LoadingStoneTest, AStoneDroppedInIsFeltThroughTheSimulation) {
    // Puts the stone inside the 4-unit box and leaves the entry to the physics step. The count
    // must stay at 3 although the stone remains inside over several frames.
    stone->transform().setPosition({0, 0.5f, 0});
    engine.runFrames(6);
    EXPECT_EQ(zone->count, 3);
    EXPECT_EQ(bus->count("GameCompleteEvent"), 1);
}

TEST_F(LoadingStoneTest, TheCountStopsAtTheLargestIntInsteadOfOverflowing) {
    // Adding 3 here would pass the largest int, which is undefined behaviour for a signed value,
    // so the count has to stop at the limit. The second entry starts from the limit itself.
    zone->count = INT_MAX - 1;
    enter(*stone);
    EXPECT_EQ(zone->count, INT_MAX);
    enter(*stone);
    EXPECT_EQ(zone->count, INT_MAX);
    EXPECT_TRUE(bus->has("SliderFill 3 2147483647"));
}

}  // namespace

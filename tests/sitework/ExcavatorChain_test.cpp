// The track chain's texture offset is the body's current speed, not a running sum.
#include "sitework/ExcavatorChain.h"

#include <gtest/gtest.h>

#include "SiteFixture.h"
#include "platform/physics/physics.h"

namespace {

struct ChainTest : SiteTest {
    gw::PhysicsWorld physics{engine};
    gw::Rigidbody* body = nullptr;
    ExcavatorChain* chain = nullptr;
    std::shared_ptr<gw::Material> material = std::make_shared<gw::Material>();

    // Without a body the object carries the chain alone, the case in which no speed can be read.
    // With one, gravity is off so that the velocity a step sets is still the velocity when the
    // frame runs.
    void build(bool withBody) {
        scene([this, withBody](gw::Engine& e) {
            auto& o = e.createObject("Excavator");
            if (withBody) {
                body = &o.addComponent<gw::Rigidbody>();
                body->setUseGravity(false);
                o.addComponent<gw::BoxCollider>();
            }
            chain = &o.addComponent<ExcavatorChain>();
            chain->chainMaterial = material;
        });
    }
};

TEST_F(ChainTest, TheOffsetFollowsTheSpeed) {
    build(true);
    struct Step {
        gw::Vec3 velocity;
        float offset;
    };
    // The length of (3, 0, 4) is 5. It is given twice because a running sum would grow on the
    // second frame. (0, 0, -2) gives 2, as speed has no sign, and a zero velocity brings the
    // offset back to 0.
    const Step steps[] = {{{3, 0, 4}, 5}, {{3, 0, 4}, 5}, {{0, 0, -2}, 2}, {{}, 0}};
    for (const auto& s : steps) {
        body->setVelocity(s.velocity);
        engine.runFrames(1);
        EXPECT_EQ(material->mainTextureOffset.x, 0);
        EXPECT_NEAR(material->mainTextureOffset.y, s.offset, 1e-3);
    }
}

TEST_F(ChainTest, WithoutABodyTheTextureStays) {
    build(false);
    // Starts away from zero, so that a write of a zero speed would show.
    material->mainTextureOffset = {0.25f, 0.5f};
    engine.runFrames(3);
    EXPECT_EQ(material->mainTextureOffset, (gw::Vec2{0.25f, 0.5f}));
}

}  // namespace

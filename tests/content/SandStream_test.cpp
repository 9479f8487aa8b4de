// The sand stream of a pouring bucket: shown only while the pour runs, it falls straight down
// from the mouth to the first solid thing that is not the machine itself, or to a bed's floor
// or load that catches it, and it stands upright whatever the bucket's turn.
#include "content/SandStream.h"

#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "platform/visuals.h"
#include "tests/support/engine_test.h"

namespace {

struct SandStreamTest : gwtest::EngineTest {
    gw::PhysicsWorld physics{engine};
    gw::GameObject* machine = nullptr;
    gw::GameObject* pour = nullptr;
    gw::GameObject* bedFloor = nullptr;
    SandStream* stream = nullptr;
    gw::MeshRenderer* drawn = nullptr;

    void SetUp() override {
        scene([this](gw::Engine& e) {
            // The ground: a wide slab whose top is at y 0.
            auto& ground = e.createObject("Ground");
            ground.transform().setPosition({0, -0.5f, 0});
            ground.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {100, 1, 100}});
            // The machine, its bucket tipped over at 6 m with a part of it just below.
            machine = &e.createObject("Machine");
            auto& body = machine->addComponent<gw::Rigidbody>();
            body.setIsKinematic(true);
            auto& bucket = e.createObject("Bucket", machine);
            bucket.transform().setPosition({0, 6, 0});
            bucket.transform().setLocalEulerAngles({0, 30, 120});
            auto& arm = e.createObject("Arm", machine);
            arm.transform().setPosition({0, 5.4f, 0});
            arm.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {1, 0.4f, 1}});
            pour = &e.createObject("PourParticles", &bucket);
            pour->setActive(false);
            // A truck's bed: its floor an outline at 2 m (no part in the physics).
            bedFloor = &e.createObject("BedFloorOutline");
            bedFloor->transform().setPosition({5, 2, 0});
            bedFloor->addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {2.4f, 0.16f, 4.4f}})
                .setEnabled(false);
            auto& o = e.createObject("SandStream");
            auto& r = o.addComponent<gw::MeshRenderer>();
            r.sharedMaterial = std::make_shared<gw::Material>();
            stream = &o.addComponent<SandStream>();
            stream->source = pour;
            stream->catchers.emplace_back(bedFloor);
        });
        engine.runFrames(2);
        drawn = stream->gameObject().getComponent<gw::MeshRenderer>();
    }
};

TEST_F(SandStreamTest, ShowsOnlyWhileThePourRuns) {
    EXPECT_FALSE(stream->showing());
    EXPECT_FALSE(drawn->enabled());
    pour->setActive(true);
    engine.runFrames(1);
    EXPECT_TRUE(stream->showing());
    EXPECT_TRUE(drawn->enabled());
    pour->setActive(false);
    engine.runFrames(1);
    EXPECT_FALSE(drawn->enabled());
}

TEST_F(SandStreamTest, FallsStraightDownToWhatCatchesIt) {
    pour->setActive(true);
    struct Case {
        const char* what;
        gw::Vec3 machineAt;
        float lands;
    } cases[] = {
        {"over the ground, past the bucket's own part", {0, 0, 0}, 0},
        {"over the bed's floor", {5, 0, 0}, 2.08f},
        {"over the bed's edge", {6.1f, 0, 1.5f}, 2.08f},
        {"just off the bed", {6.4f, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        machine->transform().setPosition(c.machineAt);
        physics.sync();
        engine.runFrames(1);
        const gw::Vec3 mouth = pour->transform().position();
        EXPECT_NEAR(stream->landing().y, c.lands, 0.02f) << c.what;
        EXPECT_NEAR(stream->landing().x, mouth.x, 1e-4f) << c.what;
        EXPECT_NEAR(stream->landing().z, mouth.z, 1e-4f) << c.what;
        // Upright, from the mouth to the landing.
        const gw::Transform& t = stream->transform();
        EXPECT_NEAR((t.up() - gw::Vec3::up()).length(), 0, 1e-4f) << c.what;
        EXPECT_NEAR(t.position().y + drawn->size.y / 2, mouth.y, 1e-3f) << c.what;
        EXPECT_NEAR(t.position().y - drawn->size.y / 2, c.lands, 0.02f) << c.what;
    }
}

}  // namespace

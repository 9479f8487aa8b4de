// A track's links run round as the track rolls: each side by its own speed along the machine
// (opposite ways on a spin turn), the loop's pattern and the sprocket in step with the metres
// rolled, and nothing moving while the machine stands or the game is paused.
#include "content/TrackTravel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/physics/physics.h"
#include "tests/support/engine_test.h"

namespace {

struct TrackTravelTest : gwtest::EngineTest {
    gw::PhysicsWorld physics{engine};
    gw::Rigidbody* body = nullptr;
    TrackTravel* left = nullptr;
    TrackTravel* right = nullptr;

    void SetUp() override {
        scene([this](gw::Engine& e) {
            auto& machine = e.createObject("Machine");
            body = &machine.addComponent<gw::Rigidbody>();
            body->setUseGravity(false);
            body->setMass(20000);
            left = &track(e, machine, -1.35f);
            right = &track(e, machine, 1.35f);
        });
    }
    static TrackTravel& track(gw::Engine& e, gw::GameObject& machine, float side) {
        auto& o = e.createObject("TrackLook", &machine);
        o.transform().setLocalPosition({side, 0.45f, 0});
        auto& t = o.addComponent<TrackTravel>();
        t.chain = std::make_shared<gw::Material>();
        t.linksPerMetre = 0.45f;
        t.sprocket = &e.createObject("Sprocket", &o);
        t.sprocketRadius = 0.42f;
        return t;
    }
    static float sprocketTurn(const TrackTravel& t) {
        return t.sprocket->transform().localEulerAngles().x;
    }
};

TEST_F(TrackTravelTest, EachSideRollsByItsOwnSpeed) {
    struct Case {
        const char* what;
        float forward, yawRate;  // m/s along the machine, rad/s about up
        float left, right;       // metres rolled in half a second
    } cases[] = {
        {"standing", 0, 0, 0, 0},
        {"forward", 2, 0, 1, 1},
        {"reverse", -1, 0, -0.5f, -0.5f},
        {"spinning on the spot", 0, 1, 0.675f, -0.675f},
        {"a wide turn", 2, 0.5f, 1.34f, 0.66f},
    };
    for (const Case& c : cases) {
        const double startL = left->travel(), startR = right->travel();
        for (int i = 0; i < 30; ++i) {
            // Kept to the case's motion, the heading as it turns.
            const gw::Vec3 ahead = body->transform().forward();
            body->setVelocity(ahead * c.forward);
            body->setAngularVelocity({0, c.yawRate, 0});
            engine.frame(1.0 / 60);
        }
        EXPECT_NEAR(left->travel() - startL, c.left, 0.04f) << c.what << ", left";
        EXPECT_NEAR(right->travel() - startR, c.right, 0.04f) << c.what << ", right";
    }
}

TEST_F(TrackTravelTest, ThePatternAndTheSprocketFollowTheMetresRolled) {
    for (float seconds : {0.25f, 0.5f, 1.3f}) {
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            body->setVelocity(body->transform().forward() * 1.7f);
            body->setAngularVelocity({});
            engine.frame(1.0 / 60);
        }
        const double d = left->travel();
        const double phase = d * left->linksPerMetre;
        EXPECT_NEAR(left->chain->mainTextureOffset.y, phase - std::floor(phase), 1e-3) << d;
        EXPECT_EQ(left->chain->mainTextureOffset.x, 0);
        const double turn = d / (2 * gw::kPi * 0.42);
        EXPECT_NEAR(sprocketTurn(*left), 360 * (turn - std::floor(turn)), 0.05) << d;
    }
    // Paused: the machine's velocity stays but no time passes, so nothing runs round.
    engine.setTimeScale(0);
    const double before = left->travel();
    const float offset = left->chain->mainTextureOffset.y;
    engine.runFrames(10);
    EXPECT_EQ(left->travel(), before);
    EXPECT_EQ(left->chain->mainTextureOffset.y, offset);
}

}  // namespace

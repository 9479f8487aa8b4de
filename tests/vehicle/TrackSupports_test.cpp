// A tracked machine on its supports over a small site: flat ground that rises into a ramp. The
// machine is built as the game builds the excavator: a heavy body whose box passes through the
// terrain, its weight in the middle of the tracks.
#include "vehicle/TrackSupports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/terrain.h"

namespace {

using gw::Vec3;

constexpr float kDegrees = 3.14159265f / 180.f;
constexpr float kRamp = 10.f;        // degrees
constexpr float kRampStartX = 32.f;  // metres from the terrain's corner
constexpr float kGroundLine = 0.3f;

struct TrackSupportsFixture : ::testing::Test {
    gw::Engine engine;
    gw::PhysicsWorld physics{engine};
    gw::Terrain* terrain = nullptr;
    gw::GameObject* machine = nullptr;
    gw::Rigidbody* body = nullptr;

    // Flat for x < kRampStartX, then rising at kRamp degrees along +x.
    void build(Vec3 start, float headingDegrees) {
        engine.scenes().add("T", [=, this](gw::Engine& e) {
            auto& ground = e.createObject("Ground");
            constexpr int kRes = 65;
            auto data = std::make_shared<gw::TerrainData>(kRes, Vec3{64, 20, 64});
            gw::HeightBlock heights(kRes, kRes);
            for (int r = 0; r < kRes; ++r)
                for (int c = 0; c < kRes; ++c) {
                    const float x = static_cast<float>(c);
                    const float rise =
                        x > kRampStartX ? (x - kRampStartX) * std::tan(kRamp * kDegrees) : 0.f;
                    heights.at(r, c) = rise / 20.f;
                }
            data->setHeights(0, 0, heights);
            terrain = &ground.addComponent<gw::Terrain>(data);
            ground.addComponent<gw::TerrainCollider>();

            machine = &e.createObject("Machine");
            machine->transform().setPosition(start);
            machine->transform().setEulerAngles({0, headingDegrees, 0});
            body = &machine->addComponent<gw::Rigidbody>();
            body->setMass(20000);
            machine
                ->addComponent<gw::BoxCollider>(
                    gw::BoxColliderDef{.center = {0, 1.2f, 0}, .size = {3.0f, 1.8f, 4.2f}})
                .setTouchesTerrain(false);
            auto& tracks = machine->addComponent<TrackSupports>();
            tracks.halfLength = 1.9f;
            tracks.groundLine = kGroundLine;
        });
        engine.loadSceneNow(0);
        body->setCenterOfMass({0, 1.2f, 0});
    }
    void run(float seconds) { engine.runFrames(static_cast<int>(seconds * 50), 0.02); }

    Vec3 position() const { return machine->transform().position(); }
    // How far the machine's ground line stands above the ground under its middle.
    float rideError() const {
        const Vec3 line = machine->transform().transformPoint({0, kGroundLine, 0});
        return line.y - terrain->sampleHeight(line);
    }
    // The angle of the machine's up axis from the world's, degrees.
    float tilt() const {
        const Vec3 up = machine->transform().rotation() * Vec3::up();
        return std::acos(std::fmin(1.f, up.y)) / kDegrees;
    }
};

struct Stand {
    const char* name;
    Vec3 start;
    float heading;
    float tilt;  // of the ground it stands on, degrees
};
constexpr Stand kStands[] = {
    {"on flat ground", {16, 3, 32}, 0, 0},
    {"up the ramp", {44, 6, 32}, 90, kRamp},
    {"across the ramp", {44, 6, 32}, 0, kRamp},
};

class TrackSupportsStand : public TrackSupportsFixture,
                           public ::testing::WithParamInterface<Stand> {};

TEST_P(TrackSupportsStand, DroppedMachineComesToRestOnItsTracksAndHoldsItsPlace) {
    build(GetParam().start, GetParam().heading);
    run(3);
    EXPECT_NEAR(rideError(), 0.f, 0.02f) << "rests at its ground line, not sunk or floating";
    EXPECT_NEAR(tilt(), GetParam().tilt, 0.5f) << "lies along the ground";
    const Vec3 settled = position();
    run(10);
    const Vec3 moved = position() - settled;
    EXPECT_LT(std::hypot(moved.x, moved.z), 0.01f) << "the tracks hold it, even on the slope";
    EXPECT_NEAR(moved.y, 0.f, 0.01f);
    EXPECT_LT(body->speed(), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Stands, TrackSupportsStand, ::testing::ValuesIn(kStands),
                         [](const auto& test) {
                             std::string n = test.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST_F(TrackSupportsFixture, MachineMovedOntoTheRampByItsDriveClimbsIt) {
    // The drive moves the machine itself, here 0.7 m/s straight on, as the tracks do.
    build({26, 1, 32}, 90);
    run(2);
    ASSERT_NEAR(rideError(), 0.f, 0.02f);
    for (int frame = 0; frame < 60 * 14; ++frame) {
        machine->transform().setPosition(position() + Vec3{0.7f / 60.f, 0, 0});
        engine.runFrames(1);
    }
    ASSERT_GT(position().x, kRampStartX + 3.f) << "well up the ramp";
    EXPECT_NEAR(rideError(), 0.f, 0.05f) << "carried up to the ramp's surface";
    EXPECT_NEAR(tilt(), kRamp, 1.5f) << "pitched up with it";
}

TEST_F(TrackSupportsFixture, KinematicMachineIsLeftWhereItIs) {
    build({16, 3, 32}, 0);
    body->setIsKinematic(true);
    run(2);
    EXPECT_EQ(position(), (Vec3{16, 3, 32}));
}

TEST(TrackSupportsPoints, EvenlyAlongEachTrackLeftFirstRearToFront) {
    TrackSupports t;
    t.halfGauge = 1.5f;
    t.halfLength = 2.f;
    t.supportsPerTrack = 3;
    t.groundLine = 0.25f;
    const std::vector<Vec3> expected = {{-1.5f, 0.25f, -2}, {-1.5f, 0.25f, 0}, {-1.5f, 0.25f, 2},
                                        {1.5f, 0.25f, -2},  {1.5f, 0.25f, 0},  {1.5f, 0.25f, 2}};
    EXPECT_EQ(t.SupportPoints(), expected);
    t.supportsPerTrack = 0;  // out of range: one in the middle of each track
    EXPECT_EQ(t.SupportPoints(), (std::vector<Vec3>{{-1.5f, 0.25f, 0}, {1.5f, 0.25f, 0}}));
}

}  // namespace

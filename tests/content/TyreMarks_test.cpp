// The wheels' marks on the ground: a wheel rolling on the ground prints a trail of short
// stretches lying on it, none while it is off the ground or jumps (a reset), darker than the
// ground when fresh and fading into it, then gone; the mesh holds what is printed.
#include "content/TyreMarks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/mesh_shapes.h"
#include "platform/terrain.h"
#include "platform/visuals.h"
#include "tests/support/engine_test.h"

namespace {

constexpr float kGround = 2.0f;  // the test ground's height

struct TyreMarksTest : gwtest::EngineTest {
    gw::GameObject* wheel = nullptr;
    TyreMarks* marks = nullptr;
    gw::MeshRenderer* drawn = nullptr;

    void SetUp() override {
        scene([this](gw::Engine& e) {
            auto data = std::make_shared<gw::TerrainData>(65, gw::Vec3{64, 10, 64}, 16, 2);
            gw::HeightBlock h(65, 65, kGround / 10);
            data->setHeights(0, 0, h);
            data->layerColors = {{0.4f, 0.5f, 0.2f, 1}, {0.5f, 0.35f, 0.2f, 1}};
            e.createObject("Ground").addComponent<gw::Terrain>(data);
            wheel = &e.createObject("Wheel");
            auto& o = e.createObject("TyreMarks");
            marks = &o.addComponent<TyreMarks>();
            marks->wheels.push_back({wheel, 0.5f, 0.4f});
            marks->lifetime = 10;
        });
        engine.frame(1.0 / 60);  // started: its renderer made
        drawn = marks->gameObject().getComponent<gw::MeshRenderer>();
        ASSERT_NE(drawn, nullptr);
    }
    // Rolls the wheel in a straight line at `height` over the ground, a frame every 5 cm.
    void roll(gw::Vec3 from, gw::Vec3 to, float height) {
        const int steps = static_cast<int>((to - from).length() / 0.05f);
        for (int i = 0; i <= steps; ++i) {
            const gw::Vec3 p = from + (to - from) * (static_cast<float>(i) / steps);
            wheel->transform().setPosition({p.x, kGround + height, p.z});
            engine.frame(1.0 / 60);
        }
    }
};

TEST_F(TyreMarksTest, ARollingWheelPrintsATrailOnTheGroundAndNoneInTheAir) {
    roll({10, 0, 10}, {10, 0, 16}, 0.5f);
    const std::size_t printed = marks->markCount();
    EXPECT_NEAR(static_cast<float>(printed), 6 / marks->spacing, 2) << "a mark every stretch";
    engine.runFrames(15);  // the mesh is made again a few times a second
    ASSERT_NE(drawn->mesh, nullptr);
    ASSERT_EQ(drawn->mesh->vertices.size(), printed * 4);
    for (const gw::MeshVertex& v : drawn->mesh->vertices) {
        EXPECT_NEAR(v.py, kGround, 0.06f) << "on the ground";
        EXPECT_GT(v.py, kGround) << "over it, not in it";
        EXPECT_NEAR(v.px, 10, 0.21f) << "the wheel's width along its path";
        EXPECT_GT(v.pz, 9.9f);
        EXPECT_LT(v.pz, 16.1f);
    }
    // Each face turned up.
    const auto& m = *drawn->mesh;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        const auto& b = m.vertices[m.indices[i + 1]];
        const auto& c = m.vertices[m.indices[i + 2]];
        EXPECT_GT(cross(gw::Vec3{b.px - a.px, b.py - a.py, b.pz - a.pz},
                        gw::Vec3{c.px - a.px, c.py - a.py, c.pz - a.pz})
                      .y,
                  0);
    }
    // Lifted off the ground it prints nothing; set down far away (a reset) it starts afresh
    // there without a stretch across the gap.
    roll({10, 0, 16}, {10, 0, 22}, 1.5f);
    EXPECT_EQ(marks->markCount(), printed);
    roll({40, 0, 40}, {40, 0, 42}, 0.5f);
    engine.runFrames(15);
    for (const gw::MeshVertex& v : drawn->mesh->vertices)
        EXPECT_TRUE(v.pz < 16.1f || (v.px > 39.7f && v.pz > 39.9f)) << v.px << " " << v.pz;
}

TEST_F(TyreMarksTest, MarksFadeIntoTheGroundAndAreDropped) {
    const gw::Color ground{0.5f, 0.4f, 0.3f, 1};
    struct Case {
        float age;
        bool lug;
        float darker;  // share of the ground's colour taken away
    } cases[] = {{0, true, marks->darkness},
                 {0, false, marks->darkness * 0.6f},
                 {5, true, marks->darkness * 0.5f},
                 {10, true, 0},
                 {60, false, 0}};
    for (const Case& c : cases) {
        const gw::Color m = marks->markColor(ground, c.lug, c.age);
        EXPECT_NEAR(m.r, ground.r * (1 - c.darker), 1e-4f) << "at " << c.age;
        EXPECT_NEAR(m.b, ground.b * (1 - c.darker), 1e-4f) << "at " << c.age;
    }
    roll({10, 0, 10}, {10, 0, 14}, 0.5f);
    EXPECT_GT(marks->markCount(), 0u);
    engine.runFrames(11 * 60);  // past their lifetime of 10 s
    EXPECT_EQ(marks->markCount(), 0u);
    EXPECT_TRUE(drawn->mesh == nullptr || drawn->mesh->indices.empty());
}

}  // namespace

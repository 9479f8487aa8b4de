// A loose box on the terrain with the simple ground contact, against the same scene with Bullet's
// general test: on flat ground, slopes it holds on and slides down, a ridge, a peak, a pit, and
// pushed along. It must rest on the ground without sinking into it, and end where the general
// test has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/internal/box_ground.h"
#include "platform/physics/internal/site_heightfield.h"
#include "platform/physics/physics.h"
#include "platform/terrain.h"
#include "tests/support/scenes.h"

namespace {

using gw::Vec3;

constexpr double kStep = 0.02;
constexpr int kRes = 33;       // 1 m cells over 32 m
constexpr float kHalf = 0.3f;  // a stone: a 0.6 m box of 60 kg
constexpr float kPi = 3.14159265f;

float slope(float degrees) {
    return std::tan(degrees * kPi / 180.f);
}

struct Ground {
    const char* what;
    std::function<float(float x, float z)> height;  // metres, 0..10
    Vec3 drop;                                      // where the box's middle starts
    Vec3 velocity;
    float yaw;  // degrees about the vertical
};

// Where the box ends and how far into the ground it went on the way.
struct Outcome {
    Vec3 position;
    Vec3 up;
    float deepest = 0;       // metres the ground reached into the box, over every step
    float deepestAtEnd = 0;  // and at the last step
    bool asleep = false;
};

Outcome run(const Ground& g, bool simple, int steps) {
    gw::Engine engine;
    gw::PhysicsWorld physics{engine};
    gw::Terrain* terrain = nullptr;
    gw::Rigidbody* body = nullptr;
    gwtest::loadScene(engine, [&](gw::Engine& e) {
        auto data = std::make_shared<gw::TerrainData>(kRes, Vec3{32, 10, 32});
        gw::HeightBlock h(kRes, kRes);
        for (int row = 0; row < kRes; ++row)
            for (int col = 0; col < kRes; ++col)
                h.at(row, col) = g.height(static_cast<float>(col), static_cast<float>(row)) / 10.f;
        data->setHeights(0, 0, h);
        auto& t = e.createObject("Ground");
        terrain = &t.addComponent<gw::Terrain>(data);
        t.addComponent<gw::TerrainCollider>();

        auto& b = e.createObject("Stone");
        b.transform().setPosition(g.drop);
        b.transform().setLocalEulerAngles({0, g.yaw, 0});
        b.addComponent<gw::BoxCollider>(
             gw::BoxColliderDef{.size = {2 * kHalf, 2 * kHalf, 2 * kHalf}})
            .setSimpleGroundContact(simple);
        body = &b.addComponent<gw::Rigidbody>();
        body->setMass(60);
        body->setSleepsAtRest(true);
        body->setVelocity(g.velocity);
    });
    gw::Transform& t = body->transform();
    Outcome out;
    for (int i = 0; i < steps; ++i) {
        engine.runFrames(1, kStep);
        out.deepestAtEnd = 0;
        // The box's corners under the ground, and the ground's corners inside the box.
        for (int c = 0; c < 8; ++c) {
            const Vec3 p = t.transformPoint(
                {c & 1 ? kHalf : -kHalf, c & 2 ? kHalf : -kHalf, c & 4 ? kHalf : -kHalf});
            out.deepestAtEnd = std::max(out.deepestAtEnd, terrain->sampleHeight(p) - p.y);
        }
        const Vec3 at = t.position();
        for (int row = static_cast<int>(at.z) - 1; row <= static_cast<int>(at.z) + 2; ++row)
            for (int col = static_cast<int>(at.x) - 1; col <= static_cast<int>(at.x) + 2; ++col) {
                const Vec3 local = t.inverseTransformPoint(
                    {static_cast<float>(col),
                     g.height(static_cast<float>(col), static_cast<float>(row)),
                     static_cast<float>(row)});
                const float inside =
                    std::min({kHalf - std::fabs(local.x), kHalf - std::fabs(local.y),
                              kHalf - std::fabs(local.z)});
                out.deepestAtEnd = std::max(out.deepestAtEnd, inside);
            }
        out.deepest = std::max(out.deepest, out.deepestAtEnd);
    }
    out.position = t.position();
    out.up = t.up();
    out.asleep = body->isSleeping();
    return out;
}

float apart(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

float tiltDegrees(Vec3 up, Vec3 groundUp) {
    const float c = up.x * groundUp.x + up.y * groundUp.y + up.z * groundUp.z;
    return std::acos(std::clamp(c, -1.f, 1.f)) * 180.f / kPi;
}

Vec3 slopeUp(float degrees) {
    const float a = degrees * kPi / 180.f;
    return {-std::sin(a), std::cos(a), 0};
}

std::string where(const Outcome& stock, const Outcome& simple) {
    auto at = [](Vec3 p) {
        return std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z);
    };
    return "general test ends at " + at(stock.position) + "; simple contact at " +
           at(simple.position);
}

// Settling on ground that holds the box: it comes to rest lying on the ground about where it was
// dropped (landing on a slope it creeps a little), asleep, where Bullet's general test has it.
TEST(BoxGroundContact, ComesToRestOnTheGroundLikeTheGeneralTest) {
    struct Case {
        Ground ground;
        Vec3 groundUp;     // the ground's normal under the box at rest
        float restHeight;  // the box's middle above the ground under it
        float creep;       // metres it may end from where it was dropped
    };
    const float tilted = kHalf / std::cos(10 * kPi / 180.f);
    auto flat = [](float, float) { return 2.f; };
    auto rise = [](float x, float) { return 2.f + slope(10) * x; };
    const Case cases[] = {
        {{"flat", flat, {16.3f, 2.31f, 16.4f}, {}, 0}, {0, 1, 0}, kHalf, 0.02f},
        {{"flat, turned across the cells", flat, {16.f, 2.31f, 16.f}, {}, 37},
         {0, 1, 0},
         kHalf,
         0.02f},
        {{"a 10 degree slope", rise, {16.2f, rise(16.2f, 0) + 0.36f, 16.5f}, {}, 0},
         slopeUp(10),
         tilted,
         0.2f},
        {{"a 10 degree slope, turned", rise, {16.2f, rise(16.2f, 0) + 0.45f, 16.5f}, {}, 45},
         slopeUp(10),
         tilted,
         0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground.what);
        const Outcome stock = run(c.ground, false, 250);
        const Outcome simple = run(c.ground, true, 250);
        for (const Outcome* o : {&stock, &simple}) {
            SCOPED_TRACE(o == &stock ? "general test" : "simple contact");
            EXPECT_LT(o->deepest, 0.035f);
            EXPECT_LT(o->deepestAtEnd, 0.01f);
            EXPECT_LT(tiltDegrees(o->up, c.groundUp), 1.f);
            EXPECT_NEAR(o->position.y - c.ground.height(o->position.x, o->position.z), c.restHeight,
                        0.015f);
            EXPECT_LT(flatDistance(o->position, c.ground.drop), c.creep);
            EXPECT_TRUE(o->asleep);
        }
        EXPECT_LT(apart(stock.position, simple.position), 0.06f) << where(stock, simple);
    }
}

// Ground that does not simply hold it flat: the box tips off a ridge or a peak onto the slope
// beside it, slides down a slope too steep for it, slides into a pit and comes to rest in it. It
// stays out of the ground on the way (bar what a landing presses in for a step or two) and at
// rest, and ends where the general test has it.
TEST(BoxGroundContact, TipsAndSlidesWithoutSinkingLikeTheGeneralTest) {
    struct Case {
        Ground ground;
        int steps;
        bool rests;
    };
    auto pit = [](float x, float z) {
        const float r = std::hypot(x - 16.f, z - 16.f);
        return 5.f - 1.2f * std::max(0.f, 1.f - r / 3.f);  // a cone 6 m across, 1.2 m deep
    };
    auto ridge = [](float x, float) { return 3.f - slope(8) * std::fabs(x - 16.f); };
    auto peak = [](float x, float z) { return x == 16 && z == 16 ? 2.15f : 2.f; };
    auto steep = [](float x, float) { return 9.f - slope(35) * x; };
    const Case cases[] = {
        {{"off a ridge", ridge, {16.1f, 3.33f, 16.5f}, {}, 0}, 200, true},
        {{"off a peak", peak, {16.05f, 2.5f, 16.1f}, {}, 10}, 200, true},
        {{"down a 35 degree slope", steep, {8.f, steep(8, 0) + 0.45f, 16.f}, {}, 0}, 40, false},
        {{"into a pit from its rim", pit, {18.4f, pit(18.4f, 16.2f) + 0.4f, 16.2f}, {}, 0},
         250,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground.what);
        const Outcome stock = run(c.ground, false, c.steps);
        const Outcome simple = run(c.ground, true, c.steps);
        for (const Outcome* o : {&stock, &simple}) {
            SCOPED_TRACE(o == &stock ? "general test" : "simple contact");
            EXPECT_LT(o->deepest, 0.06f);
        }
        // The general test leaves the box 3 cm into the pit's wall, where it does not settle.
        EXPECT_LT(simple.deepestAtEnd, 0.01f);
        EXPECT_EQ(simple.asleep, c.rests);
        EXPECT_LT(apart(stock.position, simple.position), 0.1f) << where(stock, simple);
        EXPECT_LT(tiltDegrees(stock.up, simple.up), 15.f) << where(stock, simple);
    }
}

// Pushed along flat ground, the box slides as far as friction lets it: v^2 / (2 mu g), with
// Bullet's friction of 0.5 on either side (0.25 together). The general test stops it about a
// third sooner, the box catching on the cells it crosses.
TEST(BoxGroundContact, APushedBoxSlidesAsFarAsFrictionLetsIt) {
    struct Case {
        const char* what;
        Vec3 velocity;
        float yaw;
    };
    const Case cases[] = {
        {"along the cells", {4, 0, 0}, 0},
        {"across the cells' diagonals", {2.5f, 0, -2.5f}, 0},
        {"turned, slower", {0, 0, 3}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ground g{
            c.what, [](float, float) { return 2.f; }, {12.f, 2.301f, 14.f}, c.velocity, c.yaw};
        const Outcome o = run(g, true, 200);
        const float v2 = c.velocity.x * c.velocity.x + c.velocity.z * c.velocity.z;
        EXPECT_NEAR(flatDistance(o.position, g.drop), v2 / (2 * 0.25f * 9.81f),
                    0.05f * v2 / (2 * 0.25f * 9.81f));
        EXPECT_LT(o.deepest, 0.01f);
        EXPECT_TRUE(o.asleep);
    }
}

// The contacts themselves, on a 5 x 5 point ground of 1 m cells (its middle point at x = z = 0):
// each of the box's corners under the ground, each crossing of its edges with a ridge, and each
// corner of the ground in it, told once however many triangles share the point, and nothing else.
TEST(BoxGroundContacts, EachPointUnderOrInTheBoxIsToldOnce) {
    struct Expected {
        btVector3 point;  // in the ground's space
        btScalar distance;
    };
    struct Case {
        const char* what;
        std::function<float(int x, int z)> height;  // at the grid's points, 0..1 m
        btVector3 middle;                           // the box's, 0.3 m each way
        std::vector<Expected> contacts;
    };
    // The ground's space puts the middle of its height range (0.5) at 0.
    const Case cases[] = {
        {"sunk 0.1 m into flat ground, two corners on the cells' diagonals and a ground point in "
         "it",
         [](int, int) { return 0.5f; },
         {0.2f, 0.2f, 0.2f},
         {{{-0.1f, 0, -0.1f}, -0.1f},
          {{0.5f, 0, -0.1f}, -0.1f},
          {{-0.1f, 0, 0.5f}, -0.1f},
          {{0.5f, 0, 0.5f}, -0.1f},
          {{0, 0, 0}, -0.1f}}},
        {"across a ridge, 5 cm into it, its corners clear of the slopes",
         [](int x, int) { return 1.f - 0.5f * static_cast<float>(std::abs(x - 2)); },
         {0, 0.75f, 0.5f},
         {{{0, 0.5f, 0.2f}, -0.05f}, {{0, 0.5f, 0.8f}, -0.05f}}},
        {"on a peak shared by six triangles, 0.1 m into the box",
         [](int x, int z) { return x == 2 && z == 2 ? 1.f : 0.f; },
         {0, 0.7f, 0},
         {{{0, 0.5f, 0}, -0.1f}}},
    };
    constexpr int kPoints = 5;
    constexpr btScalar kReach = 0.02f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> heights;
        for (int z = 0; z < kPoints; ++z)
            for (int x = 0; x < kPoints; ++x) heights.push_back(c.height(x, z));
        gw::bullet::SiteHeightfield ground(kPoints, heights.data());
        gw::bullet::GroundScratch scratch;
        btTransform box = btTransform::getIdentity();
        box.setOrigin(c.middle);
        gw::bullet::boxGroundContacts(btVector3(0.3f, 0.3f, 0.3f), box, ground, kReach, scratch);

        ASSERT_EQ(scratch.contacts.size(), c.contacts.size());
        for (const Expected& e : c.contacts) {
            auto at = [&e](const gw::bullet::GroundContact& g) {
                return g.point.distance(e.point) < 1e-4f;
            };
            EXPECT_EQ(std::count_if(scratch.contacts.begin(), scratch.contacts.end(), at), 1)
                << "at " << e.point.x() << ", " << e.point.y() << ", " << e.point.z();
            const auto found = std::find_if(scratch.contacts.begin(), scratch.contacts.end(), at);
            if (found == scratch.contacts.end()) continue;
            EXPECT_GT(found->normal.y(), 0.9f);
            // Out of the box along the ground's normal there.
            EXPECT_NEAR(found->distance, e.distance / found->normal.y(), 1e-4f);
        }
    }
}

}  // namespace

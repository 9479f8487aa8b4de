// What the chase view shows in the real levels: the way ahead from every level's start, a view
// never inside the ground or a solid thing anywhere along a route, and the excavator's bucket
// while it digs and pours and while it lifts and loads the stones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "autopilot/Autopilot.h"
#include "autopilot/Operator.h"
#include "harness/scenario_parser.h"
#include "harness/scenario_runner.h"
#include "hooks/game_hooks.h"
#include "kit/vehicle_kit.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/objects.h"
#include "platform/physics/physics.h"
#include "platform/store.h"
#include "platform/terrain.h"
#include "tests/support/engine_test.h"
#include "vehicle/CameraController.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kHalfFov = 30 * 3.14159265f / 180;  // the renderer's vertical field of view
constexpr float kAspect = 16.f / 9.f;

struct Level {
    int level;
    const char* vehicle;  // the machine the level drives
};

void PrintTo(const Level& l, std::ostream* os) {
    *os << "level " << l.level << " (" << l.vehicle << ")";
}

const Level kLevels[] = {
    {1, "DumperTruck"}, {2, "Excavator"},    {3, "Excavator"},  {4, "DumperTruck"},
    {5, "Excavator"},   {6, "DumperTruck"},  {7, "Excavator"},  {8, "DumperTruck"},
    {9, "Excavator"},   {10, "DumperTruck"}, {11, "NewDumper"}, {12, "Excavator"},
    {13, "Mixer"},      {14, "NewDumper"},   {15, "Mixer"},
};

void startLevel(GameWorld& w, int level) {
    gw::Engine& e = w.engine;
    e.store().setString("unlockvideo", "false");
    e.store().setInt("levelno", level);
    e.store().setString("Mode_selection", "CareerMode");
    w.load(4);
}

gw::Transform& eye(gw::Engine& e) {
    return e.findIncludingInactive("Main Camera")->transform();
}

std::string text(gw::Vec3 v) {
    return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
}

// Whether the point lies inside the picture, a small margin inside its edges.
bool inView(const gw::Transform& cam, gw::Vec3 p) {
    const gw::Vec3 d = p - cam.position();
    const float z = gw::dot(d, cam.forward());
    if (z < 0.3f) return false;
    const float limitY = std::tan(kHalfFov) * 0.95f;
    return std::fabs(gw::dot(d, cam.up()) / z) < limitY &&
           std::fabs(gw::dot(d, cam.right()) / z) < limitY * kAspect;
}

gw::GameObject* site(gw::Engine& e, int level) {
    return e.find("Levels")->child(static_cast<std::size_t>(level - 1));
}

// The first thing the player heads for: the first checkpoint gate shown, else the parking bay,
// else (the digging levels) the dumper to be filled.
gw::GameObject* firstGoal(gw::Engine& e, int level) {
    gw::GameObject* s = site(e, level);
    if (gw::GameObject* route = s->findChild("CheckPoints"))
        for (gw::GameObject* c : route->children())
            if (c->activeSelf()) return c;
    if (gw::GameObject* bay = s->findChild("ParkingZone"); bay && bay->activeInHierarchy())
        return bay;
    return e.find("DumperTruck");
}

class ChaseView : public ::testing::TestWithParam<Level> {};

TEST_P(ChaseView, TheFirstGoalIsInViewFromTheLevelsStart) {
    const Level& l = GetParam();
    GameWorld w;
    startLevel(w, l.level);
    w.engine.runFrames(30, kFrame);
    gw::GameObject* goal = firstGoal(w.engine, l.level);
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(inView(eye(w.engine), goal->transform().position())) << goal->path();
    gw::GameObject* machine = w.engine.find(l.vehicle);
    ASSERT_NE(machine, nullptr);
    const gw::Vec3 m = machine->transform().position() + gw::Vec3{0, 1, 0};
    EXPECT_TRUE(inView(eye(w.engine), m))
        << "camera " << text(eye(w.engine).position()) << " machine " << text(m);
}

bool machineOwning(const gw::GameObject& part) {
    for (const gw::GameObject* o = &part; o; o = o->parent())
        if (o->getComponent<gw::Rigidbody>()) return true;
    return false;
}

// Whether the point lies inside a solid box of the scene or a drawn part of a machine.
std::string insideOf(gw::Engine& e, gw::Vec3 p) {
    for (gw::Component* c : e.allComponents()) {
        auto* box = dynamic_cast<gw::BoxCollider*>(c);
        if (!box || box->isTrigger() || !box->gameObject().activeInHierarchy()) continue;
        // A machine's drawn parts are outlines, boxes that take no part in the physics.
        if (!box->enabled() && !machineOwning(box->gameObject())) continue;
        const gw::Vec3 local = box->transform().inverseTransformPoint(p) - box->center();
        const gw::Vec3 half = box->size() * 0.5f;
        if (std::fabs(local.x) < half.x && std::fabs(local.y) < half.y &&
            std::fabs(local.z) < half.z)
            return box->gameObject().path();
    }
    return {};
}

TEST_P(ChaseView, AlongTheRouteTheViewIsAboveTheGroundAndInNothingSolid) {
    const Level& l = GetParam();
    GameWorld w;
    gw::Engine& e = w.engine;
    startLevel(w, l.level);
    gw::GameObject* machine = e.find(l.vehicle);
    ASSERT_NE(machine, nullptr);
    std::vector<gw::Vec3> way{machine->transform().position()};
    gw::GameObject* s = site(e, l.level);
    if (gw::GameObject* route = s->findChild("CheckPoints"))
        for (gw::GameObject* c : route->children()) way.push_back(c->transform().position());
    if (gw::GameObject* bay = s->findChild("ParkingZone"))
        way.push_back(bay->transform().position());
    if (way.size() < 2) GTEST_SKIP() << "no route in this level";

    auto* follow = e.find("Main Camera")->getComponent<gw::FollowCamera>();
    // No physics steps: the machine is placed along the route without setting off its zones.
    e.setTimeScale(0);
    const gw::Terrain* ground = gw::Terrain::active(e);
    ASSERT_NE(ground, nullptr);
    std::mt19937 random(static_cast<unsigned>(l.level));
    std::uniform_real_distribution<float> along(0, static_cast<float>(way.size() - 1));
    for (int i = 0; i < 100; ++i) {
        const float t = along(random);
        const std::size_t leg = std::min(static_cast<std::size_t>(t), way.size() - 2);
        const gw::Vec3 a = way[leg], b = way[leg + 1];
        gw::Vec3 p = a + (b - a) * (t - static_cast<float>(leg));
        p.y = ground->sampleHeight(p) + 0.5f;
        machine->transform().setPosition(p);
        const float yaw = std::atan2(b.x - a.x, b.z - a.z) * 180 / 3.14159265f;
        machine->transform().setEulerAngles({0, yaw, 0});
        e.service<gw::PhysicsWorld>()->sync();
        // A fresh target: the view takes its place behind the machine at once.
        follow->target = nullptr;
        e.runFrames(1, kFrame);
        follow->target = machine;
        e.runFrames(1, kFrame);
        const gw::Vec3 at = eye(e).position();
        SCOPED_TRACE("point " + std::to_string(i) + " of leg " + std::to_string(leg));
        EXPECT_GT(at.y, ground->sampleHeight(at) + 0.2f);
        EXPECT_EQ(insideOf(e, at), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ChaseView, ::testing::ValuesIn(kLevels), [](const auto& tested) {
    return "Level" + std::to_string(tested.param.level);
});

// The stone level: the guide arrow shown at its start stands over a stone, and that stone is in
// the start's view with nothing solid and no part of a machine between it and the eye.
TEST(ChaseViewOfStones, TheGuideArrowPointsAtAStoneInPlainView) {
    GameWorld w;
    startLevel(w, 12);
    w.engine.runFrames(30, kFrame);
    gw::GameObject* arrow = w.engine.findIncludingInactive("arrowEnd12");
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->activeInHierarchy());
    const gw::Vec3 tip = arrow->transform().position();
    gw::GameObject* under = nullptr;
    float nearest = 1e9f;
    for (gw::GameObject* o : site(w.engine, 12)->children()) {
        if (o->name().rfind("Stone", 0) != 0 || o->name() == "StoneLoadingZone") continue;
        const gw::Vec3 d = o->transform().position() - tip;
        const float flat = std::hypot(d.x, d.z);
        if (flat < nearest) nearest = flat, under = o;
    }
    ASSERT_NE(under, nullptr);
    const gw::Vec3 stone = under->transform().position();
    EXPECT_LT(nearest, 0.3f) << under->path();
    EXPECT_GT(tip.y - stone.y, 1.5f);
    EXPECT_LT(tip.y - stone.y, 3.0f);
    const gw::Vec3 from = eye(w.engine).position();
    EXPECT_TRUE(inView(eye(w.engine), stone)) << text(from) << " stone " << text(stone);
    // Along the sight line, short of the stone itself.
    const float length = gw::distance(from, stone);
    for (float t = 0.5f; t < length - 0.6f; t += 0.1f) {
        const gw::Vec3 p = from + (stone - from) * (t / length);
        EXPECT_EQ(insideOf(w.engine, p), "") << "at " << text(p);
    }
}

// The orbit view turned to each side of each kind of machine, near and far: the eye is in no
// solid box, the machine's own boom, stick, bucket and house among them.
struct OrbitSide {
    Level machine;
    float side;  // degrees round from behind the machine
};

void PrintTo(const OrbitSide& o, std::ostream* os) {
    PrintTo(o.machine, os);
    *os << " from " << o.side << " deg";
}

class OrbitView : public ::testing::TestWithParam<OrbitSide> {};

TEST_P(OrbitView, TheEyeIsInsideNoSolidOfAnyMachine) {
    const OrbitSide& o = GetParam();
    GameWorld w;
    gw::Engine& e = w.engine;
    startLevel(w, o.machine.level);
    e.runFrames(30, kFrame);
    gw::GameObject* machine = e.find(o.machine.vehicle);
    ASSERT_NE(machine, nullptr);
    CameraController* controls = nullptr;
    for (gw::Component* c : e.allComponents())
        if (auto* found = dynamic_cast<CameraController*>(c)) controls = found;
    ASSERT_NE(controls, nullptr);
    controls->ChangeCamera();
    auto* orbit = e.find("Main Camera")->getComponent<gw::OrbitCamera>();
    ASSERT_NE(orbit, nullptr);
    ASSERT_TRUE(orbit->isActiveAndEnabled());
    const float facing = machine->transform().eulerAngles().y;
    // Round from the machine's back and from the world's north, where the view starts.
    for (float yaw : {facing + o.side, o.side})
        for (float distance : {orbit->minDistance, 10.f, orbit->maxDistance}) {
            for (float pitch : {orbit->minPitch, 20.f, 45.f}) {
                orbit->yaw = yaw;
                orbit->pitch = pitch;
                orbit->distance = distance;
                e.runFrames(1, kFrame);
                const gw::Vec3 at = eye(e).position();
                SCOPED_TRACE("distance " + std::to_string(distance) + " pitch " +
                             std::to_string(pitch) + " eye " + text(at));
                EXPECT_EQ(insideOf(e, at), "");
            }
        }
}

const OrbitSide kOrbitSides[] = {
    {{1, "DumperTruck"}, 0},   {{1, "DumperTruck"}, 90}, {{1, "DumperTruck"}, 180},
    {{1, "DumperTruck"}, 270}, {{2, "Excavator"}, 0},    {{2, "Excavator"}, 90},
    {{2, "Excavator"}, 180},   {{2, "Excavator"}, 270},  {{15, "Mixer"}, 0},
    {{15, "Mixer"}, 90},       {{15, "Mixer"}, 180},     {{15, "Mixer"}, 270},
};

INSTANTIATE_TEST_SUITE_P(Machines, OrbitView, ::testing::ValuesIn(kOrbitSides),
                         [](const auto& tested) {
                             return std::string(tested.param.machine.vehicle) + "From" +
                                    std::to_string(static_cast<int>(tested.param.side));
                         });

// The digging levels: the bucket goes down into the ground, comes up loaded, swings over the
// dumper and pours, as the tool sticks work it; the chase view shows it nearly all the time.
TEST(ChaseViewWhileDigging, TheBucketIsInViewWhileItDigsAndPours) {
    for (int level : {3, 7}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameWorld w;
        gw::Engine& e = w.engine;
        startLevel(w, level);
        gw::GameObject* bucket = e.findIncludingInactive("Bucket");
        ASSERT_NE(bucket, nullptr);
        struct Step {
            const char* axis;
            float value;
            double seconds;
        } steps[] = {{"Vertical1", 1, 2.5},  {"Vertical1", -1, 2.5},  {"Horizontal1", 1, 3.6},
                     {"Horizontal", 1, 2.0}, {"Horizontal", -1, 2.0}, {"Horizontal1", -1, 3.6}};
        int frames = 0, seen = 0;
        for (const Step& s : steps) {
            e.input().setAxis(s.axis, s.value);
            for (double t = 0; t < s.seconds; t += kFrame) {
                e.runFrames(1, kFrame);
                ++frames;
                if (inView(eye(e), bucket->transform().position())) ++seen;
            }
            e.input().setAxis(s.axis, 0);
        }
        EXPECT_GE(seen, frames * 9 / 10) << seen << " of " << frames << " frames";
    }
}

// Watches the operator at work: from its first touch of a tool stick to the result dialog,
// counts the frames and those that showed the bucket.
class BucketWatch : public gw::scenario::Driver {
public:
    explicit BucketWatch(autopilot::Operator& op) : op_(op) {}

    bool act(gw::Engine& e, std::vector<std::string>& lines) override {
        // What the last frame showed, before the operator answers it.
        gw::GameObject* result = e.findIncludingInactive("GameCompleteDialoge");
        const bool over = op_.won() || (result && result->activeInHierarchy());
        if (working_ && !over) {
            ++frames;
            if (gw::GameObject* bucket = e.findIncludingInactive("Bucket");
                bucket && inView(eye(e), bucket->transform().position()))
                ++seen;
        }
        const std::size_t before = lines.size();
        const bool more = op_.act(e, lines);
        for (std::size_t i = before; i < lines.size(); ++i)
            if (lines[i].rfind("axis ", 0) == 0) working_ = true;
        return more;
    }

    int frames = 0, seen = 0;

private:
    autopilot::Operator& op_;
    bool working_ = false;
};

// The stone level: the operator digs round each stone, lifts it with the bucket, swings it over
// the dumper and lowers it into the bed, as a player does with the tool sticks; the chase view
// keeps the bucket in the picture nearly all the time.
class ChaseViewWhileLoadingStones : public ::testing::Test {};

TEST_F(ChaseViewWhileLoadingStones, TheBucketIsInViewWhileTheOperatorLiftsAndLoadsThem) {
    const autopilot::Run run{12, autopilot::Mode::Career};
    gw::scenario::GameHooks hooks = gameHooks();
    std::vector<gw::scenario::ScriptError> errors;
    const gw::scenario::Script script =
        gw::scenario::loadScriptText(autopilot::prelude(run), "stones", hooks, errors);
    ASSERT_TRUE(errors.empty()) << errors.front().text();
    autopilot::Operator op(run.level, autopilot::budgetFor(run.level));
    BucketWatch watch(op);
    const gw::scenario::RunResult r = gw::scenario::runScript(script, hooks, {}, {}, &watch);
    ASSERT_TRUE(op.won()) << op.why();
    EXPECT_EQ(r.failed, 0);
    // The stones are all in the bed at the end: the frames counted are the whole of the work.
    EXPECT_TRUE(std::any_of(r.lines.begin(), r.lines.end(), [](const std::string& l) {
        return l.find("event SliderFill 3 3") != std::string::npos;
    }));
    ASSERT_GT(watch.frames, 0);
    EXPECT_GE(watch.seen, watch.frames * 9 / 10)
        << watch.seen << " of " << watch.frames << " frames";
}

}  // namespace

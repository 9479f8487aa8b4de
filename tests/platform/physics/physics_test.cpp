// Bodies, triggers, contacts and ray casts on small scenes built in code, stepped at exactly one
// physics step per frame.
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <LinearMath/btAabbUtil2.h>

#include "platform/physics/internal/physics_bullet.h"
#include "platform/physics/internal/site_heightfield.h"
#include "platform/physics/testing.h"
#include "platform/terrain.h"
#include "tests/support/scenes.h"

namespace {

using gw::BoxCollider;
using gw::BoxColliderDef;
using gw::Engine;
using gw::GameObject;
using gw::RaycastHit;
using gw::Rigidbody;
using gw::Vec3;

// Passing this as the frame length gives one 50 Hz step per frame, so tests can name exact step
// numbers. The load tests near the end use 1/60 s frames on purpose, to stop between steps.
constexpr double kStep = 0.02;

// Writes every physics callback it hears as "self:kind:other" with the step number.
class PhysicsProbe : public gw::Component {
    GW_COMPONENT(PhysicsProbe)
public:
    // `what` is the whole key, self:kind:other, and the tests look it up by exact match, so a
    // renamed object needs the strings in its test changed too.
    struct Entry {
        std::string what;
        int step;
    };
    // Kept in the order the callbacks arrived. Nothing clears it between steps, so tests that loop
    // over cases clear it themselves.
    std::vector<Entry> heard;
    std::function<void(gw::Collider&)> onEnter;
    std::function<void(gw::Collider&)> onStay;

    // The half added before truncation rounds to the nearest step: a quotient of 2.9999 from
    // floating point still gives 3, not 2.
    int stepNow() const { return static_cast<int>(engine().time().fixedTime / kStep + 0.5); }
    void note(const char* kind, const std::string& other) {
        heard.push_back({gameObject().name() + ":" + kind + ":" + other, stepNow()});
    }
    void OnTriggerEnter(gw::Collider& c) override {
        // The entry is written before the hook runs, so it is recorded even when the hook hides
        // the zone or otherwise changes the scene.
        note("enter", c.gameObject().name());
        if (onEnter) onEnter(c);
    }
    void OnTriggerStay(gw::Collider& c) override {
        note("stay", c.gameObject().name());
        if (onStay) onStay(c);
    }
    void OnTriggerExit(gw::Collider& c) override { note("exit", c.gameObject().name()); }
    void OnCollisionEnter(const gw::Collision& c) override {
        // `gameObject` in a Collision is a pointer and is checked here, and a contact without one
        // is still noted, under "?".
        note("contact", c.gameObject ? c.gameObject->name() : "?");
        // Overwritten by each contact, so a test sees the latest one.
        lastContact = c;
    }
    // Counts whole-string matches, so a partial key or a different letter case gives 0 and not an
    // error.
    int count(const std::string& what) const {
        int n = 0;
        for (auto& e : heard) n += e.what == what;
        return n;
    }
    // Repeats are kept: comparing the result with a one-element list proves both the step and that
    // the callback came once.
    std::vector<int> steps(const std::string& what) const {
        std::vector<int> out;
        for (auto& e : heard)
            if (e.what == what) out.push_back(e.step);
        return out;
    }
    gw::Collision lastContact;
};

struct PhysicsFixture : ::testing::Test {
    Engine engine;
    // Declared after `engine`, which it refers to. Members are destroyed in reverse order, so the
    // world goes before its engine.
    gw::PhysicsWorld physics{engine};
    std::function<void(Engine&)> build;

    void load(std::function<void(Engine&)> b) {
        // The builder is kept in the fixture because the scene function below captures just
        // `this`. It stays callable after this call returns, and a second load replaces it.
        build = std::move(b);
        gwtest::loadScene(engine, [this](Engine& e) { build(e); });
    }
    void steps(int n) { engine.runFrames(n, kStep); }

    // Makes a static trigger: there is no Rigidbody, so something with a body has to meet it
    // before anything is reported.
    static GameObject& zone(Engine& e, const std::string& name, Vec3 pos, Vec3 size) {
        auto& z = e.createObject(name);
        z.transform().setPosition(pos);
        z.addComponent<BoxCollider>(BoxColliderDef{.size = size, .trigger = true});
        z.addComponent<PhysicsProbe>();
        return z;
    }
    // Makes a solid unit box. With `withBody` false it is static scenery such as a floor or wall,
    // and callers then widen it with setSize.
    static GameObject& box(Engine& e, const std::string& name, Vec3 pos, bool withBody = true) {
        auto& b = e.createObject(name);
        b.transform().setPosition(pos);
        if (withBody) b.addComponent<Rigidbody>();
        b.addComponent<BoxCollider>(BoxColliderDef{.size = {1, 1, 1}});
        b.addComponent<PhysicsProbe>();
        return b;
    }
    // Searches inactive objects too, so a hidden zone can still be asked what it heard. The named
    // object must exist and carry a probe, as neither pointer is checked.
    PhysicsProbe& probeOf(const std::string& name) {
        return *engine.findIncludingInactive(name)->getComponent<PhysicsProbe>();
    }
};

// A box crossing a zone, moved three ways: by its own velocity, as a kinematic body following
// its transform, and as a dynamic body teleported by its transform every step.
enum class Mover { Velocity, KinematicTransform, TeleportedDynamic };

class Crossing : public PhysicsFixture, public ::testing::WithParamInterface<Mover> {};

class Pusher : public gw::Component {
    GW_COMPONENT(Pusher)
public:
    float speed = 5;
    void FixedUpdate() override {
        // At speed 5 this is 5 x 0.02 = 0.1 m per step, the same pace as a body with a velocity of
        // 5 m/s. That lets the three movers share one set of expected numbers.
        transform().setPosition(transform().position() +
                                Vec3{speed * static_cast<float>(kStep), 0, 0});
    }
};

TEST_P(Crossing, OneEnterStaysEveryStepInsideOneExitOnBothSides) {
    const Mover mover = GetParam();
    // `mover` is captured by value because the builder is stored in the fixture and may run apart
    // from this scope.
    load([mover](Engine& e) {
        zone(e, "Zone", {0, 0, 0}, {2, 2, 2});
        // The box's leading face starts at x = -3.5 and the zone's near face is at -1, so about 25
        // steps at 0.1 m pass before they meet. The enter can then be told from something reported
        // at load.
        auto& b = box(e, "Box", {-4, 0, 0});
        auto* rb = b.getComponent<Rigidbody>();
        rb->setUseGravity(false);
        if (mover == Mover::Velocity) rb->setVelocity({5, 0, 0});
        if (mover == Mover::KinematicTransform) rb->setIsKinematic(true);
        // Both transform-driven movers use Pusher. The teleported one stays dynamic with zero
        // velocity, so its motion comes from the transform alone.
        if (mover != Mover::Velocity) b.addComponent<Pusher>();
    });
    steps(120);  // 12 m at 5 m/s: well past the zone

    // Both sides are held to the same rules, so a callback lost or doubled for one of them shows
    // up under its own trace.
    for (auto [self, other] : {std::pair{"Box", "Zone"}, std::pair{"Zone", "Box"}}) {
        SCOPED_TRACE(self);
        auto& p = probeOf(self);
        const std::string pre = std::string(self) + ":";
        // These counts are asserted, not just expected, because the next lines take element 0 of
        // the matching lists.
        ASSERT_EQ(p.count(pre + "enter:" + other), 1);
        ASSERT_EQ(p.count(pre + "exit:" + other), 1);
        const int enter = p.steps(pre + "enter:" + other)[0];
        const int exit = p.steps(pre + "exit:" + other)[0];
        // Overlap lasts (2 + 1) m / 5 m/s = 0.6 s, 30 steps, give or take the edges.
        EXPECT_NEAR(exit - enter, 30, 2);
        std::vector<int> expected;
        // Stays belong strictly between the two: with an enter at step 26 and an exit at 56 the
        // list is 27 to 55. The steps of the enter and the exit themselves must carry no stay.
        for (int s = enter + 1; s < exit; ++s) expected.push_back(s);
        EXPECT_EQ(p.steps(pre + "stay:" + other), expected);
        // A trigger must not produce a collision callback, however the body is moved.
        EXPECT_EQ(p.count(pre + "contact:" + other), 0);
    }
    // The unhindered run ends near x = 8, so passing 5 shows that the zone did not hold the box
    // back.
    EXPECT_GT(engine.find("Box")->transform().position().x, 5.f);
}

INSTANTIATE_TEST_SUITE_P(Movers, Crossing,
                         ::testing::Values(Mover::Velocity, Mover::KinematicTransform,
                                           Mover::TeleportedDynamic));

TEST_F(PhysicsFixture, HiddenTriggerIsNotEnteredAndIsEnteredWhenShownAgain) {
    load([](Engine& e) {
        auto& z = zone(e, "Zone", {0, 0, 0}, {4, 2, 4});
        // Hidden while the scene is built, before a step has run, with the box already standing
        // inside it.
        z.setActive(false);
        auto& b = box(e, "Box", {0, 0, 0});
        b.getComponent<Rigidbody>()->setUseGravity(false);
    });
    steps(10);
    EXPECT_TRUE(probeOf("Box").heard.empty());
    EXPECT_TRUE(probeOf("Zone").heard.empty());

    engine.findIncludingInactive("Zone")->setActive(true);
    // One step would be enough for an enter. The further two show that it is not repeated while
    // the overlap lasts.
    steps(3);
    EXPECT_EQ(probeOf("Box").count("Box:enter:Zone"), 1);
    EXPECT_EQ(probeOf("Zone").count("Zone:enter:Box"), 1);
}

// The truck has a body but no collider, and its child has a collider but no body. A trigger event
// on the child must reach probes on both objects, while the zone is told of the child's collider.
TEST_F(PhysicsFixture, ColliderBelowABodyDeliversToItsObjectAndToTheBodysObject) {
    load([](Engine& e) {
        zone(e, "Zone", {0, 0, 0}, {2, 2, 2});
        auto& truck = e.createObject("Truck");
        truck.transform().setPosition({-4, 0, 0});
        auto& rb = truck.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setVelocity({5, 0, 0});
        truck.addComponent<PhysicsProbe>();
        auto& part = e.createObject("ParkingCollider", &truck);
        part.transform().setLocalPosition({0, 0, 0});
        part.addComponent<BoxCollider>(BoxColliderDef{.size = {1, 1, 1}, .trigger = true});
        part.addComponent<PhysicsProbe>();
    });
    Rigidbody* seenBody = nullptr;
    // The hook writes to a local by reference, so `seenBody` has to outlive the steps that follow.
    // It checks that the child's collider names the truck's body as its own.
    probeOf("Zone").onEnter = [&](gw::Collider& c) { seenBody = c.attachedRigidbody(); };
    steps(120);

    EXPECT_EQ(probeOf("ParkingCollider").count("ParkingCollider:enter:Zone"), 1);
    EXPECT_EQ(probeOf("Truck").count("Truck:enter:Zone"), 1);
    EXPECT_EQ(probeOf("Truck").count("Truck:exit:Zone"), 1);
    // The other side hears the name of the object that holds the collider, not that of the body
    // above it.
    EXPECT_EQ(probeOf("Zone").count("Zone:enter:ParkingCollider"), 1);
    EXPECT_EQ(seenBody, engine.find("Truck")->getComponent<Rigidbody>());
    // The body's shape is its descendants' colliders: the truck moved with its velocity.
    EXPECT_GT(engine.find("Truck")->transform().position().x, 5.f);
}

TEST_F(PhysicsFixture, TwoStaticCollidersNeverReport) {
    load([](Engine& e) {
        zone(e, "Zone", {0, 0, 0}, {2, 2, 2});
        // The wall fills the middle of the zone, so a missing report comes from neither side
        // having a body, not from a lack of overlap.
        box(e, "Wall", {0, 0, 0}, false);
    });
    steps(5);
    EXPECT_TRUE(probeOf("Zone").heard.empty());
    EXPECT_TRUE(probeOf("Wall").heard.empty());
}

TEST_F(PhysicsFixture, FallingBoxTouchesGroundOnceAndRestsOnIt) {
    load([](Engine& e) {
        // Centred at -0.5 and one unit high, the ground has its top at y = 0, so a unit crate at
        // rest has its centre at 0.5.
        auto& g = box(e, "Ground", {0, -0.5f, 0}, false);
        g.getComponent<BoxCollider>()->setSize({20, 1, 20});
        box(e, "Crate", {0, 2, 0});
    });
    // The crate's bottom falls 1.5 m, which takes about 0.55 s or 28 steps. The remaining 120 or
    // so let it settle and show that lasting contact is not reported again.
    steps(150);
    EXPECT_EQ(probeOf("Crate").count("Crate:contact:Ground"), 1);
    EXPECT_EQ(probeOf("Ground").count("Ground:contact:Crate"), 1);
    EXPECT_EQ(probeOf("Crate").lastContact.collider,
              engine.find("Ground")->getComponent<BoxCollider>());
    EXPECT_NEAR(probeOf("Crate").lastContact.point.y, 0.f, 0.15f);
    EXPECT_NEAR(engine.find("Crate")->transform().position().y, 0.5f, 0.05f);
    EXPECT_LT(engine.find("Crate")->getComponent<Rigidbody>()->speed(), 0.05f);
}

// A body that may sleep sleeps once it lies still, and every way the game or another body can
// move it wakes it; a body that may not never sleeps.
TEST_F(PhysicsFixture, ABodyThatMaySleepSleepsAtRestAndWakesWhenMovedOrPushed) {
    // Each case disturbs a crate already asleep. Waking and moving are judged separately, since a
    // body can wake without leaving its place.
    struct Case {
        const char* name;
        std::function<void(Engine&, Rigidbody&)> disturb;
        bool moves;  // whether the crate leaves its place
    } cases[] = {
        {"left alone", [](Engine&, Rigidbody&) {}, false},
        {"velocity set",
         [](Engine&, Rigidbody& rb) {
             rb.setVelocity({2, 0, 0});
         },
         true},
        {"turning set",
         [](Engine&, Rigidbody& rb) {
             // A spin about the vertical axis turns the crate where it stands, so it must wake
             // while its position stays put.
             rb.setAngularVelocity({0, 3, 0});
         },
         false},
        {"pushed by a force",
         [](Engine&, Rigidbody& rb) {
             // The force acts during one step, 5000 x 0.02 = 100 units of impulse, so it has to be
             // far larger than the impulse case's 5 to give a clear push.
             rb.addForce({5000, 0, 0});
         },
         true},
        {"pushed by an impulse",
         [](Engine&, Rigidbody& rb) {
             rb.addImpulse({5, 0, 0});
         },
         true},
        {"moved by its transform",
         [](Engine&, Rigidbody& rb) {
             // The distance is measured from here, not from the old resting place. What counts as
             // movement is the 2.5 m fall back to the ground, about 36 of the 40 steps.
             rb.transform().setPosition({0, 3, 0});
         },
         true},
        {"gravity switched off and on",
         [](Engine&, Rigidbody& rb) {
             // The setting ends where it began, so this checks that the change itself wakes the
             // body even though nothing moves afterwards.
             rb.setUseGravity(false);
             rb.setUseGravity(true);
         },
         false},
        {"hit by a sliding body",
         [](Engine& e, Rigidbody&) {
             // Starts on the ground with 2 m between the facing sides. At 6 m/s it needs about 17
             // steps, a little more with friction, and so hits well inside the 40 steps watched.
             auto& b = box(e, "Slider", {-3, 0.5f, 0});
             b.getComponent<Rigidbody>()->setVelocity({6, 0, 0});
         },
         true},
        {"met by a kinematic body moving through it",
         [](Engine& e, Rigidbody&) {
             // At 0.1 m per step it covers the 2 m gap in 20 steps and spends the other 20 moving
             // through the crate's place.
             auto& b = box(e, "Pusher", {-3, 0.5f, 0});
             b.getComponent<Rigidbody>()->setIsKinematic(true);
             b.addComponent<Pusher>();
         },
         true},
    };
    // The ground is loaded once and shared by all cases. The crate and its company are made afresh
    // in the loop and removed at its end.
    load([](Engine& e) {
        auto& g = box(e, "Ground", {0, -0.5f, 0}, false);
        g.getComponent<BoxCollider>()->setSize({40, 1, 40});
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& crate = box(engine, "Crate", {0, 0.8f, 0});
        auto& rb = *crate.getComponent<Rigidbody>();
        // Sleeping is something a body must be allowed. The watcher is left at the default and
        // serves as the contrast.
        rb.setSleepsAtRest(true);
        auto& watcher = box(engine, "Watcher", {10, 0.8f, 0});  // may not sleep
        // Four seconds give the crate time to drop the last 0.3 m, settle and then lie still long
        // enough to fall asleep.
        steps(200);
        ASSERT_TRUE(rb.isSleeping());
        EXPECT_FALSE(watcher.getComponent<Rigidbody>()->isSleeping());
        EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.01f);
        // Compared exactly: a sleeping body must report a speed of zero and not a small leftover.
        EXPECT_EQ(rb.speed(), 0.f);

        const bool disturbed = std::string(c.name) != "left alone";
        c.disturb(engine, rb);
        // Read after the disturbance, so a teleport does not count as movement by itself.
        const Vec3 rest = crate.transform().position();  // where the game left it
        bool woke = false;
        // Stepped one at a time because a disturbed crate may wake, settle and sleep again within
        // the 40 steps. Looking once at the end would miss that.
        for (int i = 0; i < 40; ++i) {
            steps(1);
            woke = woke || !rb.isSleeping();
        }
        // This also holds the undisturbed crate to staying asleep through all 40 steps.
        EXPECT_EQ(woke, disturbed);
        const Vec3 p = crate.transform().position();
        const float moved = std::hypot(p.x - rest.x, p.y - rest.y, p.z - rest.z);
        if (c.moves) {
            EXPECT_GT(moved, 0.2f);
        } else {
            EXPECT_LT(moved, 0.01f);
        }
        // Slider and Pusher exist in one case each, hence the null check. Leaving them would let a
        // later case meet bodies from an earlier one.
        for (const char* name : {"Crate", "Watcher", "Slider", "Pusher"})
            if (GameObject* o = engine.findIncludingInactive(name)) engine.destroy(*o);
        steps(1);
    }
}

TEST_F(PhysicsFixture, SwitchingAFloorToTriggerLetsTheBoxFallThroughAndReportsEntry) {
    load([](Engine& e) {
        auto& g = box(e, "Floor", {0, -0.5f, 0}, false);
        g.getComponent<BoxCollider>()->setSize({20, 1, 20});
        box(e, "Crate", {0, 1, 0});
    });
    steps(60);
    ASSERT_NEAR(engine.find("Crate")->transform().position().y, 0.5f, 0.05f);

    // The collider changes kind in place while the crate rests on it, so the world has to drop the
    // solid contact and start a trigger pair.
    engine.find("Floor")->getComponent<BoxCollider>()->setIsTrigger(true);
    steps(2);
    EXPECT_EQ(probeOf("Crate").count("Crate:enter:Floor"), 1);
    // About 1.2 s of falling takes the crate some 7 m down. It leaves the floor's underside at y =
    // -1 on the way, which gives the exit.
    steps(60);
    EXPECT_LT(engine.find("Crate")->transform().position().y, -3.f);
    EXPECT_EQ(probeOf("Crate").count("Crate:exit:Floor"), 1);
}

// Covers two ways of ending a pair early, hiding the zone and destroying the body's object. The
// pairs stand 10 m apart, so each box meets its own zone and no other.
TEST_F(PhysicsFixture, LeavingTheWorldWhileInsideEndsThePairWithoutExit) {
    load([](Engine& e) {
        zone(e, "ZoneA", {0, 0, 0}, {4, 4, 4});
        zone(e, "ZoneB", {10, 0, 0}, {4, 4, 4});
        box(e, "BoxA", {0, 0, 0}).getComponent<Rigidbody>()->setUseGravity(false);
        box(e, "BoxB", {10, 0, 0}).getComponent<Rigidbody>()->setUseGravity(false);
    });
    steps(3);
    ASSERT_EQ(probeOf("BoxA").count("BoxA:enter:ZoneA"), 1);
    ASSERT_EQ(probeOf("BoxB").count("BoxB:enter:ZoneB"), 1);
    engine.find("ZoneA")->setActive(false);
    // BoxB's probe goes with its object, so the question whether an exit was sent is put to ZoneB
    // below.
    engine.destroy(*engine.find("BoxB"));
    steps(5);
    EXPECT_EQ(probeOf("BoxA").count("BoxA:exit:ZoneA"), 0);
    EXPECT_EQ(probeOf("ZoneB").count("ZoneB:exit:BoxB"), 0);
    // Shown again while still overlapping: a new enter.
    engine.findIncludingInactive("ZoneA")->setActive(true);
    steps(2);
    EXPECT_EQ(probeOf("BoxA").count("BoxA:enter:ZoneA"), 2);
}

// Truck and child both overlap the zone from the first step, so several enters are due at once:
// one for the truck's own box, and the child's delivered to both the child and the truck. The
// first hook to run hides the zone, and the rest must be dropped.
TEST_F(PhysicsFixture, CallbackHidingTheZoneCancelsLaterCallbacksNamingIt) {
    load([](Engine& e) {
        zone(e, "CheckPoint", {0, 0, 0}, {4, 4, 4});
        auto& truck = e.createObject("Truck");
        auto& rb = truck.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        truck.addComponent<BoxCollider>(BoxColliderDef{.size = {1, 1, 1}});
        truck.addComponent<PhysicsProbe>();
        auto& part = e.createObject("Parking", &truck);
        part.addComponent<BoxCollider>(BoxColliderDef{.size = {1, 1, 1}, .trigger = true});
        part.addComponent<PhysicsProbe>();
    });
    int reached = 0;
    // `c` is the other collider, here the zone's, so the hook hides the object that the callbacks
    // still waiting would name.
    auto hide = [&](gw::Collider& c) {
        ++reached;
        c.gameObject().setActive(false);
    };
    probeOf("Truck").onEnter = hide;
    probeOf("Parking").onEnter = hide;
    steps(3);
    // Which of the due callbacks comes first is left open. The test fixes just that no second one
    // follows.
    EXPECT_EQ(reached, 1);
}

TEST_F(PhysicsFixture, FrozenBodyStaysAndFallsOnceReleased) {
    load([](Engine& e) { box(e, "Crate", {0, 5, 0}); });
    auto* rb = engine.find("Crate")->getComponent<Rigidbody>();
    // Frozen before the first step, so the height can be compared with the starting 5 without
    // allowing for a fall.
    rb->setConstraints(gw::RigidbodyConstraints::FreezeAll);
    steps(20);
    EXPECT_FLOAT_EQ(engine.find("Crate")->transform().position().y, 5.f);
    EXPECT_EQ(rb->speed(), 0.f);
    rb->setConstraints(gw::RigidbodyConstraints::None);
    // 0.4 s of free fall is about 0.78 m, which puts the crate near 4.2. The limit of 4.5 leaves
    // room for how the fall is stepped.
    steps(20);
    EXPECT_LT(engine.find("Crate")->transform().position().y, 4.5f);
}

// A solid part moved within its body (an arm's bucket) pushes what it meets where it is now,
// not where it was built: a frozen machine's plate raised under a crate lifts it.
TEST_F(PhysicsFixture, APartMovedWithinAFrozenBodyLiftsWhatRestsOnIt) {
    load([](Engine& e) {
        auto& g = box(e, "Ground", {0, -0.5f, 0}, false);
        g.getComponent<BoxCollider>()->setSize({20, 1, 20});
        auto& machine = e.createObject("Machine");
        // The machine hangs half a metre clear of the ground, and just the freeze below keeps it
        // there.
        machine.transform().setPosition({5, 1, 0});
        machine.addComponent<Rigidbody>().setMass(20000);
        machine.addComponent<BoxCollider>(BoxColliderDef{.size = {1, 1, 1}});
        auto& plate = e.createObject("Plate");
        plate.setParent(&machine);
        // In the world this is (0, 0.1, 0): the plate lies on the ground with its top at 0.2. The
        // crate dropped from 0.8 therefore settles with its centre near 0.7.
        plate.transform().setLocalPosition({-5, -0.9f, 0});
        plate.addComponent<BoxCollider>(BoxColliderDef{.size = {2, 0.2f, 2}});
        box(e, "Crate", {0, 0.8f, 0});
    });
    // Set before the first step, so the machine and the plate under it have not moved when the
    // crate lands.
    engine.find("Machine")->getComponent<Rigidbody>()->setConstraints(
        gw::RigidbodyConstraints::FreezeAll);
    steps(60);
    const float resting = engine.find("Crate")->transform().position().y;
    for (int i = 0; i < 100; ++i) {
        gw::Transform& t = engine.find("Plate")->transform();
        // 0.02 m per step is 1 m/s, slow enough for the crate to ride up on the plate. The
        // machine's own transform is not touched.
        t.setLocalPosition(t.localPosition() + Vec3{0, 0.02f, 0});
        steps(1);
    }
    // The plate rose 2 m; the crate stays on it.
    EXPECT_NEAR(engine.find("Crate")->transform().position().y, resting + 2.0f, 0.15f);
    EXPECT_NEAR(engine.find("Crate")->transform().position().x, 0.f, 0.1f);
}

// A part moved within its body every step (an arm) stays in that body, but once its object is
// hung elsewhere it belongs where it hangs now: under another body, or alone.
TEST_F(PhysicsFixture, AColliderHungElsewhereBelongsWhereItHangsNow) {
    load([](Engine& e) {
        // Neither body has a collider of its own, so a ray near either of them can meet nothing
        // but the part.
        for (const char* name : {"Carrier", "Other"}) {
            auto& b = e.createObject(name);
            b.addComponent<Rigidbody>().setUseGravity(false);
        }
        e.find("Carrier")->getComponent<Rigidbody>()->setVelocity({1, 0, 0});
        e.find("Other")->transform().setPosition({20, 0, 0});
        auto& part = e.createObject("Part");
        part.setParent(e.find("Carrier"));
        part.addComponent<BoxCollider>(BoxColliderDef{.size = {1, 1, 1}});
    });
    GameObject& part = *engine.find("Part");
    auto bodyUnderPart = [&]() -> const Rigidbody* {
        // Carries changes of transform and parent into the world without running a step, so the
        // ray sees the part where it hangs now.
        physics.sync();
        const Vec3 p = part.transform().position();
        RaycastHit hit;
        // Starts 5 above the part's present position and reaches 5 below it, so it follows the
        // part wherever its parent has gone.
        if (!physics.raycast(p + Vec3{0, 5, 0}, {0, -1, 0}, 10, &hit)) return nullptr;
        EXPECT_EQ(hit.collider, part.getComponent<BoxCollider>());
        // Null when the collider hit belongs to no body, which is the answer expected under the
        // plain object.
        return hit.rigidbody;
    };
    auto swing = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Alternates between 0 and 0.01, so the local position differs from the step before. A
            // part that never moved would not show whether its body is looked up afresh.
            part.transform().setLocalPosition({0, 0.01f * static_cast<float>(i % 2), 0});
            steps(1);
        }
    };
    const Rigidbody* carrier = engine.find("Carrier")->getComponent<Rigidbody>();
    const Rigidbody* other = engine.find("Other")->getComponent<Rigidbody>();
    swing(5);
    EXPECT_EQ(bodyUnderPart(), carrier);

    struct Case {
        const char* name;
        GameObject* parent;
        const Rigidbody* body;
    };
    GameObject* holder = &engine.createObject("Holder");  // a plain object: no body
    // The order matters: from one body to another, then to none, then back to the first, so each
    // case starts from a different former owner.
    for (const Case& c :
         {Case{"Other", engine.find("Other"), other}, Case{"a plain object", holder, nullptr},
          Case{"Carrier", engine.find("Carrier"), carrier}}) {
        SCOPED_TRACE(c.name);
        // `swing` sets the local position straight after, so the part ends up at its new parent
        // whatever place this call leaves it in.
        part.setParent(c.parent, false);
        swing(4);
        EXPECT_EQ(bodyUnderPart(), c.body);
    }
}

TEST_F(PhysicsFixture, CentreOfMassOffsetDoesNotShiftTheObject) {
    load([](Engine& e) { box(e, "Crate", {3, 10, 0}); });
    auto* rb = engine.find("Crate")->getComponent<Rigidbody>();
    // The offset is uneven on all three axes, so mixing up the object's origin and the centre of
    // mass would show as a shift in x or z.
    rb->setCenterOfMass({0.4f, -0.3f, 0.2f});
    EXPECT_EQ(rb->centerOfMass(), (Vec3{0.4f, -0.3f, 0.2f}));
    steps(25);  // 0.5 s of free fall: 1.226 m
    const Vec3 p = engine.find("Crate")->transform().position();
    EXPECT_NEAR(p.x, 3.f, 1e-3f);
    EXPECT_NEAR(p.z, 0.f, 1e-3f);
    // The formula gives a fall of 1.226 m. If each step updates velocity before position, the sum
    // is 9.81 x 0.0004 x 325 = 1.275 m, just inside the tolerance, so tightening it would need a
    // stepped formula.
    EXPECT_NEAR(p.y, 10.f - 0.5f * 9.81f * 0.5f * 0.5f, 0.05f);
}

TEST_F(PhysicsFixture, MovingTheTransformTeleportsADynamicBodyAndKeepsItsVelocity) {
    load([](Engine& e) {
        auto& b = box(e, "Crate", {0, 0, 0});
        b.getComponent<Rigidbody>()->setUseGravity(false);
        b.getComponent<Rigidbody>()->setVelocity({1, 0, 0});
    });
    steps(10);
    // Replaces the 0.2 m gained so far. Ten more steps at 1 m/s add 0.2 again, hence 50.2 and not
    // 50.
    engine.find("Crate")->transform().setPosition({50, 0, 0});
    steps(10);
    EXPECT_NEAR(engine.find("Crate")->transform().position().x, 50.2f, 1e-3f);
}

TEST_F(PhysicsFixture, ForceAtAPointPushesAndTurnsTheBodyAndPointVelocityFollows) {
    load([](Engine& e) {
        box(e, "Crate", {0, 5, 0}).getComponent<Rigidbody>()->setUseGravity(false);
        box(e, "Lift", {5, 5, 0}).getComponent<Rigidbody>()->setIsKinematic(true);
    });
    auto* rb = engine.find("Crate")->getComponent<Rigidbody>();
    // A push along +z one metre to the side of the centre: forward, and turning about -y.
    rb->addForceAtPosition({0, 0, 10}, {1, 5, 0});
    steps(1);
    const Vec3 v = rb->velocity(), w = rb->angularVelocity();
    // One step of a force of 10 gives 10 x 0.02 = 0.2, which holds for a mass of 1.
    EXPECT_NEAR(v.z, 10 * kStep, 1e-4f);
    EXPECT_NEAR(v.x, 0.f, 1e-6f);
    EXPECT_LT(w.y, -0.1f);
    EXPECT_NEAR(w.x, 0.f, 1e-6f);
    const Vec3 centre = engine.find("Crate")->transform().position();
    const Vec3 side{1, 0, 0};
    // The velocity of a point on a turning body is v + w x side, written out by component. With
    // side along +x its z part is v.z - w.y, and as w.y is negative the point moves faster than
    // the centre.
    const Vec3 expected = v + Vec3{w.y * side.z - w.z * side.y, w.z * side.x - w.x * side.z,
                                   w.x * side.y - w.y * side.x};
    const Vec3 got = rb->pointVelocity(centre + side);
    EXPECT_NEAR(got.x, expected.x, 1e-4f);
    EXPECT_NEAR(got.z, expected.z, 1e-4f);
    EXPECT_GT(got.z, v.z) << "the far side swings forward faster";

    auto* lift = engine.find("Lift")->getComponent<Rigidbody>();
    // A kinematic body takes no motion from forces, so its position and the velocity at a point
    // must come out exactly unchanged and zero.
    lift->addForceAtPosition({0, 0, 10}, {6, 5, 0});
    steps(1);
    EXPECT_EQ(engine.find("Lift")->transform().position(), (Vec3{5, 5, 0}));
    EXPECT_EQ(lift->pointVelocity({6, 5, 0}), Vec3{});
}

// Everything stands on one vertical line: Shell around the ray's start, the trigger from 2 to 4,
// Roof's underside at 5.5 and High's at 8.5. Each query picks a different one by changing one
// argument or hiding one object.
TEST_F(PhysicsFixture, RayHitsTheNearestSolidColliderAndSkipsTriggersAndBoxesItStartsIn) {
    load([](Engine& e) {
        zone(e, "Zone", {0, 3, 0}, {2, 2, 2});
        box(e, "Shell", {0, 0, 0}, false);
        box(e, "Roof", {0, 6, 0}, false);
        box(e, "High", {0, 9, 0}, false);
    });
    gw::RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 1, 0}, gw::kInfinity, &hit));
    EXPECT_EQ(hit.gameObject()->name(), "Roof");
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    // The normal points back against the ray, out of the face that was hit.
    EXPECT_NEAR(hit.normal.y, -1.f, 1e-3f);

    ASSERT_TRUE(
        physics.raycast({0, 0, 0}, {0, 1, 0}, gw::kInfinity, &hit, gw::QueryTriggers::Collide));
    EXPECT_EQ(hit.gameObject()->name(), "Zone");

    // Five units end half a unit short of Roof, and the range limit must turn that into a miss.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 1, 0}, 5.f, &hit));
    // Downwards there is just Shell, and a box that contains the start of the ray is passed over.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, -1, 0}, gw::kInfinity, &hit));
    // A ray without a direction is answered with a miss.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}, gw::kInfinity, &hit));

    // No step runs between hiding Roof and the next ray, so the query itself must take the change
    // into account.
    engine.find("Roof")->setActive(false);
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 1, 0}, gw::kInfinity, &hit));
    EXPECT_EQ(hit.gameObject()->name(), "High");
}

TEST_F(PhysicsFixture, ScenarioDeliveryCallsBothSidesWithoutMovingAnything) {
    load([](Engine& e) {
        zone(e, "Zone", {0, 0, 0}, {2, 2, 2});
        box(e, "Box", {20, 0, 0});
    });
    auto& z = *engine.find("Zone")->getComponent<BoxCollider>();
    auto& b = *engine.find("Box")->getComponent<BoxCollider>();
    // The two objects are 20 m apart and no step runs, so every entry the probes hold comes from
    // these direct calls.
    gw::testhooks::deliverTrigger(physics, gw::TriggerPhase::Enter, b, z);
    gw::testhooks::deliverTrigger(physics, gw::TriggerPhase::Exit, b, z);
    gw::testhooks::deliverContact(physics, b, z, {1, 2, 3});
    EXPECT_EQ(probeOf("Box").count("Box:enter:Zone"), 1);
    EXPECT_EQ(probeOf("Zone").count("Zone:enter:Box"), 1);
    EXPECT_EQ(probeOf("Zone").count("Zone:exit:Box"), 1);
    EXPECT_EQ(probeOf("Zone").count("Zone:contact:Box"), 1);
    // The contact carries the point handed in, though neither collider is anywhere near it.
    EXPECT_EQ(probeOf("Box").lastContact.point, (Vec3{1, 2, 3}));
    EXPECT_EQ(engine.find("Box")->transform().position(), (Vec3{20, 0, 0}));
}

// A 33 x 33 terrain of 32 x 10 x 32 units with its corner away from the origin and a round
// hill in the middle (peak 8 units above the corner).
struct TerrainFixture : PhysicsFixture {
    // 33 samples span 32 cells over 32 units, so a cell is one unit wide and column and row
    // numbers serve directly as offsets in x and z.
    static constexpr int kRes = 33;
    const Vec3 corner{10, 2, 20};
    gw::Terrain* terrain = nullptr;

    void SetUp() override {
        load([this](Engine& e) {
            auto& t = e.createObject("Ground");
            t.transform().setPosition(corner);
            auto data = std::make_shared<gw::TerrainData>(kRes, Vec3{32, 10, 32});
            gw::HeightBlock hill(kRes, kRes);
            for (int r = 0; r < kRes; ++r)
                for (int c = 0; c < kRes; ++c) {
                    const float d2 = static_cast<float>((r - 16) * (r - 16) + (c - 16) * (c - 16));
                    // A fraction of the 10-unit height range: 0.8 at sample (16, 16) is 8 units.
                    // At a squared distance of 40 it is 0.8 / e, about 2.9 units, and at the map's
                    // corners practically flat.
                    hill.at(r, c) = 0.8f * std::exp(-d2 / 40.f);
                }
            data->setHeights(0, 0, hill);
            terrain = &t.addComponent<gw::Terrain>(data);
            t.addComponent<gw::TerrainCollider>();
        });
    }
    // World point above sample (row, col) plus a fraction of a cell.
    Vec3 at(float col, float row) const { return corner + Vec3{col, 0, row}; }
};

bool sameBits(const btVector3& a, const btVector3& b) {
    // Compares the three coordinates and leaves out the vector's fourth, unused float. Bytes are
    // compared, so even 0 and -0 count as different.
    return std::memcmp(&a[0], &b[0], 3 * sizeof(btScalar)) == 0;
}

// Counts the triangles a walk hands over, and keeps those whose bounds meet the box's.
struct TriangleRecorder : btTriangleCallback {
    // For use when the count is all that matters: the box is then a point at the origin, and
    // `reaching` has no meaning.
    TriangleRecorder() = default;
    TriangleRecorder(const btVector3& min, const btVector3& max) : boxMin(min), boxMax(max) {}
    int triangles = 0;
    btVector3 boxMin{0, 0, 0}, boxMax{0, 0, 0};
    std::vector<btVector3> reaching;
    void processTriangle(btVector3* t, int, int) override {
        ++triangles;
        // Stores three corners per triangle in the order given, so `reaching` can be compared with
        // another list corner by corner.
        if (TestTriangleAgainstAabb2(t, boxMin, boxMax)) reaching.insert(reaching.end(), t, t + 3);
    }
};

// The walk is skipped only for a box the stock walk would hand no triangle to: bumpy ground, boxes
// over it, touching a peak, at and past the grid's edges.
TEST(SiteHeightfield, ABoxCountsAsAboveOnlyWhenEveryTriangleUnderItLiesBelowIt) {
    constexpr int kWidth = 17;
    std::vector<float> heights(kWidth * kWidth);
    for (int j = 0; j < kWidth; ++j)
        for (int x = 0; x < kWidth; ++x)
            heights[j * kWidth + x] = 0.5f + 0.4f * std::sin(0.9f * static_cast<float>(x)) *
                                                 std::cos(0.7f * static_cast<float>(j));
    gw::bullet::SiteHeightfield ground(kWidth, heights.data());
    // Bullet centres a height field on its own middle. The samples run from 0.1 to 0.9, so with a
    // height range of 0 to 1 the ground lies between -4 and 4, and x and z between -16 and 16.
    ground.setLocalScaling(btVector3(2.f, 10.f, 2.f));  // 32 m square, 10 m of height range

    struct Case {
        const char* what;
        btVector3 min, max;
        bool above;
    };
    // A box counted as not above merely gets the ordinary walk. That is why a box off the grid may
    // answer false although no triangle lies under it.
    const Case cases[] = {
        {"well above the highest point", {-3, 4.5f, -3}, {3, 6, 3}, true},
        {"reaching down into a rise", {-3, 0.5f, -3}, {3, 6, 3}, false},
        {"under the ground", {-3, -9, -3}, {3, -8, 3}, false},
        {"above the ground over the edge", {12, 4.5f, -2}, {20, 6, 2}, true},
        {"wholly off the grid", {40, -9, 40}, {44, 9, 44}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ground.wholeAbove(c.min, c.max), c.above) << c.what;

    // Many boxes just above and below the ground's top: whenever one counts as above, the stock
    // walk hands over nothing for it.
    std::uint32_t seed = 12345;
    // A small generator with a fixed seed, so a failing box number can be found again on the next
    // run. The upper 24 bits divided by 2^24 give a fraction from 0 up to, but not including, 1.
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    bool sawAbove = false, sawNot = false;
    for (int i = 0; i < 400; ++i) {
        const btVector3 min(next(-18, 14), next(-2, 4.5f), next(-18, 14));
        // The sizes added are positive, so max stays above min on each axis. Boxes may start or
        // end past the grid's edge at 16.
        const btVector3 max = min + btVector3(next(0.1f, 6), next(0.1f, 3), next(0.1f, 6));
        TriangleRecorder all(min, max);
        // The qualified name calls Bullet's own walk, past the override, which makes it the
        // yardstick for the three checks below.
        ground.btHeightfieldTerrainShape::processAllTriangles(&all, min, max);
        const bool above = ground.wholeAbove(min, max);
        (above ? sawAbove : sawNot) = true;
        if (above) {
            EXPECT_EQ(all.triangles, 0) << "box " << i;
        }
        // And the shape's own walk hands over the same as the stock one.
        TriangleRecorder viaShape;
        ground.processAllTriangles(&viaShape, min, max);
        EXPECT_EQ(viaShape.triangles, all.triangles) << "box " << i;
        // And the triangles under the box are those of the stock walk that reach into it, in
        // its order, to the bit.
        std::vector<btVector3> under;
        ground.trianglesIn(min, max, under);
        // Asserted because the loop indexes both lists by the same k.
        ASSERT_EQ(under.size(), all.reaching.size()) << "box " << i;
        for (std::size_t k = 0; k < under.size(); ++k)
            EXPECT_TRUE(sameBits(under[k], all.reaching[k])) << "box " << i << ", corner " << k;
    }
    // Without boxes of both kinds, the check on boxes that count as above would prove nothing.
    EXPECT_TRUE(sawAbove && sawNot) << "the boxes should fall on both sides";
}

TEST_F(TerrainFixture, DownwardRaysMeetTheSurfaceTheTerrainReports) {
    // Sample points, cell middles on both sides of the diagonal, and points of the slope.
    const Vec3 points[] = {at(16, 16),      at(16.25f, 16.7f), at(16.7f, 16.25f), at(12.5f, 19.5f),
                           at(3.1f, 28.9f), at(0, 0),          at(31.9f, 0.1f)};
    for (const Vec3& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.z);
        gw::RaycastHit hit;
        // Starts 50 above the corner level, well over the 8-unit peak, so it meets the ground from
        // outside at each point.
        ASSERT_TRUE(physics.raycast(p + Vec3{0, 50, 0}, {0, -1, 0}, gw::kInfinity, &hit));
        EXPECT_EQ(hit.gameObject()->name(), "Ground");
        // Holds inside a cell only if the collider and the terrain split it along the same
        // diagonal, which is why the points include both halves.
        EXPECT_NEAR(hit.point.y, terrain->sampleHeight(p), 1e-3f);
        EXPECT_GT(hit.normal.y, 0.f);
    }
}

TEST_F(TerrainFixture, UpwardRayFromUnderTheHillHitsItsSurfaceUntilTheBlockIsLowered) {
    const Vec3 top = at(16.3f, 15.6f);
    const float surface = terrain->sampleHeight(top);
    // Makes sure the probe is well inside the hill. With the surface at least 7 up, 1.5 below it
    // is still far above the level dug down to later.
    ASSERT_GT(surface, corner.y + 7.f);
    const Vec3 probe{top.x, surface - 1.5f, top.z};

    gw::RaycastHit hit;
    ASSERT_TRUE(physics.raycast(probe, {0, 1, 0}, gw::kInfinity, &hit));
    EXPECT_EQ(hit.gameObject()->name(), "Ground");
    EXPECT_NEAR(hit.point.x, probe.x, 1e-3f);
    EXPECT_NEAR(hit.point.z, probe.z, 1e-3f);
    EXPECT_NEAR(hit.point.y, surface, 1e-3f);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    EXPECT_FALSE(physics.raycast(probe, {0, 1, 0}, 1.f)) << "the surface is 1.5 away";
    // From below the whole terrain too.
    ASSERT_TRUE(physics.raycast({probe.x, corner.y - 20, probe.z}, {0, 1, 0}, gw::kInfinity, &hit));
    EXPECT_NEAR(hit.point.y, surface, 1e-3f);

    // Dig the hill top down to 2 units above the corner: the probe now stands in the open, with
    // no step in between.
    terrain->terrainData().setHeights(12, 12, gw::HeightBlock(9, 9, 0.2f));
    EXPECT_FALSE(physics.raycast(probe, {0, 1, 0}, gw::kInfinity, &hit));
    ASSERT_TRUE(physics.raycast(probe, {0, -1, 0}, gw::kInfinity, &hit));
    EXPECT_NEAR(hit.point.y, corner.y + 2.f, 1e-3f);
}

TEST_F(TerrainFixture, ColliderFollowsNewDataAndANewMapSizeAtTheNextSync) {
    const Vec3 top = at(16, 16);
    gw::RaycastHit hit;
    auto flat = std::make_shared<gw::TerrainData>(9, Vec3{32, 10, 32});
    flat->setHeights(0, 0, gw::HeightBlock(9, 9, 0.5f));
    // Swaps the data object for one with a coarser grid and the same extent, so the shape cannot
    // merely refill the old samples. 0.5 of the height range puts the surface 5 up.
    terrain->setTerrainData(flat);
    physics.sync();
    ASSERT_TRUE(physics.raycast(top + Vec3{0, 50, 0}, {0, -1, 0}, gw::kInfinity, &hit));
    EXPECT_NEAR(hit.point.y, corner.y + 5.f, 1e-3f);

    // Changes the data the terrain already holds. With 65 samples over 64 units a cell is again
    // one unit, and (60, 60) lies on ground that the old 32-unit map did not reach.
    flat->setHeightmapResolution(65);  // all heights 0
    flat->setSize({64, 10, 64});
    physics.sync();
    ASSERT_TRUE(physics.raycast(at(60, 60) + Vec3{0, 50, 0}, {0, -1, 0}, gw::kInfinity, &hit));
    EXPECT_NEAR(hit.point.y, corner.y, 1e-3f);
}

TEST_F(TerrainFixture, BoxDroppedOnTheSlopeComesToRestOnTheGround) {
    auto& crate = engine.createObject("Crate");
    crate.transform().setPosition(at(4, 4) + Vec3{0, 6, 0});
    crate.addComponent<Rigidbody>();
    crate.addComponent<BoxCollider>(BoxColliderDef{.size = {1, 1, 1}});
    crate.addComponent<PhysicsProbe>();
    steps(150);
    EXPECT_EQ(probeOf("Crate").count("Crate:contact:Ground"), 1);
    const Vec3 p = crate.transform().position();
    // The ground is sampled where the crate ended, not where it was dropped, since it may slide on
    // the way.
    EXPECT_NEAR(p.y, terrain->sampleHeight(p) + 0.5f, 0.15f);
}

TEST_F(TerrainFixture, TriggerUnderABodyEntersTheTerrainWhenLoweredIntoIt) {
    // Gives the terrain's object a probe, so the callbacks on its side can be checked too.
    engine.find("Ground")->addComponent<PhysicsProbe>();
    auto& arm = engine.createObject("Arm");
    arm.transform().setPosition(at(6, 6) + Vec3{0, 3, 0});
    auto& rb = arm.addComponent<Rigidbody>();
    rb.setIsKinematic(true);
    auto& probe = engine.createObject("BucketProbe", &arm);
    // The trigger hangs 1 below the arm: it starts about 2 over the ground, is centred on the
    // surface when the arm is 1 above it, and is clear again at 3.
    probe.transform().setLocalPosition({0, -1, 0});
    probe.addComponent<BoxCollider>(BoxColliderDef{.size = {0.5f, 0.5f, 0.5f}, .trigger = true});
    probe.addComponent<PhysicsProbe>();
    steps(3);
    EXPECT_TRUE(probeOf("BucketProbe").heard.empty());
    const float ground = terrain->sampleHeight(at(6, 6));
    arm.transform().setPosition({at(6, 6).x, ground + 1.f, at(6, 6).z});
    steps(2);
    EXPECT_EQ(probeOf("BucketProbe").count("BucketProbe:enter:Ground"), 1);
    EXPECT_EQ(probeOf("Ground").count("Ground:enter:BucketProbe"), 1);
    arm.transform().setPosition({at(6, 6).x, ground + 3.f, at(6, 6).z});
    steps(2);
    EXPECT_EQ(probeOf("BucketProbe").count("BucketProbe:exit:Ground"), 1);
}

// Parts that pass through the terrain: a body made only of them, a body with one part of each
// kind, and a trigger. All of them still meet a static shelf under the ground.
TEST_F(TerrainFixture, PartsThatPassTheTerrainMeetEverythingButIt) {
    engine.find("Ground")->addComponent<PhysicsProbe>();
    const Vec3 spot = at(6, 6);
    auto& shelf = engine.createObject("Shelf");
    // One unit thick, so its top is 2.5 below the corner. It is large enough to lie under both the
    // sinker's and the feeler's spot.
    shelf.transform().setPosition({spot.x, corner.y - 3.f, spot.z + 3});
    shelf.addComponent<BoxCollider>(BoxColliderDef{.size = {20, 1, 30}});
    // The sinker passes through the ground onto the shelf under it.
    auto& sinker = engine.createObject("Sinker");
    // It has 10 m to fall from here to its rest on the shelf, about 72 of the 150 steps, so it
    // passes the surface at speed.
    sinker.transform().setPosition(spot + Vec3{0, 8, 0});
    sinker.addComponent<Rigidbody>();
    sinker.addComponent<BoxCollider>(BoxColliderDef{.size = {1, 1, 1}}).setTouchesTerrain(false);
    sinker.addComponent<PhysicsProbe>();
    // The cart's own box passes, its wide skid below does not: it stands on the skid, on the
    // flat ground at the terrain's corner.
    const Vec3 flat = at(2, 2);
    auto& cart = engine.createObject("Cart");
    cart.transform().setPosition(flat + Vec3{0, 1.5f, 0});
    cart.addComponent<Rigidbody>();
    cart.addComponent<BoxCollider>(BoxColliderDef{.size = {1, 1, 1}}).setTouchesTerrain(false);
    auto& skid = engine.createObject("Skid", &cart);
    // The skid hangs 1 below the cart and is 0.4 thick, so the cart's centre rests 1.2 above the
    // ground. That leaves its own box 0.7 clear, and the skid alone carries the cart.
    skid.transform().setLocalPosition({0, -1, 0});
    skid.addComponent<BoxCollider>(BoxColliderDef{.size = {3, 0.4f, 3}});
    // The trigger is lowered into the ground and onto the shelf.
    auto& arm = engine.createObject("Arm");
    arm.transform().setPosition(at(12, 6) + Vec3{0, 3, 0});
    arm.addComponent<Rigidbody>().setIsKinematic(true);
    auto& feeler = engine.createObject("Feeler", &arm);
    feeler.addComponent<BoxCollider>(BoxColliderDef{.size = {0.5f, 0.5f, 0.5f}, .trigger = true})
        .setTouchesTerrain(false);
    feeler.addComponent<PhysicsProbe>();
    steps(150);

    const float shelfTop = corner.y - 2.5f;
    EXPECT_NEAR(sinker.transform().position().y, shelfTop + 0.5f, 0.05f);
    EXPECT_EQ(probeOf("Sinker").count("Sinker:contact:Ground"), 0);
    EXPECT_EQ(probeOf("Sinker").count("Sinker:contact:Shelf"), 1);
    EXPECT_NEAR(cart.transform().position().y, terrain->sampleHeight(flat) + 1.2f, 0.05f);

    // The first stop puts the feeler wholly under the surface and still above the shelf, where a
    // Ground enter would appear if the setting were ignored. The second centres it on the shelf's
    // top face.
    arm.transform().setPosition({at(12, 6).x, terrain->sampleHeight(at(12, 6)) - 1.f, at(12, 6).z});
    steps(2);
    arm.transform().setPosition({at(12, 6).x, shelfTop, at(12, 6).z});
    steps(2);
    EXPECT_EQ(probeOf("Feeler").count("Feeler:enter:Ground"), 0);
    EXPECT_EQ(probeOf("Feeler").count("Feeler:enter:Shelf"), 1);
    EXPECT_EQ(probeOf("Ground").count("Ground:contact:Sinker"), 0);

    // Switched back, the cart's box meets the ground again: put a little into it (the skid
    // deep under the surface, where it meets no part of it), the box is pushed back up.
    cart.getComponent<BoxCollider>()->setTouchesTerrain(true);
    // Brings the box's underside to 0.3 below the surface. Pushed out fully, its centre would come
    // to about 0.5, so passing 0.4 shows the contact works again.
    cart.transform().setPosition({flat.x, terrain->sampleHeight(flat) + 0.2f, flat.z});
    steps(50);
    EXPECT_GT(cart.transform().position().y, terrain->sampleHeight(flat) + 0.4f);
}

// A trigger box held by a kinematic arm, as the excavator holds its bucket probe, or a dynamic
// body's own trigger moved by its transform.
struct Holder {
    const char* name;
    bool onKinematicArm;
};
// Two ways to move a trigger: as the child of a kinematic body, or on a dynamic body teleported by
// its transform. The tests below expect the same step numbers from both.
constexpr Holder kHolders[] = {{"bucket on a kinematic arm", true},
                               {"dynamic body's own trigger", false}};

struct TriggerBox {
    GameObject* holder = nullptr;
    PhysicsProbe* probe = nullptr;
    std::string name;
    // On the arm the box hangs 1 below its holder, so `place` raises the holder by 1 to put the
    // box itself where asked.
    bool onArm = false;
    // Puts the box's centre at `p`.
    void place(Vec3 p) const { holder->transform().setPosition(p + Vec3{0, onArm ? 1.f : 0, 0}); }
    std::string heard(const char* kind) const { return name + ":" + kind + ":Ground"; }
};

TriggerBox triggerBox(Engine& e, const Holder& h, Vec3 at) {
    TriggerBox t;
    t.onArm = h.onKinematicArm;
    t.holder = &e.createObject("Arm");
    auto& rb = t.holder->addComponent<Rigidbody>();
    // Without this the dynamic holder would drop between placements and change the step at which
    // it meets the ground.
    rb.setUseGravity(false);
    rb.setIsKinematic(h.onKinematicArm);
    // With an arm the box is a child object, otherwise the holder carries the collider itself.
    // `name` is taken from whichever it is, so `heard` builds the right key.
    GameObject& box = h.onKinematicArm ? e.createObject("BucketProbe", t.holder) : *t.holder;
    if (h.onKinematicArm) box.transform().setLocalPosition({0, -1, 0});
    box.addComponent<BoxCollider>(BoxColliderDef{.size = {0.5f, 0.5f, 0.5f}, .trigger = true});
    t.probe = &box.addComponent<PhysicsProbe>();
    t.name = box.name();
    t.place(at);
    return t;
}

// Both ends are included, and the result is empty when last is below first.
std::vector<int> stepRange(int first, int last) {
    std::vector<int> out;
    for (int s = first; s <= last; ++s) out.push_back(s);
    return out;
}

TEST_F(TerrainFixture, TriggerBoxInTheHillExitsAsSoonAsItIsBackAboveTheSurface) {
    struct Lowering {
        const char* name;
        float col, row;
        float depth;  // of the box centre under the surface; the box is 0.5 wide
    } lowerings[] = {
        {"half in at the top", 16, 16, 0},
        {"buried at the top", 16, 16, 2},
        {"half in on the slope", 12, 17, 0.1f},
        {"buried on the slope", 12, 17, 1.5f},
    };
    auto& ground = engine.find("Ground")->addComponent<PhysicsProbe>();
    for (const Holder& h : kHolders)
        for (const Lowering& l : lowerings) {
            SCOPED_TRACE(std::string(h.name) + ", " + l.name);
            const Vec3 spot = at(l.col, l.row);
            const float surface = terrain->sampleHeight(spot);
            const TriggerBox box = triggerBox(engine, h, {spot.x, surface + 3, spot.z});
            steps(3);
            EXPECT_TRUE(box.probe->heard.empty());

            // The box is placed between steps, so the very next step is the one that must report
            // it.
            const int lowered = box.probe->stepNow() + 1;
            box.place({spot.x, surface - l.depth, spot.z});
            steps(10);
            // Clear of the surface under the whole box (the slope rises less than 0.4 across
            // it), yet inside the terrain's height range.
            const int lifted = box.probe->stepNow() + 1;
            // The box's underside is 0.75 above the surface at its centre, more than the slope
            // rises across it.
            box.place({spot.x, surface + 1, spot.z});
            // The box's top stays under the terrain's greatest height. It is thus still within the
            // terrain's bounds, and the exit has to come from the surface itself.
            ASSERT_LT(surface + 1.25f, corner.y + 10);
            steps(5);

            EXPECT_EQ(box.probe->steps(box.heard("enter")), std::vector<int>{lowered});
            // If the box is placed after step 3, `lowered` is 4, ten steps end at 13 and `lifted`
            // is 14, so the stays must be exactly 5 to 13.
            EXPECT_EQ(box.probe->steps(box.heard("stay")), stepRange(lowered + 1, lifted - 1));
            EXPECT_EQ(box.probe->steps(box.heard("exit")), std::vector<int>{lifted});
            EXPECT_EQ(ground.steps("Ground:exit:" + box.name), std::vector<int>{lifted});
            engine.destroy(*box.holder);
            steps(1);
            // The ground's probe is shared by all cases. It is cleared after the removal step, so
            // nothing said about this box reaches the next case.
            ground.heard.clear();
        }
}

// The ground moves instead: a block edit at the hill top under a trigger box resting there.
TEST_F(TerrainFixture, BlockEditUnderARestingTriggerBoxEntersOrExitsIt) {
    struct Case {
        const char* name;
        float above;      // box centre over the surface at the top
        float newHeight;  // of the edited block, a fraction of the height range
        bool wasInside;
    } cases[] = {
        {"top dug down below a box half in", 0, 0.2f, true},
        {"top dug down below a buried box", -2, 0.2f, true},
        {"top raised over a box above it", 1, 1.0f, false},
    };
    gw::TerrainData& data = terrain->terrainData();
    // A copy of the untouched hill, written back after each case so that all of them start from
    // the same ground.
    const gw::HeightBlock hill = data.getHeights(0, 0, kRes, kRes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 top = at(16, 16);
        const TriggerBox box =
            triggerBox(engine, kHolders[0], {top.x, terrain->sampleHeight(top) + c.above, top.z});
        steps(3);
        // The box starts in place, so the enter belongs to the first of the three steps just run,
        // which is two before the present one.
        EXPECT_EQ(box.probe->steps(box.heard("enter")),
                  c.wasInside ? std::vector<int>{box.probe->stepNow() - 2} : std::vector<int>{});
        // Drops the enter from the setup. The lists below then hold just what the edit caused.
        box.probe->heard.clear();

        // The block covers samples 12 to 20 around the top. At 0.2 the surface drops from 8 to 2
        // units and frees a box at 8 or 6. At 1.0 it rises to 10 and swallows one at 9.
        data.setHeights(12, 12, gw::HeightBlock(9, 9, c.newHeight));
        const int edited = box.probe->stepNow() + 1;
        steps(4);
        // Four steps follow the edit: the first brings the enter or exit, and the other three
        // bring stays if the box is now inside.
        const std::vector<int> none, once{edited}, after = stepRange(edited + 1, edited + 3);
        EXPECT_EQ(box.probe->steps(box.heard("exit")), c.wasInside ? once : none);
        EXPECT_EQ(box.probe->steps(box.heard("enter")), c.wasInside ? none : once);
        EXPECT_EQ(box.probe->steps(box.heard("stay")), c.wasInside ? none : after);
        engine.destroy(*box.holder);
        data.setHeights(0, 0, hill);
        steps(1);
    }
}

// A solid box resting on the hill top while a block of the ground is edited, under it or beside
// it, with the box awake or put to sleep as Bullet would after it came to rest.
TEST_F(TerrainFixture, BlockEditUnderARestingBoxMovesItOntoTheNewSurfaceAndLeavesOthersAlone) {
    struct Case {
        const char* name;
        bool asleep;
        int x, y;         // first column and row of the 9 x 9 block
        float newHeight;  // of the block, a fraction of the height range
        bool under;       // the block lies under the box
    } cases[] = {
        {"top dug down under an awake box", false, 12, 12, 0.2f, true},
        {"top dug down under a sleeping box", true, 12, 12, 0.2f, true},
        {"top raised under a sleeping box", true, 12, 12, 0.83f, true},
        {"slope dug down beside an awake box", false, 19, 12, 0.f, false},
        {"slope dug down beside a sleeping box", true, 19, 12, 0.f, false},
    };
    gw::TerrainData& data = terrain->terrainData();
    const gw::HeightBlock hill = data.getHeights(0, 0, kRes, kRes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 top = at(16, 16);
        auto& crate = engine.createObject("Crate");
        // Half the box plus a gap of 0.05, so it settles on the peak almost without a fall and
        // does not roll off.
        crate.transform().setPosition({top.x, terrain->sampleHeight(top) + 0.55f, top.z});
        auto& rb = crate.addComponent<Rigidbody>();
        crate.addComponent<BoxCollider>(BoxColliderDef{.size = {1, 1, 1}});
        steps(50);
        const Vec3 rest = crate.transform().position();
        ASSERT_NEAR(rest.y, corner.y + 8.5f, 0.05f);
        // The test reaches for Bullet's own body because it needs to force the sleep and to ask
        // for the activity state directly.
        btRigidBody* body = gw::bullet::rigidBodyOf(rb);
        ASSERT_NE(body, nullptr);
        // Forced, because this body was not given leave to sleep at rest.
        if (c.asleep) body->forceActivationState(ISLAND_SLEEPING);

        // From column 12 the 9 x 9 block reaches 20 and lies under the box at 16. From column 19
        // it begins about 2.5 units beyond the box's side.
        data.setHeights(c.x, c.y, gw::HeightBlock(9, 9, c.newHeight));
        steps(100);
        const Vec3 p = crate.transform().position();
        if (c.under) {
            // At 0.83 the ground is 8.3 up, so the box must be lifted by 0.3. At 0.2 it falls 6
            // units, about 1.1 s of the 2 s given.
            EXPECT_NEAR(p.y, corner.y + c.newHeight * 10 + 0.5f, 0.05f);
            EXPECT_LT(rb.speed(), 0.05f);
        } else {
            EXPECT_NEAR(p.y, rest.y, 1e-3f);
            EXPECT_NEAR(p.x, rest.x, 1e-3f);
            EXPECT_NEAR(p.z, rest.z, 1e-3f);
            // An edit beside the box must not wake a sleeper, nor put an awake box to sleep.
            EXPECT_EQ(body->isActive(), !c.asleep);
        }
        engine.destroy(crate);
        steps(1);
        data.setHeights(0, 0, hill);
    }
}

// Block writes: clipped to the map at every edge, values clamped, dirty rectangle of what changed.
TEST(TerrainBlocks, WritesStayInsideTheMapAndReadsPastTheEdgeGiveTheEdge) {
    constexpr int R = 17;
    struct Case {
        const char* name;
        // May reach outside the map. For x = -2 and w = 4 the columns are -2 to 1, of which 0 and
        // 1 remain, and y = -5 with h = 8 leaves rows 0 to 2, hence {0, 0, 2, 3}.
        int x, y, w, h;
        gw::DirtyRect dirty;  // what was written
    } cases[] = {
        {"far corner", R - 3, R - 3, 8, 8, {R - 3, R - 3, 3, 3}},
        {"far column edge", R - 1, 4, 8, 2, {R - 1, 4, 1, 2}},
        {"before the start", -2, -5, 4, 8, {0, 0, 2, 3}},
        {"inside", 3, 5, 2, 2, {3, 5, 2, 2}},
        {"wholly outside", R, 0, 4, 4, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gw::TerrainData data(R, Vec3{16, 4, 16});
        // Takes away whatever the new map has marked already, so the second call reports just the
        // write below.
        data.takeDirtyHeights();
        data.setHeights(c.x, c.y, gw::HeightBlock(c.w, c.h, 0.5f));
        const gw::DirtyRect d = data.takeDirtyHeights();
        EXPECT_EQ(d.x, c.dirty.x);
        EXPECT_EQ(d.y, c.dirty.y);
        EXPECT_EQ(d.width, c.dirty.width);
        EXPECT_EQ(d.height, c.dirty.height);
        for (int r = 0; r < R; ++r)
            for (int col = 0; col < R; ++col) {
                const bool inside = col >= c.dirty.x && col < c.dirty.x + c.dirty.width &&
                                    r >= c.dirty.y && r < c.dirty.y + c.dirty.height;
                // Checks the whole map, so a value that wrapped to the opposite edge or landed a
                // row off would be found.
                ASSERT_EQ(data.height(r, col), inside ? 0.5f : 0.f) << r << "," << col;
            }
    }
    // Reading past the far edge repeats the edge samples.
    gw::TerrainData data(R, Vec3{16, 4, 16});
    // One column wide and R high, so it fills the last column and leaves the one before it at 0.
    gw::HeightBlock edge(1, R, 0.25f);
    data.setHeights(R - 1, 0, edge);
    // Columns and rows 15 to 18 are asked for and 16 is the last. Index 0 therefore reads sample
    // 15, and 1 to 3 repeat sample 16.
    const gw::HeightBlock read = data.getHeights(R - 2, R - 2, 4, 4);
    EXPECT_EQ(read.at(0, 0), 0.f);
    EXPECT_EQ(read.at(3, 1), 0.25f);
    EXPECT_EQ(read.at(3, 3), 0.25f);
}

TEST(TerrainBlocks, HeightsAreClampedToTheRangeAndWeightsKeptAsWritten) {
    gw::TerrainData data(9, Vec3{8, 4, 8}, 8, 3);
    gw::HeightBlock h(4, 1);
    // One value below the range, one above, one that is not a number and one that is fine. NaN
    // needs its own check because it fails ordinary comparisons, and it must come out as 0.
    h.values = {-0.5f, 1.5f, NAN, 0.75f};
    data.setHeights(0, 0, h);
    EXPECT_EQ(data.getHeights(0, 0, 4, 1).values, (std::vector<float>{0.f, 1.f, 0.f, 0.75f}));

    gw::AlphaBlock a(2, 1, 3);
    // Two cells of three weights each. 1.4 and -0.1 lie outside 0 to 1 on purpose, since weights
    // are not clamped as heights are.
    a.values = {0.2f, 1.4f, -0.1f, 0, 0, 1};
    data.setAlphamaps(7, 7, a);  // the second cell falls off the map
    // Reads the untouched cell at column 6 as well. It shows the starting weights, the first layer
    // at 1 and the others at 0.
    const gw::AlphaBlock back = data.getAlphamaps(6, 7, 2, 1);
    EXPECT_EQ(back.values, (std::vector<float>{1, 0, 0, 0.2f, 1.4f, -0.1f}));
}

TEST(PhysicsWorldLifetime, WorldGoingFirstOrLastLeavesNoDanglingState) {
    {
        Engine engine;
        // Held by pointer so that it can be ended while the engine, the scene and its colliders
        // live on.
        auto world = std::make_unique<gw::PhysicsWorld>(engine);
        gwtest::loadScene(engine, [](Engine& e) {
            auto& b = e.createObject("b");
            b.addComponent<Rigidbody>();
            b.addComponent<BoxCollider>();
        });
        engine.runFrames(3, kStep);
        auto* c = engine.find("b")->getComponent<BoxCollider>();
        EXPECT_TRUE(c->inWorld());
        world.reset();
        // The collider outlives its world here, so it must know it is out and must not keep hold
        // of anything in it.
        EXPECT_FALSE(c->inWorld());
        EXPECT_EQ(engine.service<gw::PhysicsWorld>(), nullptr);
        // Frames must still run with physics objects in the scene and no world to serve them.
        engine.runFrames(3, kStep);
    }
    {
        Engine engine;
        engine.scenes().add("T", [](Engine& e) {
            auto& b = e.createObject("b");
            b.addComponent<Rigidbody>();
            b.addComponent<BoxCollider>();
        });
        // Loaded with no world present, so the components come alive with nothing to register
        // with.
        engine.loadSceneNow(0);
        // A world made after the scene picks up what is already there.
        gw::PhysicsWorld world(engine);
        // Asked before a frame has run: the world's constructor must take in the existing
        // colliders itself.
        EXPECT_TRUE(engine.find("b")->getComponent<BoxCollider>()->inWorld());
        engine.runFrames(10, kStep);
        EXPECT_LT(engine.find("b")->transform().position().y, 0.f);
    }
}

}  // namespace

namespace {

// Boxes tumbling onto each other and onto a floor: a scene whose outcome hangs on every step
// landing where it did and on the order in which the contacts are found and solved.
void buildPile(Engine& e) {
    auto& floor = e.createObject("floor");
    floor.addComponent<BoxCollider>(BoxColliderDef{.size = {40, 1, 40}});
    for (int i = 0; i < 12; ++i) {
        auto& b = e.createObject("pile" + std::to_string(i));
        const float f = static_cast<float>(i);
        // The boxes are stacked 1.1 apart, with small shifts that repeat every 3 in x and every 4
        // in z. They land off centre and tumble instead of forming a straight tower.
        b.transform().setPosition(
            {0.3f * static_cast<float>(i % 3), 1.2f + 1.1f * f, 0.2f * static_cast<float>(i % 4)});
        b.transform().setRotation(gw::Quat::fromEuler({7 * f, 11 * f, 5 * f}));
        b.addComponent<Rigidbody>();
        b.addComponent<BoxCollider>(BoxColliderDef{.size = {1, 1, 1}});
    }
}

// Many bodies spread over a wide field.
void buildCrowd(Engine& e) {
    auto& floor = e.createObject("floor");
    floor.addComponent<BoxCollider>(BoxColliderDef{.size = {400, 1, 400}});
    for (int i = 0; i < 150; ++i) {
        auto& b = e.createObject("crowd" + std::to_string(i));
        // 37 and 53 share no factor with 150, so the 150 boxes get 150 different x and z values
        // from -75 to 74. They spread over the field without starting inside one another.
        b.transform().setPosition({static_cast<float>((i * 37) % 150) - 75.f,
                                   1.5f + static_cast<float>(i % 5),
                                   static_cast<float>((i * 53) % 150) - 75.f});
        b.addComponent<Rigidbody>();
        b.addComponent<BoxCollider>(BoxColliderDef{.size = {1, 1, 1}});
    }
}

// Every pose of the pile after `frames` frames of a 60 Hz display from its load.
std::vector<float> pileAfter(Engine& e, int frames) {
    // 97 frames are about 1.617 s or 80.8 steps of 0.02 s, so the run ends with part of a step
    // left over. That remainder is what a later load must not inherit.
    e.runFrames(frames, 1.0 / 60.0);
    std::vector<float> out;
    for (int i = 0; i < 12; ++i) {
        const gw::Transform& t = e.find("pile" + std::to_string(i))->transform();
        const Vec3 p = t.position();
        const gw::Quat q = t.rotation();
        // Seven numbers per box, position then rotation, 84 in all.
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

struct Before {
    const char* what;
    const char* scene;
    int frames;       // at 60 Hz, against physics steps of 50 Hz: most counts end between two steps
    float timeScale;  // as the scene left it
};

// Each case names what happens between two loads of the pile, and the second run is held against
// the first.
class PhysicsWorldLoads : public ::testing::TestWithParam<Before> {};

TEST_P(PhysicsWorldLoads, EveryLoadOfAScenePlaysItTheSameWhateverCameBefore) {
    const Before& b = GetParam();
    Engine engine;
    gw::PhysicsWorld world(engine);
    engine.scenes().add("pile", buildPile);
    engine.scenes().add("crowd", buildCrowd);
    engine.loadSceneNow(*engine.scenes().indexOf("pile"));
    // The yardstick: the pile played in a fresh engine and world with nothing before it.
    const std::vector<float> first = pileAfter(engine, 97);
    engine.loadSceneNow(*engine.scenes().indexOf(b.scene));
    engine.runFrames(b.frames, 1.0 / 60.0);
    // Set after the frames, so the scene has run normally and is then left with this scale.
    engine.setTimeScale(b.timeScale);
    engine.loadSceneNow(*engine.scenes().indexOf("pile"));
    // Loading must put the scale back to 1. With a scale of 0 left over, the pile would never
    // move.
    EXPECT_EQ(engine.timeScale(), 1.f);
    // Compared for exact equality. Leftover time or contacts found in another order would change
    // the tumbling, and a tolerance could hide it.
    EXPECT_EQ(pileAfter(engine, 97), first);
}

// The name of each case becomes part of the test's name, where gtest accepts letters, digits and
// underscores, so `what` is written as one word.
INSTANTIATE_TEST_SUITE_P(Before, PhysicsWorldLoads,
                         ::testing::Values(Before{"TheSameSceneLeftBetweenTwoSteps", "pile", 97, 1},
                                           Before{"AnotherSceneWithManyBodies", "crowd", 131, 1},
                                           Before{"ASceneThatStoppedTheTime", "crowd", 40, 0}),
                         [](const auto& tested) { return std::string(tested.param.what); });

TEST(PhysicsWorldLoads, ABodyKeptAcrossLoadsTakesPartInTheNextSceneAtItsOwnSpeed) {
    Engine engine;
    gw::PhysicsWorld world(engine);
    gwtest::loadScene(engine, [](Engine& e) {
        auto& kept = e.createObject("kept");
        auto& body = kept.addComponent<Rigidbody>();
        body.setUseGravity(false);
        kept.addComponent<BoxCollider>();
        // Marks the object to survive the next load, so its body and collider must still be in the
        // world afterwards.
        e.dontDestroyOnLoad(kept);
    });
    GameObject& kept = *engine.find("kept");
    kept.getComponent<Rigidbody>()->setVelocity({2, 0, 0});
    // Moves the body 0.2 m before the load, so it arrives in the next scene already under way.
    engine.runFrames(5, kStep);
    // The next scene has a wall in the kept body's way.
    gwtest::loadScene(
        engine,
        [](Engine& e) {
            auto& wall = e.createObject("wall");
            wall.transform().setPosition({3, 0, 0});
            wall.addComponent<BoxCollider>(BoxColliderDef{.size = {1, 4, 4}});
        },
        "walled");
    // Checked before another frame runs, so the kept collider must be in the world as soon as the
    // load is done.
    ASSERT_TRUE(kept.getComponent<BoxCollider>()->inWorld());
    EXPECT_NEAR(kept.getComponent<Rigidbody>()->velocity().x, 2.f, 1e-4f);
    // It runs on up to the wall's near face, half a box short of the wall's middle, and no
    // further.
    float furthest = kept.transform().position().x;
    // 100 steps at 2 m/s would carry it 4 m, past the wall, if it were not stopped. The greatest x
    // is tracked because the body may rebound before the loop ends.
    for (int i = 0; i < 100; ++i) {
        engine.runFrames(1, kStep);
        furthest = std::max(furthest, kept.transform().position().x);
    }
    // The wall's near face is at 2.5, and half a unit box before that is 2.
    EXPECT_NEAR(furthest, 2.f, 0.05f);
}

}  // namespace

namespace {

struct Reach {
    const char* what;
    Vec3 at;
    Vec3 size;
    float yaw;  // degrees about Y
    // How far the boxes reach into each other along the axis where they overlap least, or 0 when
    // they are apart or just touching.
    float depth;
};

class Penetration : public ::testing::TestWithParam<Reach> {};

// A unit box hung 3 m along X below a parent, and a loose box placed about it by its transform
// alone: no step runs between, and neither box needs to take part in the world.
TEST_P(Penetration, TwoBoxesReachIntoEachOtherWhereTheyStandNow) {
    const Reach& r = GetParam();
    Engine engine;
    gwtest::loadScene(engine, [](Engine& e) {
        auto& parent = e.createObject("parent");
        // The parent's -3 and the part's local 3 cancel, so the part stands at the origin. Using
        // the local position by mistake would put it 3 m off.
        parent.transform().setPosition({-3, 0, 0});
        auto& part = e.createObject("part", &parent);
        part.transform().setLocalPosition({3, 0, 0});
        // Disabled on purpose: the depth must come from the shape and transform, not from the
        // collider's entry in the world.
        part.addComponent<BoxCollider>(BoxColliderDef{.size = {1, 1, 1}}).setEnabled(false);
        e.createObject("probe").addComponent<BoxCollider>(BoxColliderDef{.size = {1, 1, 1}});
    });
    GameObject& probe = *engine.find("probe");
    probe.transform().setPosition(r.at);
    // Set straight before the measurement with no frame between, so an answer taken from an
    // earlier pose would be wrong.
    probe.transform().setRotation(gw::Quat::fromEuler({0, r.yaw, 0}));
    auto& mine = *probe.getComponent<BoxCollider>();
    mine.setSize(r.size);
    const auto& part = *engine.find("part")->getComponent<BoxCollider>();
    EXPECT_NEAR(gw::penetration(mine, part), r.depth, 1e-4f);
    EXPECT_NEAR(gw::penetration(part, mine), r.depth, 1e-4f) << "either way round";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, Penetration,
    ::testing::Values(Reach{"Apart", {1.7f, 0, 0}, {1, 1, 1}, 0, 0},
                      Reach{"FaceToFace", {1.0f, 0, 0}, {1, 1, 1}, 0, 0},
                      Reach{"Overlapping", {0.7f, 0, 0}, {1, 1, 1}, 0, 0.3f},
                      Reach{"FromAbove", {0, 0.8f, 0}, {1, 1, 1}, 0, 0.2f},
                      Reach{"ALongBoxAcross", {0, 0.7f, 0}, {6, 1, 1}, 0, 0.3f},
                      Reach{"ATurnedCornerJustIn", {1.2f, 0, 0}, {1, 1, 1}, 45, 0.0071068f},
                      Reach{"ATurnedCornerOut", {1.25f, 0, 0}, {1, 1, 1}, 45, 0},
                      Reach{"ThinWallsCrossed", {0, 0, 0}, {0.1f, 3, 3}, 90, 0.55f}),
    [](const auto& tested) { return std::string(tested.param.what); });

}  // namespace

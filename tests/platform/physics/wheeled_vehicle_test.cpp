// The wheeled-vehicle controller on flat ground: gears, top speeds, brakes, driven and steering
// axles, its two stages, a kinematic chassis, and the lifetimes of the world, body and vehicle.
#include "platform/physics/wheeled_vehicle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "tests/support/scenes.h"

namespace {

using gw::Engine;
using gw::GameObject;
using gw::Vec3;
using gw::WheeledVehicleController;

// Drives a simulated car through whole engine frames of one fixed step and judges the controller
// by what can be read back: position, speed, gear, wheel torques and model rotations. The
// fixture's scene builds the ground, the chassis and four wheels. A test then writes demands and
// axle settings to the controller, lets time pass and compares. Nothing is reset within a test, so
// each phase or table case starts from the motion the one before it left. The last tests build
// their own objects, to remove parts of the vehicle in different orders and to read the torque
// curve without an engine.
constexpr double kStep = 0.02;

// Records the order in which the controller calls its two stages.
struct StageLog {
    std::vector<std::string> calls;
};
// Both stage records append to one log held by reference, so the order of calls across the two
// stages can be seen, not just the calls within each.
class LoggedInputs : public gw::InputRecord {
public:
    explicit LoggedInputs(StageLog& log) : log_(log) {}
    void Main(WheeledVehicleController&) override { log_.calls.push_back("input"); }

private:
    StageLog& log_;
};
class LoggedLighting : public gw::LightingRecord {
public:
    explicit LoggedLighting(StageLog& log) : log_(log) {}
    void Main(WheeledVehicleController& c) override {
        // The gear is read at the moment of the call, so the entry also shows the controller's
        // state when this stage runs.
        log_.calls.push_back("lighting gear " + std::to_string(c.gear()));
    }

private:
    StageLog& log_;
};

// A 1.2 t car on a 400 x 400 slab: front axle steers, rear axle driven.
struct CarFixture : ::testing::Test {
    Engine engine;
    // Declared after the engine it is built on, so it is destroyed before it.
    gw::PhysicsWorld physics{engine};
    // Points at a component the scene callback creates; null until SetUp has loaded the scene.
    WheeledVehicleController* car = nullptr;
    GameObject* body = nullptr;
    gw::VehicleRecords records;  // handed to the car when the scene creates it

    void SetUp() override {
        engine.scenes().add("T", [this](Engine& e) {
            auto& ground = e.createObject("Ground");
            // The slab is 1 thick and centred at -0.5, which puts its top at y = 0.
            ground.transform().setPosition({0, -0.5f, 0});
            ground.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {400, 1, 400}});

            auto& c = e.createObject("Car");
            c.setTag("Vehicle");
            c.transform().setPosition({0, 0.8f, 0});
            c.addComponent<gw::Rigidbody>().setMass(1200);
            c.addComponent<gw::BoxCollider>(
                gw::BoxColliderDef{.center = {0, 0.3f, 0}, .size = {1.8f, 0.6f, 4}});
            // The records are moved out here, so they must be filled before the scene loads, and a
            // second load would not find them again.
            car = &c.addComponent<WheeledVehicleController>(std::move(records));
            const Vec3 mounts[] = {
                {-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
            const char* names[] = {"FL", "FR", "RL", "RR"};
            // The axles must exist before the loop, which takes references into this list.
            car->axles.resize(2);
            for (int i = 0; i < 4; ++i) {
                auto& w = e.createObject(names[i], &c);
                w.transform().setLocalPosition(mounts[i]);
                auto& wc = w.addComponent<gw::WheelCollider>();
                wc.radius = 0.4f;
                // The model hangs from the car, not from the wheel object, so its rotation against
                // the chassis is the steering and spin given to it.
                auto& visual = e.createObject(std::string(names[i]) + " model", &c);
                // i / 2 picks the axle and i % 2 the side: FR is i = 1, so axle 0, right; RL is i
                // = 2, so axle 1, left.
                gw::Axle& axle = car->axles[static_cast<std::size_t>(i / 2)];
                gw::Wheel& wheel = i % 2 ? axle.right : axle.left;
                wheel.collider = &wc;
                wheel.visual = &visual;
            }
            car->axles[0].steering = true;
            car->axles[0].powered = false;
            car->axles[1].powered = true;
            // Low, as the game's centre-of-mass component puts it: a car with its mass up in
            // the middle of its box spins under full braking.
            c.getComponent<gw::Rigidbody>()->setCenterOfMass({0, 0, 0});
            body = &c;
        });
        engine.loadSceneNow(0);
    }
    // Rounds to the nearest whole frame, since the cast alone would drop a frame when the quotient
    // falls just short: 0.2 s is 10 frames.
    void seconds(double s) { engine.runFrames(static_cast<int>(s / kStep + 0.5), kStep); }
    Vec3 position() const { return body->transform().position(); }
    // The order is that of wheels(); the tests index it as FL, FR, RL, RR.
    std::vector<float> torques() {
        std::vector<float> out;
        for (gw::Wheel* w : car->wheels()) out.push_back(w->torque);
        return out;
    }
};

// Gear 0 is reverse, 1 is neutral and 2 upwards are the forward gears; forward is +z.
TEST_F(CarFixture, ThrottleDrivesForwardBrakeStopsReverseBacksUp) {
    seconds(1);  // settle on the springs
    ASSERT_NEAR(position().z, 0.f, 0.05f);
    EXPECT_EQ(car->gear(), 1) << "neutral at a standstill";
    for (gw::Wheel* w : car->wheels()) EXPECT_TRUE(w->collider->isGrounded());

    car->inputs().yAxis = 1;
    seconds(4);
    const float driven = position().z;
    EXPECT_GT(driven, 10.f);
    EXPECT_GT(car->forwardSpeed(), 5.f);
    EXPECT_GE(car->gear(), 2);
    EXPECT_GT(car->engineRpm(), car->minRpm);
    EXPECT_NEAR(position().x, 0.f, 0.2f) << "straight ahead";
    EXPECT_FLOAT_EQ(car->speedKmh(), car->speed() * 3.6f);

    car->inputs().yAxis = 0;
    car->brake = true;
    // The flag and the torque are set together here, and cleared together before reversing.
    car->brakeTorque = car->maxBrakeTorque;
    seconds(4);
    EXPECT_LT(car->speed(), 0.1f);
    const float stopped = position().z;
    seconds(1);
    EXPECT_NEAR(position().z, stopped, 0.05f) << "held by the brake";
    for (float t : torques()) EXPECT_EQ(t, 0.f) << "no drive while braking";

    car->brake = false;
    car->brakeTorque = 0;
    car->inputs().yAxis = -1;
    seconds(3);
    EXPECT_EQ(car->gear(), 0);
    EXPECT_LT(car->forwardSpeed(), -2.f);
    EXPECT_LT(position().z, stopped - 3.f);
}

// The reverse case starts while the car still rolls forward at about 40 km/h, so its 12 seconds
// must cover braking to a stop as well as gaining speed backwards.
TEST_F(CarFixture, FullDemandLevelsOffAtTheTopSpeedOfItsDirection) {
    car->maxSpeed = 40;
    car->maxReverseSpeed = 15;
    struct Case {
        float demand, limitKmh;
    } cases[] = {{1, 40}, {-1, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.demand);
        car->inputs().yAxis = c.demand;
        seconds(12);
        // Multiplying by the demand makes speed in the demanded direction positive: -4 m/s under
        // demand -1 gives 14.4 km/h, inside the allowed 10 to 15.5.
        const float kmh = car->forwardSpeed() * 3.6f * c.demand;
        EXPECT_LE(kmh, c.limitKmh + 0.5f);
        EXPECT_GT(kmh, c.limitKmh - 5.f);
    }
}

TEST_F(CarFixture, ReverseDemandWhileRollingForwardBrakesFirst) {
    car->inputs().yAxis = 1;
    seconds(3);
    ASSERT_GT(car->forwardSpeed(), 4.f);
    const float before = car->forwardSpeed();
    car->inputs().yAxis = -1;
    // Ten frames only: long enough to lose speed, short enough that the car is still rolling
    // forward.
    seconds(0.2);
    EXPECT_GE(car->gear(), 2) << "still in a forward gear while braking";
    EXPECT_LT(car->forwardSpeed(), before);
    for (float t : torques()) EXPECT_EQ(t, 0.f);
    seconds(4);
    EXPECT_EQ(car->gear(), 0);
    EXPECT_LT(car->forwardSpeed(), 0.f);
}

// The third case leaves the front axle unpowered and still expects four driven wheels, so the
// all-wheel flag must override the axles' own settings.
TEST_F(CarFixture, PoweredAxlesDecideWhichWheelsDrive) {
    struct Case {
        const char* name;
        bool front, rear, awd;
        std::vector<bool> drives;  // FL FR RL RR
    } cases[] = {
        {"rear", false, true, false, {false, false, true, true}},
        {"front", true, false, false, {true, true, false, false}},
        {"all wheels by flag", false, true, true, {true, true, true, true}},
    };
    car->inputs().yAxis = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        car->axles[0].powered = c.front;
        car->axles[1].powered = c.rear;
        car->allWheelDrive = c.awd;
        const float z0 = position().z;
        seconds(1);
        const std::vector<float> t = torques();
        int driving = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(t[i] > 0, c.drives[i]) << i;
            driving += t[i] > 0;
        }
        for (std::size_t i = 0; i < 4; ++i)
            if (c.drives[i]) {
                // The driven wheels share the torque equally: with two at 100 each, 100 * 2 equals
                // the sum 100 + 100 + 0 + 0.
                EXPECT_FLOAT_EQ(t[i] * static_cast<float>(driving), t[0] + t[1] + t[2] + t[3]);
            }
        EXPECT_GT(position().z, z0 + 0.5f) << "moves on";
    }
    // No powered axle: the car rolls free and speeds up no more.
    car->axles[0].powered = car->axles[1].powered = false;
    car->allWheelDrive = false;
    seconds(0.5);  // the chassis levels out of its squat
    const float v = car->forwardSpeed();
    seconds(1);
    for (float t : torques()) EXPECT_EQ(t, 0.f);
    EXPECT_LE(car->forwardSpeed(), v + 1e-3f);
}

TEST_F(CarFixture, ANewAxleListIsTakenUpAtTheNextStep) {
    car->inputs().yAxis = 1;
    seconds(1);
    // The same wheels in a new list (new storage), then the front axle alone, driven.
    std::vector<gw::Axle> moved(car->axles);
    // Growing the copy and moving it in gives the car's list a new address, so pointers to the old
    // wheels no longer hold.
    moved.reserve(16);
    car->axles = std::move(moved);
    seconds(0.5);
    gw::Axle front = car->axles[0];
    front.powered = true;
    // Here the count changes while the storage may stay the same, so the controller can't rely on
    // the address alone to notice a new list.
    car->axles = {front};
    const float z = position().z;
    seconds(1);
    EXPECT_GT(position().z, z + 1.f);
    EXPECT_GT(car->axles[0].left.torque, 0.f);
    EXPECT_GT(car->axles[0].right.torque, 0.f);
}

TEST_F(CarFixture, SteeringRightTurnsTowardsPositiveX) {
    car->inputs().yAxis = 0.6f;
    car->inputs().xAxis = 1;
    seconds(3);
    EXPECT_GT(position().x, 1.f);
    EXPECT_GT(body->transform().forward().x, 0.3f);
    // The front wheels' models turn with the steering, the rear ones do not (their axles, which
    // spinning leaves alone, show it).
    const gw::Quat chassis = body->transform().rotation();
    // Taking the chassis rotation out leaves the wheel's own, and applying it to the right vector
    // gives the axle's direction. Steering right by an angle a turns that to z = -sin(a); 30
    // degrees would give -0.5.
    const Vec3 front =
        (chassis.inverse() * engine.find("Car")->findChild("FL model")->transform().rotation()) *
        Vec3::right();
    const Vec3 rear =
        (chassis.inverse() * engine.find("Car")->findChild("RL model")->transform().rotation()) *
        Vec3::right();
    EXPECT_NEAR(front.z, -std::sin(car->maxSteerAngle * gw::kDeg2Rad), 1e-3f);
    EXPECT_NEAR(rear.z, 0.f, 1e-3f);
}

// The same car, created with records that log their calls.
struct LoggedCarFixture : CarFixture {
    StageLog log;
    void SetUp() override {
        // Must come before the base SetUp, which loads the scene and hands the records to the car.
        records = {std::make_unique<LoggedInputs>(log), std::make_unique<LoggedLighting>(log)};
        CarFixture::SetUp();
    }
};

TEST_F(LoggedCarFixture, StagesRunLightingFirstAndOnlyWhileTaggedVehicle) {
    engine.runFrames(2, kStep);
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"lighting gear 1", "input", "lighting gear 1", "input"}));
    // Drops the calls made while tagged, so that any entry found below came after the tag changed.
    log.calls.clear();
    body->setTag("Untagged");
    car->inputs().yAxis = 1;
    engine.runFrames(5, kStep);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_GE(car->gear(), 2) << "the demands still drive";
}

// The throttle stays down throughout, so the car must hold still against a drive demand and move
// off again once released.
TEST_F(CarFixture, KinematicOrHiddenChassisIsLeftWhereItIs) {
    seconds(0.5);
    car->inputs().yAxis = 1;
    body->getComponent<gw::Rigidbody>()->setIsKinematic(true);
    const Vec3 p = position();
    seconds(1);
    // Compared exactly: a kinematic chassis may not creep even by a rounding error.
    EXPECT_EQ(position(), p);
    body->getComponent<gw::Rigidbody>()->setIsKinematic(false);
    seconds(1);
    EXPECT_GT(position().z, p.z + 0.3f);
    body->setActive(false);
    seconds(0.5);
    body->setActive(true);
    seconds(1);
    EXPECT_GT(car->forwardSpeed(), 1.f);
}

// The raycast vehicle holds the chassis body and the world: whichever goes first, nothing
// dangles (the sanitizer build checks) and the controller carries on without it.
TEST(VehicleLifetime, WorldBodyOrVehicleMayGoFirst) {
    enum class First { World, Body, VehicleObject, Controller };
    for (First first : {First::World, First::Body, First::VehicleObject, First::Controller}) {
        SCOPED_TRACE(static_cast<int>(first));
        Engine engine;
        // Held by pointer so that the world can be destroyed while the engine lives on.
        auto physics = std::make_unique<gw::PhysicsWorld>(engine);
        WheeledVehicleController* car = nullptr;
        gwtest::loadScene(engine, [&](Engine& e) {
            e.createObject("Ground").addComponent<gw::BoxCollider>(
                gw::BoxColliderDef{.center = {0, -0.5f, 0}, .size = {100, 1, 100}});
            auto& c = e.createObject("Car");
            c.setTag("Vehicle");
            c.transform().setPosition({0, 0.6f, 0});
            c.addComponent<gw::Rigidbody>().setMass(1000);
            c.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {1, 0.5f, 2}});
            car = &c.addComponent<WheeledVehicleController>();
            car->axles.resize(1);
            auto& w = e.createObject("W", &c);
            car->axles[0].left.collider = &w.addComponent<gw::WheelCollider>();
            car->inputs().yAxis = 1;
        });
        engine.runFrames(5, kStep);
        // Shows that the wheel's ray was already finding the ground, so what is removed next was
        // in use.
        ASSERT_TRUE(car->axles[0].left.collider->isGrounded());
        // Taken before the switch, as two of its cases destroy the controller; car must not be
        // used after it.
        GameObject& obj = car->gameObject();
        switch (first) {
            case First::World:
                physics.reset();
                break;
            case First::Body:
                engine.destroy(*obj.getComponent<gw::Rigidbody>());
                break;
            case First::VehicleObject:
                engine.destroy(obj);
                break;
            case First::Controller:
                engine.destroy(*car);
                break;
        }
        // No expectation follows: the case passes if these frames, and the teardown after them,
        // run through.
        engine.runFrames(5, kStep);
    }
}

// The curve holds fractions of maxEngineTorque by rpm, joined by straight lines. At 2500, halfway
// between 1 and 0.75, the fraction is 0.875, so 200 gives 175. Below 1000 the first fraction holds
// (100) and above 3000 the last (150).
TEST(KitEngine, TheTorqueFollowsItsCurveAndIsLevelBeyondItsEnds) {
    WheeledVehicleController car;
    car.maxEngineTorque = 200;
    struct Case {
        float rpm, torque;
    } flat[] = {{0, 200}, {3000, 200}, {9000, 200}};
    // Checked before a curve is assigned: the full torque then applies at each speed tried.
    for (const Case& c : flat) EXPECT_FLOAT_EQ(car.engineTorqueAt(c.rpm), c.torque) << c.rpm;
    car.torqueCurve = {{1000, 0.5f}, {2000, 1}, {3000, 0.75f}};
    const Case curved[] = {{500, 100},  {1000, 100}, {1500, 150}, {2000, 200},
                           {2500, 175}, {3000, 150}, {4000, 150}};
    for (const Case& c : curved) EXPECT_FLOAT_EQ(car.engineTorqueAt(c.rpm), c.torque) << c.rpm;
}

}  // namespace

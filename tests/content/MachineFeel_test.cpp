// How the game's machines pull away, brake and turn, measured by the physics on open ground of
// the gameplay scene: the dumper truck from 0 to 40 km/h and back to a stop, empty and loaded, on
// the flat and up an 8 % grade; the tracked excavator's turn on its tracks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "GameWorld.h"
#include "core/EventManager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/objects.h"
#include "platform/physics/physics.h"
#include "platform/physics/wheeled_vehicle.h"
#include "platform/reflect.h"
#include "platform/store.h"
#include "platform/terrain.h"
#include "sitework/SoilLedger.h"
#include "sitework/SoilPile.h"
#include "vehicle/CargoWeight.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kGrade = 0.08f;

// The free-drive scene (no site), its terrain made an even plain or a straight ramp up along +Z
// through the middle, and the truck standing on it facing up the ramp.
struct OpenGround {
    GameWorld w;
    gw::Engine& e = w.engine;
    gw::GameObject* truck = nullptr;
    gw::WheeledVehicleController* car = nullptr;
    gw::Terrain* ground = nullptr;

    explicit OpenGround(float grade) {
        e.store().setString("unlockvideo", "false");
        e.store().setInt("levelno", 99);
        w.load(4);
        ground = gw::Terrain::active(e);
        gw::TerrainData& data = ground->terrainData();
        const int res = data.heightmapResolution();
        const gw::Vec3 size = data.size();
        gw::HeightBlock block(res, res);
        for (int r = 0; r < res; ++r)
            for (int c = 0; c < res; ++c) {
                const float z = size.z * static_cast<float>(r) / static_cast<float>(res - 1);
                block.at(r, c) = (2 + grade * z) / size.y;
            }
        data.setHeights(0, 0, block);
        EventManager::VehicleChangeEvent.Raise(0);
        truck = e.find("DumperTruck");
        car = truck->getComponentInChildren<gw::WheeledVehicleController>();
        const gw::Vec3 start = ground->position() + gw::Vec3{size.x * 0.5f, 0, size.z * 0.1f};
        truck->transform().setPosition({start.x, ground->sampleHeight(start) + 1.0f, start.z});
        truck->transform().setEulerAngles({0, 0, 0});
        e.service<gw::PhysicsWorld>()->sync();
        e.runFrames(90, kFrame);  // settle on the springs
    }

    // Sand as the sand-delivery levels load it (a full bed, counted by the soil ledger), the
    // other loads shown on the bed.
    void load(const char* name) {
        if (std::string(name) == "DumperSand") {
            EventManager::DumperSandScaleEvent.Raise();
        } else {
            gw::GameObject* heap = truck->findChild("dumperBack")->findChild(name);
            heap->setActive(true);
            heap->transform().setLocalScale(gw::Vec3::one());
        }
        e.runFrames(5, kFrame);
    }

    // Seconds from a standstill to `kmh` with the race pedal held; a large number if never.
    double pullAway(float kmh) {
        car->inputs().yAxis = 1;
        double t = 0;
        for (; t < 60 && car->speedKmh() < kmh; t += kFrame) e.runFrames(1, kFrame);
        return t;
    }

    // Metres from the press of the brake to a stop.
    float stoppingDistance() {
        car->inputs().yAxis = 0;
        car->inputs().BreakPress = true;
        const gw::Vec3 from = truck->transform().position();
        for (double t = 0; t < 30 && car->speedKmh() > 0.5f; t += kFrame) e.runFrames(1, kFrame);
        const gw::Vec3 to = truck->transform().position();
        car->inputs().BreakPress = false;
        return std::hypot(to.x - from.x, to.z - from.z);
    }
};

struct Run {
    const char* name;
    const char* load;  // null: empty
    float grade;
};

struct Figures {
    double pullAway;
    float braking;
};

Figures measure(const Run& r) {
    OpenGround g(r.grade);
    if (r.load) g.load(r.load);
    Figures f;
    f.pullAway = g.pullAway(40);
    f.braking = g.stoppingDistance();
    std::printf("%-22s 0-40 km/h %5.1f s   40-0 km/h %5.1f m   mass %6.0f kg\n", r.name, f.pullAway,
                f.braking, g.truck->getComponent<gw::Rigidbody>()->mass());
    return f;
}

TEST(MachineFeel, TheTruckPullsAwayAndBrakesLikeALoadedSiteTipper) {
    const Figures flat = measure({"empty, flat", nullptr, 0});
    const Figures uphill = measure({"empty, 8 % uphill", nullptr, kGrade});
    const Figures sand = measure({"sand, flat", "DumperSand", 0});
    const Figures pipes = measure({"pipes, flat", "DumperPipes", 0});
    const Figures sandUphill = measure({"sand, 8 % uphill", "DumperSand", kGrade});

    // Empty on the flat: a slow, steady pull-away and a stop in a few truck lengths.
    EXPECT_GE(flat.pullAway, 6.0);
    EXPECT_LE(flat.pullAway, 10.0);
    EXPECT_GT(flat.braking, 6.0f);
    EXPECT_LT(flat.braking, 25.0f);
    // Every load and every climb makes it slower, and a load makes it stop later.
    EXPECT_GT(uphill.pullAway, flat.pullAway + 0.5);
    EXPECT_GT(sand.pullAway, flat.pullAway + 1.0);
    EXPECT_GT(pipes.pullAway, flat.pullAway + 1.0);
    EXPECT_GT(sandUphill.pullAway, sand.pullAway + 0.5);
    EXPECT_GT(sand.braking, flat.braking + 1.0f);
    EXPECT_GT(pipes.braking, flat.braking + 1.0f);
    // Loaded up the grade it still climbs at a walking pace and more.
    OpenGround climb(kGrade);
    climb.load("DumperSand");
    EXPECT_LT(climb.pullAway(20), 20.0);
}

TEST(MachineFeel, TheLoadsWeighAsTheyLie) {
    OpenGround g(0);
    auto* cargo = g.truck->getComponent<CargoWeight>();
    ASSERT_NE(cargo, nullptr);
    auto* body = g.truck->getComponent<gw::Rigidbody>();
    const float empty = body->mass();
    gw::GameObject* bed = g.truck->findChild("dumperBack");
    gw::GameObject* sand = bed->findChild("DumperSand");
    SoilLedger* ledger = SoilLedger::instance.get();
    ASSERT_NE(ledger, nullptr);
    // The sand weighs by the share of the bed the soil ledger says it fills, whatever the heap
    // shows: after a tip the flattened heap stays shown but weighs nothing.
    struct Case {
        const char* name;
        float sandScale;   // < 0: the sand hidden
        float sandVolume;  // m3 in the ledger's bed (of 10)
        bool stones, pipes;
        float added;  // kg
    } cases[] = {
        {"empty", -1, 0, false, false, 0},
        {"a first pour of sand", 0.51f, 1, false, false, 240},
        {"half a bed", 0.8f, 5, false, false, 1200},
        {"a full bed", 1, 10, false, false, 2400},
        {"tipped out, the heap flattened", 0.29f, 0, false, false, 0},
        {"stones", -1, 0, true, false, 1500},
        {"pipes and stones", -1, 0, true, true, 3500},
        {"tipped out again", -1, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        sand->setActive(c.sandScale >= 0);
        if (c.sandScale >= 0) sand->transform().setLocalScale({1, c.sandScale, 1});
        ledger->bed = c.sandVolume;
        bed->findChild("DumperStones")->setActive(c.stones);
        bed->findChild("DumperPipes")->setActive(c.pipes);
        g.e.runFrames(3, kFrame);
        EXPECT_NEAR(body->mass(), empty + c.added, 1) << c.name;
        // The load sits in the middle of the bed, above the frame and over the rear axle: the
        // centre of mass moves up and back with its weight (the empty one low and forward).
        const gw::Vec3 centre = body->centerOfMass();
        const gw::Vec3 bedMiddle{0, 2.5f, -0.7f}, emptyCentre{0, 0.7f, 0.2f};
        const gw::Vec3 expected = (emptyCentre * empty + bedMiddle * c.added) / (empty + c.added);
        EXPECT_NEAR(centre.y, expected.y, 0.01f) << c.name;
        EXPECT_NEAR(centre.z, expected.z, 0.01f) << c.name;
    }
}

// The pull-away from 0 to 40 km/h grows with the mass the truck carries: on the flat the engine
// drives the whole mass through the same gears, so the time grows about as the mass does (a
// little more, as the rolling resistance grows with it too).
TEST(MachineFeel, APullAwayTakesLongerAsTheLoadWeighs) {
    struct LoadCase {
        const char* name;
        float sand;         // m3 in the bed
        const char* shown;  // another load shown on the bed, or null
    };
    const LoadCase cases[] = {
        {"a bucket of sand", 1, nullptr},    {"half a bed of sand", 5, nullptr},
        {"a full bed of sand", 10, nullptr}, {"stones", 0, "DumperStones"},
        {"pipes", 0, "DumperPipes"},
    };
    OpenGround empty(0);
    const float emptyMass = empty.truck->getComponent<gw::Rigidbody>()->mass();
    const double emptyTime = empty.pullAway(40);
    for (const LoadCase& k : cases) {
        SCOPED_TRACE(k.name);
        OpenGround g(0);
        if (k.sand > 0) {
            EventManager::DumperSandScaleEvent.Raise();
            SoilLedger::instance->bed = k.sand;
        }
        if (k.shown) g.truck->findChild("dumperBack")->findChild(k.shown)->setActive(true);
        g.e.runFrames(5, kFrame);
        const float ratio = g.truck->getComponent<gw::Rigidbody>()->mass() / emptyMass;
        ASSERT_GT(ratio, 1.01f);
        const double time = g.pullAway(40);
        std::printf("%-20s mass x%.2f  0-40 km/h %.1f s (x%.2f)\n", k.name, ratio, time,
                    time / emptyTime);
        EXPECT_GT(time / emptyTime, ratio * 0.95);
        EXPECT_LT(time / emptyTime, ratio * 1.15);
    }
}

// A full bed tipped in the truck's way and left to slump is ground like any other: the truck
// climbs over it (its wheels ride up the pile's height) and comes down beyond it.
TEST(MachineFeel, TheTruckDrivesOverATippedPile) {
    OpenGround g(0);
    gw::Component* found = g.ground->gameObject().findComponent("SoilPile");
    ASSERT_NE(found, nullptr);
    auto* pile = static_cast<SoilPile*>(found);
    const gw::Vec3 start = g.truck->transform().position();
    const gw::Vec3 at = start + gw::Vec3{0, 0, 14};
    const float groundY = g.ground->sampleHeight(at);
    ASSERT_NEAR(pile->Deposit(at, 10.0), 10.0, 0.01);
    ASSERT_TRUE(pile->Settle(20000));
    pile->Publish();
    const float top = g.ground->sampleHeight(at) - groundY;
    ASSERT_GT(top, 1.0f);
    float highest = -1e9f;
    g.car->inputs().yAxis = 0.5f;
    for (double t = 0; t < 20 && g.truck->transform().position().z < at.z + 10; t += kFrame) {
        g.e.runFrames(1, kFrame);
        highest = std::max(highest, g.truck->transform().position().y);
    }
    const gw::Vec3 end = g.truck->transform().position();
    EXPECT_GT(end.z, at.z + 10) << "stuck at the pile";
    // The body rose by a good part of the pile's height while passing over it, and it stands on
    // the ground again beyond it.
    EXPECT_GT(highest - start.y, 0.4f * top);
    EXPECT_NEAR(end.y, start.y, 0.3f);
}

TEST(MachineFeel, TheLockFallsWithSpeed) {
    OpenGround g(0);
    struct Sample {
        float kmh;
        float lock;
    } samples[] = {{0, 0}, {20, 0}, {35, 0}};
    for (Sample& s : samples) {
        g.car->inputs().yAxis = s.kmh > 0 ? 1.f : 0.f;
        for (double t = 0; t < 30 && g.car->speedKmh() < s.kmh; t += kFrame)
            g.e.runFrames(1, kFrame);
        // Steering as the keyboard does it on a desktop.
        g.e.input().setAxis("Horizontal", 1);
        g.e.runFrames(60, kFrame);  // time for the wheels to reach the lock
        s.lock = g.car->steerAngle();
        s.kmh = g.car->speedKmh();
        g.e.input().setAxis("Horizontal", 0);
        g.e.runFrames(30, kFrame);
    }
    EXPECT_NEAR(samples[0].lock, g.car->maxSteerAngle, 3);
    EXPECT_LT(samples[1].lock, samples[0].lock * 0.85f) << "at " << samples[1].kmh << " km/h";
    EXPECT_LT(samples[2].lock, samples[1].lock) << "at " << samples[2].kmh << " km/h";
}

TEST(MachineFeel, TheExcavatorTurnsOnItsTracksAtAMachinesPace) {
    OpenGround g(0);
    EventManager::VehicleChangeEvent.Raise(1);
    gw::GameObject* excavator = g.e.find("Excavator");
    ASSERT_NE(excavator, nullptr);
    g.e.runFrames(30, kFrame);
    gw::Component* tracks = excavator->findComponent("ExcavatorScript");
    ASSERT_NE(tracks, nullptr);
    struct Case {
        const char* op;
        float sign;  // + to the right
    } cases[] = {{"ExcavatorScript.LeftTurn", -1}, {"ExcavatorScript.RightTurn", 1}};
    for (const Case& c : cases) {
        const gw::Vec3 f0 = excavator->transform().forward();
        g.e.registry().call(*tracks, c.op, gw::Arg{true}, g.e.log());
        g.e.runFrames(120, kFrame);
        g.e.registry().call(*tracks, c.op, gw::Arg{false}, g.e.log());
        const gw::Vec3 f1 = excavator->transform().forward();
        const float turned =
            std::atan2(f0.z * f1.x - f0.x * f1.z, f0.x * f1.x + f0.z * f1.z) * 180 / 3.14159265f;
        // Two seconds of a held key at 20 to 30 degrees a second.
        EXPECT_GE(turned * c.sign, 40) << c.op;
        EXPECT_LE(turned * c.sign, 62) << c.op;
    }
}

}  // namespace

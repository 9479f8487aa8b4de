// The excavator's zones and the parking colliders of the other vehicles: parking ends the level
// whatever the counters, water fails only the excavator, checkpoints advance the route, and a
// parking collider stops the body it finds upward in its hierarchy.
#include "sitework/ExcavatorTasks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteFixture.h"
#include "platform/physics/physics.h"
#include "platform/physics/testing.h"
#include "sitework/Parking.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct TriggerTest : SiteTest {
    // The engine belongs to the base fixture, so it already exists when this member is built from
    // it.
    gw::PhysicsWorld physics{engine};
    gw::GameObject* excavator = nullptr;
    gw::BoxCollider* excavatorBox = nullptr;
    gw::GameObject* mixer = nullptr;  // the body, on the vehicle's root
    gw::GameObject* mixerChassis = nullptr;
    gw::GameObject* mixerSensor = nullptr;  // carries Parking, two levels below the body
    gw::BoxCollider* sensorBox = nullptr;
    std::vector<gw::GameObject*> zones;
    BusRecorder* bus = nullptr;
    RouteSite route;

    void SetUp() override {
        SiteTest::SetUp();
        scene([this](gw::Engine& e) {
            bus = &e.createObject("bus").addComponent<BusRecorder>();
            route = buildRoute(e, 3);
            excavator = &e.createObject("Excavator");
            excavator->addComponent<gw::Rigidbody>().setUseGravity(false);
            excavatorBox = &excavator->addComponent<gw::BoxCollider>();
            excavator->addComponent<ExcavatorTasks>();

            mixer = &e.createObject("Mixer");
            // The mixer, the zones at x = -30 and the excavator at the origin stand well apart.
            // Contacts therefore come from enter, except in the two tests that move a zone or
            // checkpoint onto the excavator.
            mixer->transform().setPosition({0, 0, 20});
            mixer->addComponent<gw::Rigidbody>().setUseGravity(false);
            mixerChassis = &e.createObject("Chassis", mixer);
            mixerSensor = &e.createObject("ParkSensor", mixerChassis);
            sensorBox = &mixerSensor->addComponent<gw::BoxCollider>();
            mixerSensor->addComponent<Parking>();
            // The order fixes the indexes used below: 0 parking, 1 water, 2 CheckPoint, 3
            // Untagged. The position reads zones.size() before the push, so they stand at z = 0,
            // 10, 20 and 30.
            for (const char* tag : {"parking", "water", "CheckPoint", "Untagged"}) {
                auto& z = e.createObject(std::string("zone-") + tag);
                z.setTag(tag);
                z.transform().setPosition({-30, 0, 10.0f * static_cast<float>(zones.size())});
                z.addComponent<gw::BoxCollider>(
                    gw::BoxColliderDef{.size = {2, 2, 2}, .trigger = true});
                zones.push_back(&z);
            }
        });
        // One frame starts the components. What they send while starting is then cleared, so each
        // test hears just the events it causes.
        engine.runFrames(1, kFrame);
        bus->heard.clear();
    }
    // The zone's box is dereferenced unchecked, so the object passed in must carry a BoxCollider.
    void enter(gw::Collider& self, gw::GameObject& zone) {
        gw::testhooks::deliverTrigger(physics, gw::TriggerPhase::Enter, self,
                                      *zone.getComponent<gw::BoxCollider>());
    }
    // Cuts the '@' and time from each entry, leaving the event text in the order it was sent.
    std::vector<std::string> heard() const {
        std::vector<std::string> out;
        for (auto& h : bus->heard) out.push_back(h.substr(0, h.rfind('@')));
        return out;
    }
    gw::Rigidbody& body(gw::GameObject* o) const { return *o->getComponent<gw::Rigidbody>(); }
};

TEST_F(TriggerTest, TheExcavatorsParkingEndsTheLevelWhateverTheCounters) {
    struct Case {
        const char* name;
        int done, total;
    };
    const Case cases[] = {{"nothing done", 0, 3}, {"all done", 3, 3}, {"no tasks", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Parking takes the tag off the zone and makes the body kinematic, so both are put back
        // before each row. Otherwise the second row would find a used zone and a body already
        // stopped.
        zones[0]->setTag("parking");
        body(excavator).setIsKinematic(false);
        bus->heard.clear();
        LevelManager::excavatorTasks = c.done;
        LevelManager::totalTasks = c.total;
        enter(*excavatorBox, *zones[0]);
        EXPECT_EQ(zones[0]->tag(), "Untagged");
        EXPECT_TRUE(body(excavator).isKinematic());
        EXPECT_EQ(heard(), std::vector<std::string>{"AutoParkEvent Excavator zone-parking"});
        // Parking leaves the counters as they were: it ends the level without counting as a task.
        EXPECT_EQ(LevelManager::excavatorTasks, c.done);
        EXPECT_EQ(LevelManager::dumperTasks, 0);
        enter(*excavatorBox, *zones[0]);  // consumed
        EXPECT_EQ(bus->count("AutoParkEvent"), 1);
    }
}

TEST_F(TriggerTest, WaterFailsTheExcavatorButNotAParkingCollider) {
    // The parking collider goes first because the excavator's entry removes the water tag. The
    // other way round, its silence would be due to the missing tag.
    enter(*sensorBox, *zones[1]);
    EXPECT_EQ(zones[1]->tag(), "water");
    EXPECT_TRUE(bus->heard.empty());

    enter(*excavatorBox, *zones[1]);
    // The second entry meets an untagged zone, so the failure is sent once.
    enter(*excavatorBox, *zones[1]);
    EXPECT_EQ(zones[1]->tag(), "Untagged");
    EXPECT_EQ(heard(), std::vector<std::string>{"GameFailEvent"});
    EXPECT_FALSE(body(excavator).isKinematic());
}

TEST_F(TriggerTest, CheckpointsAdvanceTheRouteForBothComponents) {
    auto& cps = route.checkPoints;
    enter(*excavatorBox, *cps[0]);
    EXPECT_FALSE(cps[0]->activeSelf());
    EXPECT_TRUE(cps[1]->activeSelf());
    EXPECT_EQ(route.effect->playCount(), 1);
    // The second checkpoint is taken by the mixer's sensor, so both components move the same route
    // forward: each entry hides one checkpoint, shows the next and plays the effect once more.
    enter(*sensorBox, *cps[1]);
    EXPECT_FALSE(cps[1]->activeSelf());
    EXPECT_TRUE(cps[2]->activeSelf());
    EXPECT_EQ(route.effect->playCount(), 2);
    EXPECT_EQ(heard(), (std::vector<std::string>{"CheckPointSoundEvent", "CheckPointSoundEvent"}));
}

TEST_F(TriggerTest, ACheckpointWithoutALevelManagerStillHidesAndSounds) {
    route.level->gameObject().setActive(false);
    // With no instance there is no route to advance, so the effect isn't played. Hiding the
    // checkpoint and its sound must not depend on the manager.
    LevelManager::instance.reset();
    enter(*excavatorBox, *route.checkPoints[0]);
    EXPECT_FALSE(route.checkPoints[0]->activeSelf());
    EXPECT_EQ(heard(), std::vector<std::string>{"CheckPointSoundEvent"});
    EXPECT_EQ(route.effect->playCount(), 0);
}

TEST_F(TriggerTest, AParkingColliderStopsTheBodyItFindsUpward) {
    enter(*sensorBox, *zones[0]);
    EXPECT_EQ(zones[0]->tag(), "Untagged");
    // The sensor has no body of its own. The search passes the chassis and finds the one on the
    // root, two levels up.
    EXPECT_TRUE(body(mixer).isKinematic());
    // The event names the collider's own object; the parking scene finds the vehicle from it.
    EXPECT_EQ(heard(), std::vector<std::string>{"AutoParkEvent ParkSensor zone-parking"});
    EXPECT_FALSE(body(excavator).isKinematic());
}

TEST_F(TriggerTest, AParkingColliderWithTheBodyOnItsOwnObjectStopsThatOne) {
    // The chassis is the sensor's parent, so this body is nearer than the one on the root. The
    // search stops at the first it meets and the mixer's own body keeps moving.
    auto& own = mixerChassis->addComponent<gw::Rigidbody>();
    own.setUseGravity(false);
    enter(*sensorBox, *zones[0]);
    EXPECT_TRUE(own.isKinematic());
    EXPECT_FALSE(body(mixer).isKinematic());
}

TEST_F(TriggerTest, UntaggedZonesDoNothing) {
    enter(*excavatorBox, *zones[3]);
    enter(*sensorBox, *zones[3]);
    EXPECT_TRUE(bus->heard.empty());
    EXPECT_FALSE(body(excavator).isKinematic());
    EXPECT_FALSE(body(mixer).isKinematic());
}

TEST_F(TriggerTest, TheExcavatorDrivingIntoItsParkingIsFeltThroughTheSimulation) {
    // The zone is 2 units wide, so it now spans z = -0.5 to 1.5 and takes in the excavator at the
    // origin. The simulation has to report the contact by itself.
    zones[0]->transform().setPosition({0, 0, 0.5f});
    engine.runFrames(6, kFrame);
    EXPECT_EQ(bus->count("AutoParkEvent Excavator zone-parking"), 1);
    EXPECT_TRUE(body(excavator).isKinematic());
}

TEST_F(TriggerTest, ACheckpointMetByTwoCollidersOfOneVehicleAdvancesTheRouteOnce) {
    auto& arm = engine.createObject("Arm", excavator);
    // Puts a second box on the same vehicle, so one checkpoint gets two entries. If each counted,
    // the route would skip ahead and show the third checkpoint.
    arm.transform().setLocalPosition({0, 0, 0.6f});
    arm.addComponent<gw::BoxCollider>();
    auto& cps = route.checkPoints;
    cps[0]->transform().setPosition({0, 0, 0.5f});  // over both boxes at once
    engine.runFrames(6, kFrame);
    EXPECT_FALSE(cps[0]->activeSelf());
    EXPECT_TRUE(cps[1]->activeSelf());
    EXPECT_FALSE(cps[2]->activeSelf());
    EXPECT_EQ(bus->count("CheckPointSoundEvent"), 1);
}

}  // namespace

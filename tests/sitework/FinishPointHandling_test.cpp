// The parking cut scene: its 0.4 / 4.9 / 6.9 s timeline on game time, the per-level choice of
// cut-scene vehicle and load, rain mode, and hiding the whole vehicle in the extra-vehicle levels.
#include "sitework/FinishPointHandling.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SiteFixture.h"
#include "platform/physics/physics.h"
#include "platform/store.h"

namespace {

// At this step a frame count reads as hundredths of a second, so runFrames(45) is 0.45 s of game
// time, just past the 0.4 s switch.
constexpr double kFrame = 0.01;

// Zone and finish point are siblings below Site, while the vehicle stands apart with its sensor
// two levels down. That depth lets the tests tell hiding the sensor alone from hiding the whole
// vehicle.
struct ParkSceneTest : SiteTest {
    FinishPointHandling* finish = nullptr;
    gw::GameObject* vehicle = nullptr;  // holds the body
    gw::GameObject* sensor = nullptr;   // the collider object below it that raised the event
    gw::GameObject* zone = nullptr;
    BusRecorder* bus = nullptr;
    std::vector<gw::GameObject*> cutScene;  // every object the scene may show or hide

    void SetUp() override {
        SiteTest::SetUp();
        scene([this](gw::Engine& e) {
            bus = &e.createObject("bus").addComponent<BusRecorder>();
            auto& site = e.createObject("Site");
            // The parent's offset sets local and world positions apart: the zone is at (3, 0, 7)
            // locally but at (103, 0, 7) in the world, so a copy of the wrong one is noticed.
            site.transform().setPosition({100, 0, 0});
            zone = &e.createObject("ParkingZone", &site);
            zone->transform().setLocalPosition({3, 0, 7});
            zone->transform().setLocalEulerAngles({0, 90, 0});
            auto& holder = e.createObject("FinishPoint", &site);
            finish = &holder.addComponent<FinishPointHandling>();
            // Each object made here also goes into cutScene, so shown() covers it. followCam and
            // controls start visible because the scene has to take them away; the others start
            // hidden because it may have to bring them up.
            auto make = [&](const char* name, bool shown) {
                auto& o = e.createObject(name, &holder);
                o.setActive(shown);
                cutScene.push_back(&o);
                return &o;
            };
            finish->fadeInOut = make("fade", false);
            finish->followCam = make("followCam", true);
            finish->controlsUI = make("controls", true);
            finish->parkingPoint = make("marker", false);
            finish->cameraParent = make("cutCamera", false);
            finish->rainBasic = make("rain", false);
            // The order gives the list positions, from cutDumper at 0 to cutMixer at 3. Cutting
            // the list to one entry, as a test below does, leaves just cutDumper.
            for (const char* n : {"cutDumper", "cutExcavator", "cutNewDumper", "cutMixer"})
                finish->vehiclesInCutScene.push_back(make(n, false));
            for (const char* n : {"pipesAndStones", "pipes"})
                finish->dumperLoads.push_back(make(n, false));
            finish->truckLoads.push_back(make("truckStones", false));

            // The event hands over the sensor and the zone, not this object, so hiding the whole
            // vehicle means finding it from the sensor below.
            vehicle = &e.createObject("Vehicle");
            vehicle->addComponent<gw::Rigidbody>();
            auto& chassis = e.createObject("Chassis", vehicle);
            sensor = &e.createObject("Sensor", &chassis);
        });
        // The clock has already moved when a test begins, which is why the timeline tests subtract
        // a start time.
        engine.runFrames(1, kFrame);
    }
    // Level and mode are stored before the raise, so a subscriber that reads them during the event
    // gets the values of this case.
    void park(int level, const std::string& mode = "CareerMode") {
        engine.store().setInt("levelno", level);
        engine.store().setString("Mode_selection", mode);
        EventManager::AutoParkEvent.Raise(sensor, zone);
    }
    // Reads each object's own flag, whatever its parents' state. Comparing whole sets catches an
    // object wrongly left visible as well as a missing one.
    std::set<std::string> shown() const {
        std::set<std::string> out;
        for (auto* o : cutScene)
            if (o->activeSelf()) out.insert(o->name());
        return out;
    }
    // Game time at which `done` first holds, stepping 0.01 s frames; -1 if not within `limit`.
    template <class F>
    double when(F done, double limit = 10) {
        // The limit is in game time, so the clock must be running: at time scale 0 this loop would
        // not end. On a timeout the -1 lies far outside the callers' tolerances and fails their
        // check.
        const double until = engine.time().time + limit;
        while (engine.time().time < until) {
            engine.runFrames(1, kFrame);
            if (done()) return engine.time().time;
        }
        return -1;
    }
};

TEST_F(ParkSceneTest, LevelOneTimeline) {
    // All three waits are measured from this start, each going on from where the one before
    // stopped. The 0.02 tolerance is two frames.
    const double t0 = engine.time().time;
    park(1);
    // Moved onto the zone at once; local values are copied.
    EXPECT_EQ(finish->transform().localPosition(), (gw::Vec3{3, 0, 7}));
    EXPECT_NEAR(finish->transform().localEulerAngles().y, 90, 1e-3);
    // No frame has run since the raise, so the move belongs to the raise itself while the hiding
    // still waits for its delay.
    EXPECT_TRUE(sensor->activeSelf());

    EXPECT_NEAR(when([&] { return !sensor->activeSelf(); }) - t0, 0.4, 0.02);
    EXPECT_FALSE(zone->activeSelf());
    EXPECT_TRUE(vehicle->activeSelf());  // level 1 hides only the object that raised it
    // followCam and controls, visible since the set-up, must be gone by now.
    EXPECT_EQ(shown(), (std::set<std::string>{"fade", "marker", "cutCamera", "cutDumper"}));

    EXPECT_NEAR(when([&] { return !finish->parkingPoint->activeSelf(); }) - t0, 4.9, 0.02);
    EXPECT_TRUE(finish->fadeInOut->activeSelf());
    EXPECT_FALSE(bus->has("GameCompleteEvent"));

    EXPECT_NEAR(when([&] { return bus->has("GameCompleteEvent"); }) - t0, 6.9, 0.02);
    // The fade outlasts the marker and is gone by completion; the camera and the cut-scene vehicle
    // stay on.
    EXPECT_EQ(shown(), (std::set<std::string>{"cutCamera", "cutDumper"}));
    // Another 5 s would bring out a completion that repeats.
    engine.runFrames(500, kFrame);
    EXPECT_EQ(bus->count("GameCompleteEvent"), 1);
}

// Rain follows the mode and not the level: it is expected in just the RainyMode rows, even at
// level 0. Levels 3 and 0 show no vehicle, yet their scenes must still complete.
TEST_F(ParkSceneTest, EachLevelShowsItsOwnCutSceneVehicleAndLoad) {
    struct Case {
        int level;
        const char* mode;
        std::set<std::string> extra;  // shown besides fade, marker and camera
        bool wholeVehicleHidden;
    };
    const Case cases[] = {
        {1, "CareerMode", {"cutDumper"}, false},
        {2, "CareerMode", {"cutExcavator"}, false},
        {5, "CareerMode", {"cutExcavator"}, false},
        {9, "CareerMode", {"cutExcavator"}, false},
        {6, "CareerMode", {"cutDumper", "pipes"}, false},
        {10, "CareerMode", {"cutDumper", "pipesAndStones"}, false},
        {11, "CareerMode", {"cutNewDumper"}, true},
        {14, "RainyMode", {"cutNewDumper", "truckStones", "rain"}, true},
        {13, "CareerMode", {"cutMixer"}, true},
        {15, "RainyMode", {"cutMixer", "rain"}, true},
        {3, "CareerMode", {}, false},
        {0, "RainyMode", {"rain"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " " << c.mode);
        // A finished scene leaves its camera and vehicle visible, and the sensor hidden, so
        // without this reset they would carry over into the next case. Clearing the recorder lets
        // each case expect a count of 1.
        for (auto* o : cutScene) o->setActive(false);
        vehicle->setActive(true);
        sensor->setActive(true);
        bus->heard.clear();
        park(c.level, c.mode);
        engine.runFrames(45, kFrame);
        std::set<std::string> expected = c.extra;
        expected.insert({"fade", "marker", "cutCamera"});
        EXPECT_EQ(shown(), expected);
        EXPECT_FALSE(sensor->activeSelf());
        EXPECT_EQ(vehicle->activeSelf(), !c.wholeVehicleHidden);
        // With the 45 frames above this makes 7.45 s, past the completion at 6.9 s, so no delayed
        // step of this scene falls into the next case.
        engine.runFrames(700, kFrame);
        EXPECT_EQ(bus->count("GameCompleteEvent"), 1);
    }
}

// Level 14 in the rain needs the most at once: a vehicle beyond the first list entry, a truck load
// and the rain object. With all of these gone, the vehicle must still be hidden and the scene must
// still complete.
TEST_F(ParkSceneTest, ShortListsAndMissingObjectsAreSkipped) {
    finish->vehiclesInCutScene.resize(1);
    finish->dumperLoads.clear();
    finish->truckLoads.clear();
    finish->rainBasic.reset();
    park(14, "RainyMode");
    engine.runFrames(45, kFrame);
    EXPECT_FALSE(vehicle->activeSelf());
    engine.runFrames(700, kFrame);
    EXPECT_EQ(bus->count("GameCompleteEvent"), 1);
}

TEST_F(ParkSceneTest, TheTimeStopFreezesTheScene) {
    const double t0 = engine.time().time;
    park(1);
    engine.runFrames(100, kFrame);
    engine.setTimeScale(0);
    // These frames would cover 10 s at normal speed, more than the 5.9 s the scene has left, so a
    // wait on anything but game time would finish here.
    engine.runFrames(1000, kFrame);
    EXPECT_TRUE(finish->parkingPoint->activeSelf());
    EXPECT_FALSE(bus->has("GameCompleteEvent"));
    engine.setTimeScale(1);
    EXPECT_NEAR(when([&] { return bus->has("GameCompleteEvent"); }) - t0, 6.9, 0.02);
}

// The scenes overlap: the first is due at 6.9 s and the second, raised at 1 s, at 7.9 s. The
// counts are read at 7 s and 9 s, on either side of the second completion.
TEST_F(ParkSceneTest, ASecondRaiseRunsASecondSceneAndCompletesAgain) {
    park(1);
    engine.runFrames(100, kFrame);
    park(1);
    engine.runFrames(600, kFrame);
    EXPECT_EQ(bus->count("GameCompleteEvent"), 1);
    engine.runFrames(200, kFrame);
    EXPECT_EQ(bus->count("GameCompleteEvent"), 2);
}

TEST_F(ParkSceneTest, ADisabledHandlerIgnoresTheEvent) {
    finish->setEnabled(false);
    park(1);
    // 8 s is longer than the full timeline. The sensor still being active shows that not even the
    // first step ran.
    engine.runFrames(800, kFrame);
    EXPECT_TRUE(sensor->activeSelf());
    EXPECT_FALSE(bus->has("GameCompleteEvent"));
}

}  // namespace

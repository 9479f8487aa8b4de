// The dumper's five load handlers, the 31-step fill and its shared counter, zone entries that
// react once, checkpoints, and stones counted once on contact.
#include "sitework/DumperTruckTasks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteFixture.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/physics/testing.h"
#include "sitework/DumperToolWorking.h"

namespace {

// Feeds the truck what a level would send it, namely load events, zone entries and stone contacts,
// and checks the objects, counters and events that result. Most tests hand triggers and contacts
// straight to the physics hooks, so nothing has to drive anywhere; one lets the simulation find
// the contact itself. Parking and stones add to the static LevelManager::dumperTasks, and
// comparing that with totalTasks picks the outcome. The last test adds the tipping component to
// the same truck, where both work on one heap and one task count.
constexpr double kFrame = 1.0 / 60.0;
constexpr float kHeapStart = 0.2f;

struct DumperTasksTest : SiteTest {
    // Built on the engine of the base fixture, so it is created after that engine and destroyed
    // before it.
    gw::PhysicsWorld physics{engine};
    gw::GameObject* truck = nullptr;
    gw::GameObject* heap = nullptr;
    gw::GameObject* bucketSand = nullptr;
    gw::GameObject* upper = nullptr;
    gw::GameObject* stones = nullptr;
    gw::GameObject* pipes = nullptr;
    gw::GameObject* parking = nullptr;
    gw::GameObject* water = nullptr;
    gw::GameObject* stone = nullptr;
    gw::BoxCollider* truckBox = nullptr;
    gw::Rigidbody* body = nullptr;
    DumperTruckTasks* tasks = nullptr;
    BusRecorder* bus = nullptr;
    RouteSite route;

    void SetUp() override {
        SiteTest::SetUp();
        scene([this](gw::Engine& e) {
            bus = &e.createObject("bus").addComponent<BusRecorder>();
            route = buildRoute(e, 3);
            truck = &e.createObject("Dumper");
            body = &truck->addComponent<gw::Rigidbody>();
            // With no ground in the scene gravity would pull the truck away from the origin, where
            // the contact test expects it.
            body->setUseGravity(false);
            truckBox = &truck->addComponent<gw::BoxCollider>();
            heap = &e.createObject("DumperSand", truck);
            heap->setActive(false);
            heap->transform().setLocalScale({kHeapStart, kHeapStart, kHeapStart});
            // Starts visible, so a fill has something to hide.
            bucketSand = &e.createObject("escavatorSand");
            upper = &e.createObject("UperCollider", truck);
            upper->setActive(false);
            stones = &e.createObject("stones", truck);
            stones->setActive(false);
            pipes = &e.createObject("pipes", truck);
            pipes->setActive(false);
            tasks = &truck->addComponent<DumperTruckTasks>();
            tasks->DumperSand = heap;
            tasks->escavatorSand = bucketSand;
            tasks->UperCollider = upper;
            tasks->stones = stones;
            tasks->pipes = pipes;

            // The zones and the stone stand 30 units from the truck, out of reach of its box, so
            // they react only when a test delivers the touch or moves them.
            parking = &zoneObject(e, "ParkingZone", "parking", {30, 0, 0});
            water = &zoneObject(e, "Pond", "water", {0, 0, 30});
            stone = &e.createObject("Stone");
            stone->setTag("stone");
            stone->transform().setPosition({-30, 0, 0});
            stone->addComponent<gw::Rigidbody>().setUseGravity(false);
            stone->addComponent<gw::BoxCollider>();
        });
        engine.runFrames(1, kFrame);  // the level starts: counters zeroed, first checkpoint shown
        LevelManager::dumperTasks = LevelManager::excavatorTasks = 0;
        // Drops the events raised while the level started, because several tests compare the
        // entire list.
        bus->heard.clear();
    }
    static gw::GameObject& zoneObject(gw::Engine& e, const std::string& name, const char* tag,
                                      gw::Vec3 at) {
        auto& z = e.createObject(name);
        z.setTag(tag);
        z.transform().setPosition(at);
        z.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {2, 2, 2}, .trigger = true});
        return z;
    }
    // Delivers only the Enter phase and moves nothing. The same zone can thus be entered twice in
    // a row, which is how the react-once rule is tested.
    void enter(gw::GameObject& zone) {
        gw::testhooks::deliverTrigger(physics, gw::TriggerPhase::Enter, *truckBox,
                                      *zone.getComponent<gw::BoxCollider>());
    }
    void touch(gw::GameObject& other) {
        gw::testhooks::deliverContact(physics, *truckBox, *other.getComponent<gw::BoxCollider>(),
                                      {});
    }
    // Reads x alone; the fill test checks that y and z follow it.
    float heapScale() const { return heap->transform().localScale().x; }
    // Frames in which the heap grew, running until it stops growing for a while.
    int growthSteps() {
        int steps = 0, still = 0;
        float last = heapScale();
        // 30 frames without a change, half a second, count as the end. That is far longer than the
        // pause between two steps, so a running fill is not cut short.
        while (still < 30) {
            engine.runFrames(1, kFrame);
            // Sees the change per frame, not per step: two fills growing the heap in one frame
            // count once.
            if (heapScale() != last) {
                ++steps;
                still = 0;
            } else {
                ++still;
            }
            last = heapScale();
        }
        return steps;
    }
    std::vector<std::string> heardWithoutTimes() const {
        std::vector<std::string> out;
        // Cuts from the last '@', where the recorder puts the time. An entry without one is kept
        // whole, since substr then runs to the end.
        for (auto& h : bus->heard) out.push_back(h.substr(0, h.rfind('@')));
        return out;
    }
};

TEST_F(DumperTasksTest, TheLevelSetupEventsShowWhatTheLevelAsksFor) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        gw::GameObject* DumperTasksTest::*object;
        bool shown;
    };
    // The rows run in order on one scene. The objects start hidden, so an "off" row proves
    // something only because the "on" row before it showed the object.
    const Case cases[] = {
        {"upper collider on", [] { EventManager::DumperUpperColliderEvent.Raise(true); },
         &DumperTasksTest::upper, true},
        {"upper collider off", [] { EventManager::DumperUpperColliderEvent.Raise(false); },
         &DumperTasksTest::upper, false},
        {"stones on", [] { EventManager::DumperStonesEvent.Raise(true); }, &DumperTasksTest::stones,
         true},
        {"stones off", [] { EventManager::DumperStonesEvent.Raise(false); },
         &DumperTasksTest::stones, false},
        {"pipes on", [] { EventManager::DumperpipesEvent.Raise(true); }, &DumperTasksTest::pipes,
         true},
        {"pipes off", [] { EventManager::DumperpipesEvent.Raise(false); }, &DumperTasksTest::pipes,
         false},
        {"full sand heap", [] { EventManager::DumperSandScaleEvent.Raise(); },
         &DumperTasksTest::heap, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.raise();
        // The member pointer is applied to this fixture here, so the table names a field and the
        // object is looked up when the row runs.
        EXPECT_EQ((this->*c.object)->activeSelf(), c.shown);
    }
    EXPECT_EQ(heap->transform().localScale(), gw::Vec3::one());  // starts fully loaded

    // A disabled dumper no longer listens.
    tasks->setEnabled(false);
    EventManager::DumperStonesEvent.Raise(true);
    EventManager::fillUpDumperSandEvent.Raise();
    // A second is about twice what a fill needs, so a dumper still listening would have grown the
    // heap past 1.
    engine.runFrames(60, kFrame);
    EXPECT_FALSE(stones->activeSelf());
    EXPECT_EQ(heap->transform().localScale(), gw::Vec3::one());
}

TEST_F(DumperTasksTest, OneFillIsThirtyOneStepsAndGrowsTheHeapByPoint31) {
    EventManager::fillUpDumperSandEvent.Raise();
    EXPECT_FALSE(heap->activeSelf());  // the first step comes after 0.01 s
    EXPECT_EQ(growthSteps(), 31);
    // 31 steps of 0.01 take the scale from 0.2 to 0.51.
    EXPECT_NEAR(heapScale(), kHeapStart + 0.31f, 1e-5);
    EXPECT_EQ(heap->transform().localScale().y, heapScale());
    EXPECT_EQ(heap->transform().localScale().z, heapScale());
    // The counter has to be back at zero, or the next pour would end early and add less than 0.31.
    EXPECT_EQ(tasks->counter, 0);
    EXPECT_FLOAT_EQ(tasks->fillingSpeedCounter, 0.01f);
    EXPECT_TRUE(heap->activeSelf());
    EXPECT_FALSE(bucketSand->activeSelf());

    // The next pour starts from a zero counter and grows the heap as much again.
    EventManager::fillUpDumperSandEvent.Raise();
    EXPECT_EQ(growthSteps(), 31);
    EXPECT_NEAR(heapScale(), kHeapStart + 0.62f, 1e-5);
}

TEST_F(DumperTasksTest, OverlappingFillsShareTheCounterAndEndTogether) {
    struct Case {
        const char* name;
        int framesBeforeSecond;
    };
    const Case cases[] = {{"both in one frame", 0}, {"second one mid-fill", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the scale is put back between rows. The counter has to have returned to zero by
        // itself, which the last check of the row confirms.
        heap->transform().setLocalScale({kHeapStart, kHeapStart, kHeapStart});
        EventManager::fillUpDumperSandEvent.Raise();
        engine.runFrames(c.framesBeforeSecond, kFrame);
        EventManager::fillUpDumperSandEvent.Raise();
        // The number of frames is ignored: overlapping fills can both step in one frame, so only
        // the total growth is a fixed figure.
        growthSteps();
        // 31 increments of the shared counter in all: 0.31, not 0.62.
        EXPECT_NEAR(heapScale(), kHeapStart + 0.31f, 1e-5);
        EXPECT_EQ(tasks->counter, 0);
    }
}

TEST_F(DumperTasksTest, TheTimeStopFreezesAFill) {
    EventManager::fillUpDumperSandEvent.Raise();
    engine.runFrames(10, kFrame);
    engine.setTimeScale(0);
    // Taken 10 frames in, with the fill partly done, so the stop is tested on a heap that is
    // really growing.
    const float frozen = heapScale();
    engine.runFrames(120, kFrame);
    EXPECT_EQ(heapScale(), frozen);
    engine.setTimeScale(1);
    // The fill picks up where it stopped and still adds 0.31 in all; the stop neither ends nor
    // restarts it.
    growthSteps();
    EXPECT_NEAR(heapScale(), kHeapStart + 0.31f, 1e-5);
}

TEST_F(DumperTasksTest, AParkingWithTasksLeftAsksToDropTheLoadThere) {
    // One parking out of two tasks leaves the unload to do, so the truck is held still and the
    // controls go over to the tool.
    LevelManager::totalTasks = 2;
    enter(*parking);
    EXPECT_EQ(LevelManager::dumperTasks, 1);
    EXPECT_EQ(parking->tag(), "Untagged");
    EXPECT_FALSE(parking->activeSelf());
    EXPECT_TRUE(body->isKinematic());
    const std::vector<std::string> expected = {"SwitchToolControlsEvent true",
                                               "ObjectiveDialogeEvent true Now drop all sands here",
                                               "ToolSelectEvent 0"};
    // Compares the whole list, so an extra event or a changed order fails as well.
    EXPECT_EQ(heardWithoutTimes(), expected);

    // The consumed zone reacts no more.
    parking->setActive(true);
    enter(*parking);
    EXPECT_EQ(LevelManager::dumperTasks, 1);
    EXPECT_EQ(heardWithoutTimes(), expected);
}

TEST_F(DumperTasksTest, TheLastParkingStartsTheParkingScene) {
    LevelManager::totalTasks = 1;
    enter(*parking);
    EXPECT_EQ(LevelManager::dumperTasks, 1);
    EXPECT_EQ(parking->tag(), "Untagged");
    EXPECT_TRUE(parking->activeSelf());  // the parking scene hides it
    EXPECT_TRUE(body->isKinematic());
    // The event carries the names of the truck and the zone, and it is the only one: the tool
    // controls and the drop request belong to the case with tasks left.
    EXPECT_EQ(heardWithoutTimes(), std::vector<std::string>{"AutoParkEvent Dumper ParkingZone"});
}

TEST_F(DumperTasksTest, WaterFailsOnce) {
    enter(*water);
    // The first entry removed the tag, so this one must raise no second failure.
    enter(*water);
    EXPECT_EQ(water->tag(), "Untagged");
    EXPECT_EQ(heardWithoutTimes(), std::vector<std::string>{"GameFailEvent"});
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(LevelManager::dumperTasks, 0);
}

TEST_F(DumperTasksTest, ACheckpointIsHiddenAndTheNextOneShown) {
    auto& cps = route.checkPoints;
    // Entering a checkpoint shows the one after it, so the test needs the first visible and the
    // second hidden to begin with.
    ASSERT_TRUE(cps[0]->activeSelf());
    ASSERT_FALSE(cps[1]->activeSelf());
    enter(*cps[0]);
    EXPECT_FALSE(cps[0]->activeSelf());
    EXPECT_TRUE(cps[1]->activeSelf());
    EXPECT_EQ(route.effect->playCount(), 1);
    EXPECT_EQ(heardWithoutTimes(), std::vector<std::string>{"CheckPointSoundEvent"});
    enter(*cps[1]);
    EXPECT_TRUE(cps[2]->activeSelf());
    EXPECT_EQ(route.effect->playCount(), 2);
}

TEST_F(DumperTasksTest, AStoneCountsOnceAndCompletesTheLastTask) {
    struct Case {
        const char* name;
        int total;
        bool completes;
    };
    const Case cases[] = {{"last task", 1, true}, {"tasks left", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelManager::dumperTasks = 0;
        LevelManager::totalTasks = c.total;
        // The first touch strips the tag, so it has to be put back for the next row to count.
        stone->setTag("stone");
        bus->heard.clear();
        touch(*stone);
        // Contact with a stone can be reported again while it rests on the truck; without its tag
        // it adds nothing more.
        touch(*stone);
        EXPECT_EQ(stone->tag(), "Untagged");
        EXPECT_EQ(LevelManager::dumperTasks, 1);
        // Checked with no frame in between, so completion here comes with the touch itself and has
        // no delay.
        EXPECT_EQ(bus->count("GameCompleteEvent"), c.completes ? 1 : 0);
    }
    // Touching anything else counts nothing.
    touch(*water);
    EXPECT_EQ(LevelManager::dumperTasks, 1);
}

TEST_F(DumperTasksTest, StonesAreFeltThroughTheSimulationToo) {
    LevelManager::totalTasks = 1;
    // Two unit boxes 0.9 apart overlap by 0.1, as their half sizes add up to 1.
    stone->transform().setPosition({0, 0, 0.9f});  // overlapping the truck's unit box
    engine.runFrames(6, kFrame);
    EXPECT_EQ(stone->tag(), "Untagged");
    EXPECT_EQ(LevelManager::dumperTasks, 1);
    EXPECT_EQ(bus->count("GameCompleteEvent"), 1);
}

TEST_F(DumperTasksTest, ALoadedDumperParksThenTipsItsHeapToFinishTheLevel) {
    // The tipping component obeys the lever only on an object with this tag.
    truck->setTag("NewPlayer");
    auto& bed = engine.createObject("bed", truck);
    // Both components are given this same heap: the full-load event scales it to 1, and tipping
    // then flattens it.
    heap->setParent(&bed);
    auto& tool = truck->addComponent<DumperToolWorking>();
    tool.dumperBack = &bed;
    tool.dumperSand = heap;
    LevelManager::totalTasks = 2;
    EventManager::DumperSandScaleEvent.Raise();
    // Counts the first of the two tasks. Without it the unload would finish as 1 of 2 and fail the
    // level.
    enter(*parking);
    ASSERT_TRUE(bus->has("ToolSelectEvent 0"));
    engine.input().setAxis("Vertical1", 1);
    // Three seconds cover it all: 0.8 s to reach 20 degrees, then 71 steps at one a frame, about
    // 1.2 s.
    engine.runFrames(180, kFrame);
    EXPECT_EQ(LevelManager::dumperTasks, 2);
    EXPECT_NEAR(heap->transform().localScale().y, 0.29f, 1e-5);
    EXPECT_EQ(heap->transform().localScale().x, 1);
    EXPECT_FALSE(bus->has("GameFailEvent"));
    // Five seconds outlast the 4 s wait between the last unload and the completion event.
    engine.runFrames(300, kFrame);
    EXPECT_EQ(bus->count("GameCompleteEvent"), 1);
}

}  // namespace

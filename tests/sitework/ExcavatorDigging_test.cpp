// The bucket probe: the upward ray from under the surface, terrain entry and exit, the load
// states and the single count per pour into the dumper's zone.
#include "sitework/ExcavatorDigging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SiteFixture.h"
#include "platform/physics/physics.h"
#include "platform/physics/testing.h"
#include "platform/terrain.h"
#include "sitework/CraterStamp.h"
#include "sitework/ExcavatorToolsWorking.h"
#include "tests/support/scenes.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
// The terrain is flat at half of its 10-unit height range: the surface stands at y = 5.
constexpr float kSurface = 5.0f;

// One probe scene with its own engine and physics world, so table cases start afresh.
struct ProbeScene {
    // The engine comes first because the physics world and the log capture are built from it.
    // Members are destroyed in reverse order, so both are gone before the engine is.
    gw::Engine engine;
    gw::PhysicsWorld physics{engine};
    gwtest::LogLines logLines{engine};
    std::shared_ptr<gw::TerrainData> data;
    gw::GameObject* terrain = nullptr;
    gw::GameObject* probe = nullptr;
    gw::GameObject* particles = nullptr;
    gw::GameObject* tools = nullptr;
    gw::GameObject* sand = nullptr;
    gw::GameObject* zone = nullptr;
    gw::BoxCollider* probeVolume = nullptr;
    // Filled by build, which appends and does not clear, so a scene is built once. The entry tests
    // index the two boxes directly.
    std::vector<gw::BoxCollider*> bucket;
    ExcavatorDigging* diging = nullptr;
    CraterStamp* digg = nullptr;
    BusRecorder* bus = nullptr;

    bool logged(const std::string& line) const { return logLines.has(line); }
    int loggedCount(const std::string& line) const {
        return static_cast<int>(logLines.count(line));
    }

    // The probe at `where`, named `name`, with its three children in scene order.
    void build(gw::Vec3 where, std::string name = std::string(ExcavatorDigging::kProbeName),
               bool withDigg = false) {
        // Seventeen samples over 16 units put one on each whole unit, so sample (8, 8) lies under
        // the world point x = 8, z = 8 where most cases hold the probe. The height of 0.5 is a
        // share of the 10-unit range.
        data = std::make_shared<gw::TerrainData>(17, gw::Vec3{16, 10, 16}, 16, 2);
        data->setHeights(0, 0, gw::HeightBlock(17, 17, 0.5f));
        gwtest::loadScene(engine, [=, this](gw::Engine& e) {
            bus = &e.createObject("bus").addComponent<BusRecorder>();
            terrain = &e.createObject("Terrain");
            terrain->setTag("terrain");
            terrain->addComponent<gw::Terrain>(data);
            terrain->addComponent<gw::TerrainCollider>();
            zone = &e.createObject("DumperZone");
            zone->setTag("dumpertrigger");
            // Well outside the 16-unit terrain and away from the probe, so the simulation does not
            // report this zone by itself. Tests deliver its contacts by hand and so decide in
            // which frames the bucket is over the dumper.
            zone->transform().setPosition({40, 0, 40});
            zone->addComponent<gw::BoxCollider>(
                gw::BoxColliderDef{.size = {2, 2, 2}, .trigger = true});

            auto& arm = e.createObject("Excavator");
            // Kinematic, so the probe stays at the height a test gives it and does not fall or get
            // pushed out of the ground.
            arm.addComponent<gw::Rigidbody>().setIsKinematic(true);
            probe = &e.createObject(name, &arm);
            probe->transform().setPosition(where);
            probeVolume = &probe->addComponent<gw::BoxCollider>(
                gw::BoxColliderDef{.size = {0.2f, 0.2f, 0.2f}, .trigger = true});
            // The component takes its children by index: particles 0, toolColliders 1, sand 2.
            // Creating another child before one of these, or reordering them, would give it the
            // wrong objects.
            particles = &e.createObject("particles", probe);
            particles->setActive(false);
            tools = &e.createObject("toolColliders", probe);
            // The boxes start as solid colliders, so a switch to triggers on entering the ground
            // is visible. Two of them show that the whole set is handled and not just the first.
            for (int k = 0; k < 2; ++k) {
                auto& c = e.createObject("box" + std::to_string(k), tools);
                bucket.push_back(&c.addComponent<gw::BoxCollider>(
                    gw::BoxColliderDef{.size = {0.1f, 0.1f, 0.1f}}));
            }
            sand = &e.createObject("sand", probe);
            sand->setActive(false);
            diging = &probe->addComponent<ExcavatorDigging>();
            if (withDigg) {
                digg = &e.createObject("Digger").addComponent<CraterStamp>();
                // One stamp lowers the ground by 0.01 of the 10-unit range, which is 0.1 units.
                digg->DepthofDigg = 0.01f;
                digg->DiggTexture = CraterStamp::Texture::FromAlpha(2, 2, {1, 1, 1, 1});
            }
        });
    }
    gw::Collider& terrainCollider() const { return *terrain->getComponent<gw::TerrainCollider>(); }
    gw::Collider& zoneCollider() const { return *zone->getComponent<gw::BoxCollider>(); }
    // Hands the contact straight to the probe's volume without waiting for the simulation to find
    // an overlap. The positions of the two objects therefore don't matter, but the scene must have
    // been built first.
    void enter(gw::Collider& other) {
        gw::testhooks::deliverTrigger(physics, gw::TriggerPhase::Enter, *probeVolume, other);
    }
    void stay(gw::Collider& other) {
        gw::testhooks::deliverTrigger(physics, gw::TriggerPhase::Stay, *probeVolume, other);
    }
    void exit(gw::Collider& other) {
        gw::testhooks::deliverTrigger(physics, gw::TriggerPhase::Exit, *probeVolume, other);
    }
    // One solid box is enough for false. With an empty bucket list the answer is true, so it tells
    // something only after build.
    bool bucketIsTrigger() const {
        for (auto* b : bucket)
            if (!b->isTrigger()) return false;
        return true;
    }
    // Holds the bucket open over the dumper's zone for `frames` frames.
    void pourOverZone(int frames) {
        // The flag is set once and stays open after the call. Each Stay comes before its frame, so
        // the frame's update already runs with the contact delivered.
        ExcavatorToolsWorking::isShovelUp = false;
        for (int n = 0; n < frames; ++n) {
            stay(zoneCollider());
            engine.runFrames(1, kFrame);
        }
    }
    // Fills the bucket under the ground, then lifts it out.
    void load() {
        // The bucket must be curled before the first frame, or the ground would not load it. At y
        // = 4 the probe is one unit under the surface; at y = 8 it is clear of it. The flag is
        // left curled, so a caller pours by opening the bucket afterwards.
        ExcavatorToolsWorking::isShovelUp = true;
        probe->transform().setPosition({8, kSurface - 1, 8});
        engine.runFrames(1, kFrame);
        probe->transform().setPosition({8, kSurface + 3, 8});
        engine.runFrames(1, kFrame);
    }
};

using ProbeTest = ::testing::Test;

// One row of the ray table. Digging and the shown sand are expected separately because they have
// different causes: the ray finding the terrain, and the bucket being curled while in the ground.
struct RayCase {
    const char* name;
    gw::Vec3 probeAt;
    bool shovelUp;
    bool digging;
    bool sandShown;
    bool rockAbove;  // something solid, not the terrain, between the probe and the surface
};

TEST_F(ProbeTest, TheUpwardRayFindsTheSurfaceOnlyFromBelow) {
    const RayCase cases[] = {
        {"under the surface, bucket curled: loads",
         {6, kSurface - 1.5f, 10},
         true,
         true,
         true,
         false},
        {"under the surface, bucket open: digs, no load",
         {6, kSurface - 1.5f, 10},
         false,
         true,
         false,
         false},
        {"above the surface", {6, kSurface + 0.5f, 10}, true, false, false, false},
        // The probe stands in the ground, so entering the terrain loads the bucket; the ray,
        // stopped by the rock, does not dig.
        {"a rock first above the probe", {6, kSurface - 1.5f, 10}, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeScene s;
        s.build(c.probeAt);
        if (c.rockAbove) {
            auto& rock = s.engine.createObject("rock");
            // The probe is at y = 3.5, so the rock is centred at 4.1 and spans 3.85 to 4.35. That
            // is above the probe's own box, which ends at 3.6, and below the surface at 5, so the
            // ray meets the rock first.
            rock.transform().setPosition(c.probeAt + gw::Vec3{0, 0.6f, 0});
            rock.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {1, 0.5f, 1}});
        }
        ExcavatorToolsWorking::isShovelUp = c.shovelUp;
        // Preset to the opposite of what is expected, so a row passes only if the component really
        // wrote the flag.
        ExcavatorDigging::isdigg = !c.digging;
        // A point no ray here can return. If it is still there after the frames, a miss has left
        // the last hit alone.
        ExcavatorDigging::hitPoint = {-1, -1, -1};
        s.engine.runFrames(2, kFrame);
        EXPECT_EQ(ExcavatorDigging::isdigg, c.digging);
        EXPECT_EQ(s.sand->activeSelf(), c.sandShown);
        if (c.digging) {
            // The ray goes straight up, so the hit keeps the probe's x and z and takes the surface
            // height, 5, for y.
            EXPECT_NEAR(ExcavatorDigging::hitPoint->x, c.probeAt.x, 1e-3);
            EXPECT_NEAR(ExcavatorDigging::hitPoint->y, kSurface, 1e-3);
            EXPECT_NEAR(ExcavatorDigging::hitPoint->z, c.probeAt.z, 1e-3);
            EXPECT_TRUE(s.logged("hit obj : terrain"));
        } else {
            EXPECT_EQ(ExcavatorDigging::hitPoint, (gw::Vec3{-1, -1, -1}));
        }
    }
}
TEST_F(ProbeTest, DiggingLastsUntilTheCraterHasSunkBelowTheProbe) {
    ProbeScene s;
    // 0.3 units under the surface; each frame lowers the cell by 0.01 of the 10-unit range.
    s.build({8, kSurface - 0.3f, 8}, std::string(ExcavatorDigging::kProbeName), true);
    // The bucket is curled, so the same frames that dig also load it, which the last check relies
    // on.
    ExcavatorToolsWorking::isShovelUp = true;
    int frames = 0;
    s.engine.runFrames(1, kFrame);
    ASSERT_TRUE(ExcavatorDigging::isdigg);
    // The limit of 100 ends the loop if digging never stops. At 0.1 units a frame a depth of 0.3
    // is used up in a few frames, hence the loose bounds of more than 1 and fewer than 10 below.
    while (ExcavatorDigging::isdigg && frames < 100) {
        s.engine.runFrames(1, kFrame);
        ++frames;
    }
    EXPECT_FALSE(ExcavatorDigging::isdigg);
    EXPECT_GT(frames, 1);
    EXPECT_LT(frames, 10);
    // The surface over the probe now lies below it, and stays: nothing digs any more.
    const float surface = s.terrain->getComponent<gw::Terrain>()->sampleHeight({8, 0, 8});
    EXPECT_LT(surface, kSurface - 0.3f);
    s.engine.runFrames(10, kFrame);
    // Compared exactly: a single further stamp would lower the sample.
    EXPECT_EQ(s.terrain->getComponent<gw::Terrain>()->sampleHeight({8, 0, 8}), surface);
    EXPECT_TRUE(s.sand->activeSelf());  // the load stays in the curled bucket
}

// One row for a terrain entry: the probe's name, the bucket and the load before it, then the
// expected digging flag, load and particles. A pour still shows the sand right after the entry,
// because emptying comes later.
struct EntryCase {
    const char* name;
    std::string probeName;
    bool shovelUp;
    bool sandBefore;
    bool digging;
    bool sandAfter;
    bool pouring;
};

TEST_F(ProbeTest, TerrainEntrySwitchesTheBucketToTriggersAndUpdatesTheLoadPerCollider) {
    const std::string probe(ExcavatorDigging::kProbeName);
    const EntryCase cases[] = {
        {"the probe, bucket curled: loads", probe, true, false, true, true, false},
        {"another name never loads", "Bucket", true, false, false, false, false},
        {"the probe, bucket open and loaded: pours", probe, false, true, false, true, true},
        {"the probe, bucket open and empty", probe, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeScene s;
        // At y = 7 the probe is two units clear of the ground, so the entry delivered by hand is
        // the one being measured.
        s.build({8, kSurface + 2, 8}, c.probeName);
        s.engine.runFrames(1, kFrame);  // Start: the children are looked up
        ExcavatorToolsWorking::isShovelUp = c.shovelUp;
        // Again the opposite of the expected value, so that rows expecting no digging also prove a
        // write.
        ExcavatorDigging::isdigg = !c.digging;
        s.sand->setActive(c.sandBefore);
        // Drops what the starting frame logged, so the exact counts below belong to this one
        // entry.
        s.logLines.clear();
        s.enter(s.terrainCollider());
        EXPECT_TRUE(s.bucketIsTrigger());
        EXPECT_EQ(ExcavatorDigging::isdigg, c.digging);
        EXPECT_EQ(s.sand->activeSelf(), c.sandAfter);
        EXPECT_EQ(s.particles->activeSelf(), c.pouring);
        // The pour ends through a delayed call. A pending StopParticles therefore goes together
        // with running particles, and neither may appear in the rows that don't pour.
        EXPECT_EQ(s.diging->IsInvoking("StopParticles"), c.pouring);
        EXPECT_EQ(s.loggedCount("Excavator trigger with : terrain"), 1);
        EXPECT_EQ(s.loggedCount(c.probeName), 2);  // once per bucket collider

        s.exit(s.terrainCollider());
        // Each box is checked by itself, since bucketIsTrigger would already be false with one of
        // the two switched back.
        EXPECT_FALSE(s.bucket[0]->isTrigger());
        EXPECT_FALSE(s.bucket[1]->isTrigger());
    }
}

TEST_F(ProbeTest, OtherCollidersOnlyGetALogLine) {
    ProbeScene s;
    s.build({8, kSurface + 2, 8});
    s.engine.runFrames(1, kFrame);
    ExcavatorToolsWorking::isShovelUp = true;
    // The log line carries the tag of whatever was entered, while the trigger switch and the load
    // depend on that being the terrain. The curled bucket makes sure that a missing load is not
    // due to the bucket's position.
    s.enter(s.zoneCollider());
    EXPECT_TRUE(s.logged("Excavator trigger with : dumpertrigger"));
    EXPECT_FALSE(s.bucket[0]->isTrigger());
    EXPECT_FALSE(s.sand->activeSelf());
    // Leaving something that is not the terrain leaves triggers as they are.
    s.enter(s.terrainCollider());
    s.exit(s.zoneCollider());
    EXPECT_TRUE(s.bucketIsTrigger());
}

TEST_F(ProbeTest, APourOutsideTheZoneEmptiesTheBucketWithoutCounting) {
    ProbeScene s;
    s.build({8, kSurface + 3, 8});
    s.engine.runFrames(1, kFrame);
    s.load();
    ASSERT_TRUE(s.sand->activeSelf());
    EXPECT_FALSE(s.particles->activeSelf());

    // Opening the loaded bucket pours it.
    ExcavatorToolsWorking::isShovelUp = false;
    s.engine.runFrames(1, kFrame);
    // Taken after the frame in which the pour starts, so the two seconds are measured to within
    // one frame. The loop that follows gives up after five seconds.
    const double began = s.engine.time().time;
    EXPECT_TRUE(s.particles->activeSelf());
    while (s.sand->activeSelf() && s.engine.time().time < began + 5) s.engine.runFrames(1, kFrame);
    EXPECT_NEAR(s.engine.time().time - began, 2.0, kFrame + 1e-9);
    EXPECT_FALSE(s.particles->activeSelf());
    EXPECT_FALSE(s.diging->fillingSand);
    // No Stay from the zone was delivered, so the same pour empties the bucket but neither counts
    // nor announces anything.
    EXPECT_EQ(LevelManager::excavatorTasks, 0);
    EXPECT_FALSE(s.bus->has("fillUpDumperSandEvent"));
}

TEST_F(ProbeTest, APourIntoTheDumperCountsOnceUntilTheBucketHasCleared) {
    ProbeScene s;
    s.build({8, kSurface + 3, 8});
    s.engine.runFrames(1, kFrame);
    // With three tasks a single pour is not the last one, so the slider stays and the level
    // doesn't complete during this test.
    LevelManager::totalTasks = 3;
    s.load();
    // Still curled over the zone: nothing.
    ExcavatorToolsWorking::isShovelUp = true;
    s.stay(s.zoneCollider());
    EXPECT_EQ(LevelManager::excavatorTasks, 0);

    // Ten frames deliver ten Stay contacts, yet the count goes up by one. fillingSand stays true
    // after the first and marks the pour as already counted.
    s.pourOverZone(10);
    EXPECT_EQ(LevelManager::excavatorTasks, 1);
    EXPECT_TRUE(s.diging->fillingSand);
    // The order is part of the check. SliderFill carries the total first and the excavator's count
    // second, so the first pour of three reads "3 1".
    const std::vector<std::string> firstPour = {"ShowSliderBar true", "fillUpDumperSandEvent",
                                                "SliderFill 3 1"};
    ASSERT_EQ(s.bus->heard.size(), firstPour.size());
    // Each recorded event ends in '@' and its time. Cutting at the last '@' leaves the text to
    // compare. The size was asserted first, so the index stays in range.
    for (std::size_t k = 0; k < firstPour.size(); ++k)
        EXPECT_EQ(s.bus->heard[k].substr(0, s.bus->heard[k].rfind('@')), firstPour[k]);

    // Closing and reopening before the load has cleared counts nothing more.
    ExcavatorToolsWorking::isShovelUp = true;
    s.stay(s.zoneCollider());
    s.engine.runFrames(5, kFrame);
    // With the 10 and 5 frames before, this makes 35 frames, about 0.6 s, still inside the two
    // seconds the load takes to clear.
    s.pourOverZone(20);
    EXPECT_EQ(LevelManager::excavatorTasks, 1);

    // Once cleared, a fresh load counts again.
    s.pourOverZone(150);
    EXPECT_FALSE(s.sand->activeSelf());
    EXPECT_FALSE(s.diging->fillingSand);
    s.engine.runFrames(150, kFrame);  // let the later delayed calls run out
    s.load();
    s.pourOverZone(1);
    EXPECT_EQ(LevelManager::excavatorTasks, 2);
    EXPECT_TRUE(s.bus->has("SliderFill 3 2"));
    EXPECT_FALSE(s.bus->has("ShowSliderBar false"));
    // About 3.3 s, longer than the delay of 1.5 s before completion, so an event scheduled by
    // mistake would have arrived by now.
    s.engine.runFrames(200, kFrame);
    EXPECT_FALSE(s.bus->has("GameCompleteEvent"));
}

TEST_F(ProbeTest, TheLastTaskHidesTheSliderAndCompletesOneAndAHalfSecondsLater) {
    ProbeScene s;
    s.build({8, kSurface + 3, 8});
    s.engine.runFrames(1, kFrame);
    // The dumper's task and the excavator's coming pour add up to the total: 1 + 1 = 2. The slider
    // still gets the excavator's 1, so the two sums must not be mixed.
    LevelManager::dumperTasks = 1;
    LevelManager::totalTasks = 2;
    s.load();
    s.pourOverZone(1);
    const double poured = s.engine.time().time;
    EXPECT_TRUE(s.bus->has("SliderFill 2 1"));  // the excavator's count alone
    EXPECT_TRUE(s.bus->has("ShowSliderBar false"));
    EXPECT_FALSE(s.bus->has("GameCompleteEvent"));
    // Two seconds, enough for the completion due after 1.5 s. An exact count of one also catches a
    // second completion in that time.
    s.engine.runFrames(120, kFrame);
    ASSERT_EQ(s.bus->count("GameCompleteEvent"), 1);
    EXPECT_NEAR(s.bus->timeOf("GameCompleteEvent"), poured + 1.5, kFrame + 0.01);
}

TEST_F(ProbeTest, TheTimeStopHoldsTheCompletionAndTheClearing) {
    ProbeScene s;
    s.build({8, kSurface + 3, 8});
    s.engine.runFrames(1, kFrame);
    LevelManager::totalTasks = 1;
    s.load();
    s.pourOverZone(1);
    s.engine.setTimeScale(0);
    // Ten seconds' worth of frames, far beyond both delays, pass with game time standing still.
    // Nothing may fire, so the delays must follow scaled time and not the number of frames.
    s.engine.runFrames(600, kFrame);
    EXPECT_FALSE(s.bus->has("GameCompleteEvent"));
    EXPECT_TRUE(s.sand->activeSelf());
    s.engine.setTimeScale(1);
    // The 2.5 s after the release cover the completion at 1.5 s and the clearing at 2 s.
    s.engine.runFrames(150, kFrame);
    EXPECT_EQ(s.bus->count("GameCompleteEvent"), 1);
    EXPECT_FALSE(s.sand->activeSelf());
}

TEST_F(ProbeTest, TheSimulationReportsTheBucketGoingIntoTheGroundAndOut) {
    const struct {
        const char* name;
        float liftedTo;
    } cases[] = {
        {"back above the surface", kSurface + 0.5f},
        {"above the terrain's whole height range", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeScene s;
        s.build({8, kSurface + 2, 8});
        s.engine.runFrames(3, kFrame);
        EXPECT_FALSE(s.bucket[0]->isTrigger());
        // The probe's box is 0.2 high, so at y = 4.95 it spans 4.85 to 5.05 and cuts the surface.
        // Here the contact comes from the simulation itself, unlike in the tests that deliver it
        // by hand.
        s.probe->transform().setPosition({8, kSurface - 0.05f, 8});
        s.engine.runFrames(3, kFrame);
        EXPECT_TRUE(s.logged("Excavator trigger with : terrain"));
        EXPECT_TRUE(s.bucketIsTrigger());
        // Height 12 is above the 10-unit range as well, so leaving must also be noticed when the
        // probe skips out of the terrain's bounds in one move.
        s.probe->transform().setPosition({8, c.liftedTo, 8});
        s.engine.runFrames(3, kFrame);
        EXPECT_FALSE(s.bucket[0]->isTrigger());
        EXPECT_FALSE(s.bucket[1]->isTrigger());
    }
}

TEST_F(ProbeTest, AProbeWithoutItsChildrenStillProbes) {
    ProbeScene s;
    // The scene is set up by hand because build always adds the three children. The pointers that
    // enter, stay and exit use have to be filled in here.
    gwtest::loadScene(
        s.engine,
        [&](gw::Engine& e) {
            auto& t = e.createObject("Terrain");
            t.setTag("terrain");
            t.addComponent<gw::Terrain>(std::make_shared<gw::TerrainData>(9, gw::Vec3{8, 10, 8}));
            t.addComponent<gw::TerrainCollider>();
            auto& p = e.createObject(std::string(ExcavatorDigging::kProbeName));
            p.transform().setPosition({4, -1, 4});
            s.probeVolume = &p.addComponent<gw::BoxCollider>(
                gw::BoxColliderDef{.size = {0.2f, 0.2f, 0.2f}, .trigger = true});
            s.diging = &p.addComponent<ExcavatorDigging>();
            s.terrain = &t;
            s.zone = &e.createObject("zone");
            s.zone->setTag("dumpertrigger");
            s.zone->addComponent<gw::BoxCollider>(
                gw::BoxColliderDef{.size = {1, 1, 1}, .trigger = true});
        },
        "Bare");
    ExcavatorToolsWorking::isShovelUp = true;
    s.engine.runFrames(2, kFrame);
    EXPECT_TRUE(ExcavatorDigging::isdigg);
    s.enter(s.terrainCollider());
    ExcavatorToolsWorking::isShovelUp = false;
    s.stay(s.zoneCollider());
    s.exit(s.terrainCollider());
    // Runs past the delays, so a delayed call that needs one of the absent children would come due
    // here.
    s.engine.runFrames(200, kFrame);
    EXPECT_EQ(LevelManager::excavatorTasks, 0);  // no sand shown, nothing to pour
}

TEST_F(ProbeTest, StartTakesTheChildrenByIndex) {
    ProbeScene s;
    s.build({8, kSurface + 3, 8});
    s.engine.runFrames(1, kFrame);
    EXPECT_EQ(s.diging->particles.get(), s.particles);
    EXPECT_EQ(s.diging->toolColliders.get(), s.tools);
    EXPECT_EQ(s.diging->sand.get(), s.sand);
}

// Leaving a level while the bucket is in the ground (pause to the menu, restart), or switching
// the probe off, ends the digging: the next level's terrain is never stamped without a probe.
TEST_F(ProbeTest, DiggingEndsWithTheProbe) {
    // One way of ending the probe's work. toNextLevel marks the case that replaces the scene;
    // after it the old scene's object pointers must not be used, which is why the checks read
    // s.data, a shared pointer held by ProbeScene.
    struct Case {
        const char* name;
        std::function<void(ProbeScene&)> leave;
        bool toNextLevel;
    };
    const Case cases[] = {
        {"the scene unloads", [](ProbeScene& s) { s.engine.loadSceneNow(1); }, true},
        {"the probe object is hidden", [](ProbeScene& s) { s.probe->setActive(false); }, false},
        {"the probe is disabled", [](ProbeScene& s) { s.diging->setEnabled(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeScene s;
        s.build({8, kSurface - 1, 8});
        // The next level: the same terrain data and its own stamp, but no excavator.
        s.engine.scenes().add("Next", [&s](gw::Engine& e) {
            auto& t = e.createObject("Terrain");
            t.setTag("terrain");
            t.addComponent<gw::Terrain>(s.data);
            auto& d = e.createObject("Digger").addComponent<CraterStamp>();
            d.DepthofDigg = 0.01f;
            d.DiggTexture = CraterStamp::Texture::FromAlpha(2, 2, {1, 1, 1, 1});
            s.digg = &d;
        });
        // The cases that stay in the scene need a stamp here, and the next level brings its own.
        // Without a stamp the unchanged heights would prove nothing.
        if (!c.toNextLevel) {
            auto& d = s.engine.createObject("Digger").addComponent<CraterStamp>();
            d.DepthofDigg = 0.01f;
            d.DiggTexture = CraterStamp::Texture::FromAlpha(2, 2, {1, 1, 1, 1});
        }
        ExcavatorToolsWorking::isShovelUp = true;
        s.engine.runFrames(1, kFrame);
        ASSERT_TRUE(ExcavatorDigging::isdigg);
        c.leave(s);
        // Checked before another frame runs: the flag has to fall as part of leaving, not at some
        // later update, because the probe may get none.
        EXPECT_FALSE(ExcavatorDigging::isdigg);
        s.engine.runFrames(1, kFrame);
        // Read after one more frame, so the new scene has started. From here 30 frames must leave
        // the sample exactly as it is.
        const float before = s.data->height(8, 8);
        s.logLines.clear();
        s.engine.runFrames(30, kFrame);
        EXPECT_FALSE(ExcavatorDigging::isdigg);
        EXPECT_EQ(s.data->height(8, 8), before);
        EXPECT_FALSE(s.logged("isdig : True"));
    }
}

}  // namespace

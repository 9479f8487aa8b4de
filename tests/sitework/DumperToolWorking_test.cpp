// Bed and bar timing, the unload trigger, the 71-step unload with its shared counter, early
// unloads failing and the "NewPlayer" gate.
#include "sitework/DumperToolWorking.h"

#include <gtest/gtest.h>

#include "SiteFixture.h"
#include "platform/input.h"
#include "tests/support/scenes.h"

namespace {

// Plays the lever of a small dumper through the "Vertical1" axis and watches what tipping the bed
// sets off. The angle of the bed starts an unload; the unload flattens the heap step by step and
// then adds to LevelManager::dumperTasks, and that count against totalTasks decides whether the
// level completes or fails. BusRecorder keeps the events with their times, so delays can be
// measured in game time. Since the task counters are static, tests set them after building the
// scene and before moving the lever.
constexpr double kFrame = 1.0 / 60.0;

struct DumperTest : SiteTest {
    gw::GameObject* truck = nullptr;
    gw::GameObject* bed = nullptr;
    gw::GameObject* bar = nullptr;
    gw::GameObject* sand = nullptr;
    gw::GameObject* stones = nullptr;
    gw::GameObject* particles = nullptr;
    gw::GameObject* outside = nullptr;
    DumperToolWorking* tool = nullptr;
    BusRecorder* bus = nullptr;

    // The two flags choose which load is visible in the bed. The default tag is the one that lets
    // the lever work. The particles and the ground heap start hidden, so finding them active later
    // proves that the tool showed them.
    void build(bool sandShown, bool stonesShown, const std::string& tag = "NewPlayer") {
        scene([=, this](gw::Engine& e) {
            bus = &e.createObject("bus").addComponent<BusRecorder>();
            truck = &e.createObject("Dumper");
            truck->setTag(tag);
            bed = &e.createObject("bed", truck);
            bar = &e.createObject("bar", truck);
            sand = &e.createObject("sand", bed);
            sand->setActive(sandShown);
            stones = &e.createObject("stones", bed);
            stones->setActive(stonesShown);
            particles = &e.createObject("particles", truck);
            particles->setActive(false);
            outside = &e.createObject("OutsideSand");
            outside->setActive(false);
            tool = &truck->addComponent<DumperToolWorking>();
            tool->dumperBack = bed;
            tool->dumperBackBar = bar;
            tool->dumperSand = sand;
            tool->DumperStones = stones;
            tool->dumperParticles = particles;
            tool->OutsideSand = outside;
        });
    }
    float bedAngle() const { return bed->transform().localEulerAngles().x; }
    float barAngle() const { return bar->transform().localEulerAngles().x; }
    // Frames until `done` holds, at most `limit`; -1 when it never does.
    template <class F>
    int framesUntil(F done, int limit = 2000) {
        // A frame is run before the first look at the condition, so a result of 1 means it held
        // after one frame, even if it held before. Successive calls can therefore be added up
        // without counting a frame twice.
        for (int n = 1; n <= limit; ++n) {
            engine.runFrames(1, kFrame);
            if (done()) return n;
        }
        return -1;
    }
};

TEST_F(DumperTest, BedAndBarTimingWithTheLeverFullyUp) {
    build(false, false);
    engine.input().setAxis("Vertical1", 1);
    const int to20 = framesUntil([&] { return bedAngle() >= 20; });
    // The bed turns 25 degrees a second at full lever: 20 / 25 = 0.8 s, and 55 / 25 = 2.2 s
    // further down. One frame of slack covers the angle being passed between two frames.
    EXPECT_NEAR(to20 * kFrame, 0.8, kFrame + 1e-9);
    const int barTo90 = framesUntil([&] { return barAngle() >= 90; }) + to20;
    EXPECT_NEAR(barTo90 * kFrame, 1.3, kFrame + 1e-9);
    const int to55 = framesUntil([&] { return bedAngle() >= 55; }) + barTo90;
    EXPECT_NEAR(to55 * kFrame, 2.2, kFrame + 1e-9);
    // Another half second at full lever would add 12.5 degrees if the bed were not stopped at 55.
    engine.runFrames(30, kFrame);
    EXPECT_FLOAT_EQ(bedAngle(), 55);
    EXPECT_FLOAT_EQ(barAngle(), 90);
    // With no load nothing but the movement happens.
    EXPECT_FALSE(particles->activeSelf());
    EXPECT_EQ(LevelManager::dumperTasks, 0);

    engine.input().setAxis("Vertical1", -0.1f);  // no threshold on the lever
    engine.runFrames(1, kFrame);
    EXPECT_LT(bedAngle(), 55);
}

TEST_F(DumperTest, KeepsTheBedsYAngleAndZeroesZ) {
    build(false, false);
    bed->transform().setLocalEulerAngles({10, 30, 5});
    engine.input().setAxis("Vertical1", 1);
    // One frame of 0.1 s adds 25 * 0.1 = 2.5 degrees to the starting 10.
    engine.runFrames(1, 0.1);
    const gw::Vec3 e = bed->transform().localEulerAngles();
    EXPECT_FLOAT_EQ(e.x, 12.5f);
    EXPECT_FLOAT_EQ(e.y, 30);
    EXPECT_EQ(e.z, 0);
}

TEST_F(DumperTest, OnlyThePlayersDumperTips) {
    build(true, false, "Untagged");
    engine.input().setAxis("Vertical1", 1);
    engine.runFrames(120, kFrame);
    EXPECT_EQ(bedAngle(), 0);
    EXPECT_FALSE(particles->activeSelf());
}

TEST_F(DumperTest, OneSandUnloadTakesSeventyOneStepsAndFlattensTheHeapBy071) {
    // One task is counted as done and two are asked for, so this unload is the last task and must
    // complete the level instead of failing it.
    build(true, false);
    LevelManager::dumperTasks = 1;
    LevelManager::totalTasks = 2;
    engine.input().setAxis("Vertical1", 1);
    const int start = framesUntil([&] { return tool->ActivateParticles; });
    ASSERT_GT(start, 0);
    EXPECT_TRUE(particles->activeSelf());
    int steps = 0;
    float last = tool->counter;
    while (LevelManager::dumperTasks == 1 && steps < 200) {
        engine.runFrames(1, kFrame);
        // Counts frames in which the counter changed, which equals the number of steps as long as
        // no frame holds two of them. The final step also puts the counter back to 1, and that
        // still shows as a single change.
        if (tool->counter != last) ++steps;
        last = tool->counter;
    }
    EXPECT_EQ(steps, 71);
    EXPECT_EQ(tool->counter, 1);
    // 71 steps of 0.01 take 0.71 off the height of 1. Only y shrinks; the width stays as it was.
    EXPECT_NEAR(sand->transform().localScale().y, 0.29f, 1e-5);
    EXPECT_EQ(sand->transform().localScale().x, 1);
    EXPECT_TRUE(sand->activeSelf());  // the flattened heap stays
    EXPECT_EQ(LevelManager::dumperTasks, 2);
    EXPECT_FALSE(bus->has("GameFailEvent"));
    const double ended = engine.time().time;
    // 250 frames are about 4.17 s, just enough to pass the 4 s wait before completion.
    engine.runFrames(250, kFrame);
    ASSERT_EQ(bus->count("GameCompleteEvent"), 1);
    EXPECT_NEAR(bus->timeOf("GameCompleteEvent"), ended + 4, 0.02);
    EXPECT_TRUE(outside->activeSelf());
}

TEST_F(DumperTest, GroundHeapAppearsOneAndAHalfSecondsAfterTheUnloadStarts) {
    build(true, false);
    LevelManager::totalTasks = 1;
    engine.input().setAxis("Vertical1", 1);
    framesUntil([&] { return tool->ActivateParticles; });
    const int shown = framesUntil([&] { return outside->activeSelf(); });
    EXPECT_NEAR(shown * kFrame, 1.5, kFrame + 1e-9);
}

TEST_F(DumperTest, SandUnloadedBeforeItsDropPointFailsWhenTheUnloadEnds) {
    build(true, false);
    LevelManager::totalTasks = 2;  // the parking has not been counted yet
    engine.input().setAxis("Vertical1", 1);
    framesUntil([&] { return tool->ActivateParticles; });
    // The early unload is not punished when it starts; the failure comes with the count at its
    // end, when 1 of 2 tasks is done.
    EXPECT_FALSE(bus->has("GameFailEvent"));
    framesUntil([&] { return LevelManager::dumperTasks == 1; });
    EXPECT_EQ(bus->count("GameFailEvent"), 1);
    // Five seconds, longer than the 4 s completion delay, so a late completion would be caught.
    engine.runFrames(300, kFrame);
    EXPECT_FALSE(bus->has("GameCompleteEvent"));
}

struct StoneCase {
    const char* name;
    int dumperTasksBefore;
    int totalTasks;
    float bedAtStart;  // the bed angle when the stones appear
    bool fails;
    bool completes;
};

TEST_F(DumperTest, StonesCountAtOnceAndFailOnlyWhenTippedSteeply) {
    const StoneCase cases[] = {
        {"last task: completes in 4 s", 0, 1, 0, false, true},
        {"early at 20 degrees: only counted", 0, 2, 0, false, false},
        {"early at 30 degrees or more: fails", 0, 2, 35, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets an engine and scene of its own, so no bed angle or counted load carries
        // over. The task counters are static and shared by the rows, which is why they are set
        // again after each load.
        gw::Engine fresh;
        BusRecorder* rec = nullptr;
        gw::GameObject* bedObj = nullptr;
        gw::GameObject* load = nullptr;
        gwtest::loadScene(fresh, [&](gw::Engine& e) {
            rec = &e.createObject("bus").addComponent<BusRecorder>();
            auto& t = e.createObject("Dumper");
            t.setTag("NewPlayer");
            bedObj = &e.createObject("bed", &t);
            bedObj->transform().setLocalEulerAngles({c.bedAtStart, 0, 0});
            load = &e.createObject("stones", bedObj);
            load->setActive(false);
            auto& tw = t.addComponent<DumperToolWorking>();
            tw.dumperBack = bedObj;
            tw.DumperStones = load;
        });
        LevelManager::dumperTasks = c.dumperTasksBefore;
        LevelManager::totalTasks = c.totalTasks;
        // At full lever 60 frames bring the bed to 25 degrees, past the 20 that counts a load but
        // short of the 30 that fails an early one. The row starting at 35 leaves the lever at rest
        // to stay above both.
        fresh.input().setAxis("Vertical1", c.bedAtStart > 0 ? 0 : 1);
        fresh.runFrames(60, kFrame);  // up to 25 degrees, or held at 35
        EXPECT_EQ(LevelManager::dumperTasks, 0);
        // The stones appear only once the bed is tipped, so the count one frame later is due to
        // them and not to the raising.
        load->setActive(true);
        fresh.runFrames(1, kFrame);
        EXPECT_EQ(LevelManager::dumperTasks, c.dumperTasksBefore + 1);
        EXPECT_EQ(rec->has("GameFailEvent"), c.fails);
        fresh.runFrames(250, kFrame);
        EXPECT_EQ(rec->has("GameCompleteEvent"), c.completes);
        EXPECT_EQ(LevelManager::dumperTasks, c.dumperTasksBefore + 1);  // the latch holds
    }
}

TEST_F(DumperTest, SecondUnloadDuringTheFirstSharesTheCounterAndCountsOnce) {
    build(true, false);
    LevelManager::dumperTasks = 1;
    LevelManager::totalTasks = 2;
    engine.input().setAxis("Vertical1", 1);
    framesUntil([&] { return tool->ActivateParticles; });
    engine.input().setAxis("Vertical1", -1);
    // Lowering the bed until the flag clears is what allows a second start. The first unload is
    // still running then, as its 71 steps outlast this short dip.
    framesUntil([&] { return !tool->ActivateParticles; });
    EXPECT_FALSE(particles->activeSelf());
    engine.input().setAxis("Vertical1", 1);
    framesUntil([&] { return tool->ActivateParticles; });
    // The bed is held where it is, so no third unload can begin while the first two finish.
    engine.input().setAxis("Vertical1", 0);
    const int rest = framesUntil([&] { return LevelManager::dumperTasks != 1; }, 200);
    ASSERT_GT(rest, 0);
    // Time for the other unload to add a count of its own, which it must not do.
    engine.runFrames(100, kFrame);
    EXPECT_EQ(LevelManager::dumperTasks, 2);
    EXPECT_EQ(tool->counter, 1);
    // 71 steps in all between the two, so the heap lost 0.71 as for one unload.
    EXPECT_NEAR(sand->transform().localScale().y, 0.29f, 1e-5);
    EXPECT_FALSE(bus->has("GameFailEvent"));
}

TEST_F(DumperTest, RaisingAgainAfterAnUnloadStartsAnotherOne) {
    build(true, false);
    // Set high enough that neither unload is the last task, so the count can go on to 2.
    LevelManager::totalTasks = 5;
    engine.input().setAxis("Vertical1", 1);
    framesUntil([&] { return LevelManager::dumperTasks == 1; });
    engine.input().setAxis("Vertical1", -1);
    // The bed has to come back under 20 degrees before raising it can trigger again.
    framesUntil([&] { return bedAngle() < 20; });
    engine.input().setAxis("Vertical1", 1);
    framesUntil([&] { return LevelManager::dumperTasks == 2; });
    EXPECT_EQ(LevelManager::dumperTasks, 2);
    // The second unload takes its 0.71 off what the first one left; the heap is not refilled in
    // between.
    EXPECT_NEAR(sand->transform().localScale().y, 1 - 2 * 0.71f, 1e-4);
}

TEST_F(DumperTest, StartMakesItTheInstance) {
    build(false, false);
    // Creating the component is not enough; the instance is set when the first frame starts it.
    EXPECT_EQ(DumperToolWorking::instance.get(), nullptr);
    engine.runFrames(1, kFrame);
    EXPECT_EQ(DumperToolWorking::instance.get(), tool);
}

}  // namespace

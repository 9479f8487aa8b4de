// The machines' rams in the real scene: at every angle of the joints they span, each ram's
// barrel stays on its foot, its stages overlap one another and its rod's end sits on the part it
// pushes; the dumper's bed tips with its front rising off the chassis.
#include "content/HydraulicRam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWorld.h"
#include "platform/store.h"

namespace {

struct Machine {
    int level;
    const char* name;
};

// Each test gets a fresh world. A test opens a level, poses a machine's joints, runs a frame and
// hands the machine to expectWhole, which measures the rams where that frame left them.
struct RamsTest : ::testing::Test {
    GameWorld world;
    gw::Engine& e = world.engine;

    gw::GameObject* open(int level, const char* machine) {
        // The store is filled before the load because the scene is set up from it: the level
        // number picks the site that is shown. The result is null when no such machine is found,
        // so callers assert on it first.
        e.store().setString("unlockvideo", "false");
        e.store().setInt("unlocklevelno", level);
        e.store().setInt("levelno", level);
        e.store().setString("Mode_selection", "CareerMode");
        world.load(4, 3);
        return e.find(machine);
    }

    // Every ram of the machine drawn whole between its two ends.
    static void expectWhole(gw::GameObject& machine, const std::string& pose) {
        const std::vector<HydraulicRam*> rams = machine.getComponentsInChildren<HydraulicRam>();
        // A machine without rams must fail here, or the loop would pass having checked nothing. A
        // failed ASSERT leaves only this helper; the calling test goes on to its next pose.
        ASSERT_FALSE(rams.empty()) << machine.name();
        for (HydraulicRam* r : rams) {
            const gw::Transform& t = r->transform();
            const std::string what =
                machine.name() + " " + r->gameObject().parent()->name() + " ram, " + pose;
            const float L = r->stageLength;
            ASSERT_GE(r->stages.size(), 2u);
            EXPECT_GE(r->length(), L * 0.98f) << what << ": the rod would poke out past the foot";
            // The height along the ram's own Y axis where the stages so far end. It begins at the
            // foot, so the first stage may not start above 0 and each later one must start at or
            // below the end of the one before.
            float reach = 0;
            for (std::size_t i = 0; i < r->stages.size(); ++i) {
                const float start = r->stages[i]->transform().localPosition().y;
                EXPECT_LE(start, reach + 1e-4f) << what << ": a gap before stage " << i + 1;
                reach = start + L;
            }
            EXPECT_NEAR(reach, r->length(), 1e-3f) << what;
            // Compared as a point in the world, so a ram of the right length that aims past its
            // head fails too.
            const gw::Vec3 rodEnd = t.transformPoint({0, reach, 0});
            EXPECT_LT((rodEnd - r->head->transform().position()).length(), 0.02f)
                << what << ": the rod's end is off its anchor";
            EXPECT_LT((t.transformPoint({}) - t.position()).length(), 1e-4f) << what;
        }
    }
};

TEST_F(RamsTest, TheDumpersRamReachesTheBedAtEveryTipAndTheBedLiftsAtTheFront) {
    gw::GameObject* truck = open(4, "DumperTruck");
    ASSERT_NE(truck, nullptr);
    gw::GameObject* bed = truck->findChild("dumperBack");
    gw::GameObject* front = bed->findChild("BedFrontOutline");
    gw::GameObject* tail = bed->findChild("TailgateOutline");
    // Rest heights are taken in the truck's own frame before the bed is tipped, so movement of the
    // truck itself does not count as the bed rising or sinking.
    const float frontAtRest =
        truck->transform().inverseTransformPoint(front->transform().position()).y;
    const float tailAtRest =
        truck->transform().inverseTransformPoint(tail->transform().position()).y;
    // Tipped as the tipping tool does it: only the angle about the bed's X changes.
    const float heading = bed->transform().localEulerAngles().y;
    float last = 0;
    // The angles must ascend: each ram length is compared with the one before.
    for (float tip : {0.0f, 10.0f, 20.0f, 35.0f, 55.0f}) {
        bed->transform().setLocalEulerAngles({tip, heading, 0});
        e.runFrames(1);
        const std::string pose = "bed at " + std::to_string(tip);
        expectWhole(*truck, pose);
        HydraulicRam* ram = truck->getComponentInChildren<HydraulicRam>();
        EXPECT_GE(ram->length(), last) << pose << ": the ram extends as the bed rises";
        last = ram->length();
        // At 0 degrees the bed is still at rest, and the strict comparisons below would fail.
        if (tip > 0) {
            const gw::Vec3 f =
                truck->transform().inverseTransformPoint(front->transform().position());
            const gw::Vec3 b =
                truck->transform().inverseTransformPoint(tail->transform().position());
            // The rise asked for grows with the tip: about 0.09 at 10 degrees, 0.5 at 55.
            EXPECT_GT(f.y, frontAtRest + 0.5f * tip / 55) << pose << ": the front rises";
            EXPECT_LT(b.y, tailAtRest) << pose << ": the tail goes down";
        }
    }
}

TEST_F(RamsTest, TheExcavatorsRamsFollowBoomAndStickThroughTheirRanges) {
    gw::GameObject* x = open(2, "Excavator");
    ASSERT_NE(x, nullptr);
    gw::GameObject* boom = x->findChild("UpperBody/ArmMount/BigArm");
    // The stick hangs under the boom, so its angle is relative to the boom and every pairing is a
    // different pose.
    gw::GameObject* stick = boom->findChild("SmallArm");
    for (float b : {0.0f, 25.0f, 55.0f})
        for (float s : {0.0f, 40.0f, 80.0f, 118.0f}) {
            boom->transform().setLocalEulerAngles({0, 0, b});
            stick->transform().setLocalEulerAngles({0, 0, s});
            e.runFrames(1);
            expectWhole(*x, "boom at " + std::to_string(b) + ", stick at " + std::to_string(s));
        }
}

// With stages 1 long, the last starts at length - 1 so that its end meets the head, and the others
// divide that distance evenly: three over 2.5 start at 0, 0.75 and 1.5. A lone stage stays at the
// foot.
TEST(HydraulicRamStages, SpreadEvenlyFromTheFootToTheHead) {
    struct Case {
        int index, count;
        float length, start;
    } cases[] = {{0, 3, 2.5f, 0},
                 {1, 3, 2.5f, 0.75f},
                 {2, 3, 2.5f, 1.5f},
                 {1, 2, 1.6f, 0.6f},
                 {1, 2, 0.5f, 0},  // shorter than a stage: pushed home, nothing
                                   // below the foot
                 {0, 1, 3, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(HydraulicRam::stageStart(c.index, c.count, c.length, 1.0f), c.start, 1e-5f)
            << "stage " << c.index << " of " << c.count << " over " << c.length;
}

}  // namespace

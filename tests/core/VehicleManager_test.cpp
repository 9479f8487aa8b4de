// Vehicle switching: the order of its steps, the terrain move, the chosen index across scenes,
// and holding the body still for the tool controls.
#include "core/VehicleManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelFixture.h"

namespace {

using gw::RigidbodyConstraints;
using levelfixture::LevelFlowTest;
using levelfixture::SiteOptions;

// Looks at the vehicle at the moment it is announced as the player's.
class SwitchWitness : public gw::Component {
    GW_COMPONENT(SwitchWitness)
public:
    // Copies rather than pointers, because the vehicle and terrain go on changing after the raise.
    struct Seen {
        std::string tag;
        bool shown;
        int savedIndex;
        RigidbodyConstraints constraints;
        gw::Vec3 terrain;
    };
    // Static so that the test can read it without looking up the witness; it has to be emptied
    // between tests.
    static std::vector<Seen> seen;
    void OnEnable() override {
        EventManager::SwitchVehicleControlsEvent.Subscribe(this, &SwitchWitness::Switched);
    }
    // Mirrors OnEnable so that no subscription outlives the witness when its scene is unloaded.
    void OnDisable() override {
        EventManager::SwitchVehicleControlsEvent.Unsubscribe(this, &SwitchWitness::Switched);
    }
    // Runs in the middle of the switch, so what it notes shows which steps come before the
    // announcement and which after.
    void Switched(gw::GameObject* vehicle) {
        seen.push_back({vehicle->tag(), vehicle->activeSelf(), EventManager::saveVehicleIndex,
                        vehicle->getComponent<gw::Rigidbody>()->constraints(),
                        engine().findIncludingInactive("Terain")->transform().position()});
    }
};
std::vector<SwitchWitness::Seen> SwitchWitness::seen;

struct Switching : LevelFlowTest {
    void SetUp() override {
        LevelFlowTest::SetUp();
        SwitchWitness::seen.clear();
    }
    RigidbodyConstraints body(gw::GameObject* v) {
        return v->getComponent<gw::Rigidbody>()->constraints();
    }
    // Counts the raises whose text begins with the event name: rfind from position 0 can match
    // only at the start, and each match adds 1.
    int switches() const {
        int n = 0;
        for (auto& r : bus.lines) n += r.rfind("SwitchVehicleControlsEvent", 0) == 0;
        return n;
    }
};

TEST_F(Switching, TheVehicleIsTaggedReleasedAndPlacedBeforeItIsCountedAndShown) {
    // Differs from the index level 5 chooses, so the witness can tell whether the new one was
    // stored yet.
    EventManager::saveVehicleIndex = 0;
    SiteOptions opt;
    // Built ahead of the level objects, so the witness subscribes before their listeners and sees
    // the vehicle before they act on it.
    opt.before = [](gw::Engine& e) { e.createObject("Witness").addComponent<SwitchWitness>(); };
    // Freezes the excavator beforehand; otherwise finding it released would prove nothing.
    opt.after = [](gw::Engine& e) {
        e.findIncludingInactive("Excavator")
            ->getComponent<gw::Rigidbody>()
            ->setConstraints(RigidbodyConstraints::FreezeAll);
    };
    startLevel(5, opt);

    ASSERT_EQ(SwitchWitness::seen.size(), 1u);
    const auto& s = SwitchWitness::seen[0];
    EXPECT_EQ(s.tag, "NewPlayer");
    // Still hidden and with the old index 0: showing the vehicle and storing index 1 follow the
    // announcement.
    EXPECT_FALSE(s.shown);
    EXPECT_EQ(s.savedIndex, 0);
    EXPECT_EQ(s.constraints, RigidbodyConstraints::None);
    // Level 5 moves the terrain, and that must be done by the time listeners hear of the vehicle.
    EXPECT_EQ(s.terrain, site.postion->transform().position());

    EXPECT_EQ(EventManager::saveVehicleIndex, 1);
    EXPECT_TRUE(site.excavator->activeSelf());
    EXPECT_FALSE(site.dumper->activeSelf());
    EXPECT_EQ(site.dumper->tag(), "Untagged");
}

TEST_F(Switching, OnlyLevelsFiveAndSevenMoveTheTerrain) {
    for (int level = 1; level <= 16; ++level) {
        SCOPED_TRACE(level);
        startLevel(level);
        // The terrain is created without a position and the target stands at (-40, 1, 7), so the
        // two agree only after a move.
        bool moved = site.terain->transform().position() == site.postion->transform().position();
        EXPECT_EQ(moved, level == 5 || level == 7);
    }
}

TEST_F(Switching, TheChosenIndexOutlivesTheSceneWhenALevelChoosesNone) {
    struct Step {
        int levelno, indexAfter;
    };
    // The order of the steps matters: levels 11 and 14 must keep the 1 from level 2, and 13 and 15
    // the 0 from level 1.
    for (Step s : {Step{2, 1}, Step{11, 1}, Step{14, 1}, Step{1, 0}, Step{13, 0}, Step{15, 0}}) {
        SCOPED_TRACE(s.levelno);
        startLevel(s.levelno);
        EXPECT_EQ(EventManager::saveVehicleIndex, s.indexAfter);
    }
}

TEST_F(Switching, ToolControlsHoldTheChosenVehicleOnlyWhileTheyAreOn) {
    startLevel(2);
    EventManager::SwitchToolControlsEvent.Raise(true);
    EXPECT_EQ(body(site.excavator), RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(body(site.dumper), RigidbodyConstraints::None);
    EventManager::SwitchToolControlsEvent.Raise(false);
    EXPECT_EQ(body(site.excavator), RigidbodyConstraints::None);
}

// In the digging level the excavator is frozen as soon as it is chosen; going back to the
// driving controls releases it, but not the dumper the setup froze.
TEST_F(Switching, ReleasingLeavesTheSetUpDumperFrozen) {
    // The setup itself turns the tool controls on after choosing the excavator, and freezes the
    // dumper separately.
    startLevel(3);
    EXPECT_EQ(body(site.excavator), RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(body(site.dumper), RigidbodyConstraints::FreezeAll);
    // Releases the chosen vehicle alone. Freeing the dumper too would let it move while it is
    // being filled.
    EventManager::SwitchToolControlsEvent.Raise(false);
    EXPECT_EQ(body(site.excavator), RigidbodyConstraints::None);
    EXPECT_EQ(body(site.dumper), RigidbodyConstraints::FreezeAll);
}

TEST_F(Switching, WithoutAChosenVehicleSwitchingControlsTouchesNoBody) {
    startLevel(11);
    // Frozen by hand so that a wrong release would show; the free excavator shows a wrong freeze
    // in the same way.
    site.dumper->getComponent<gw::Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeAll);
    EventManager::SwitchToolControlsEvent.Raise(true);
    EventManager::SwitchToolControlsEvent.Raise(false);
    EXPECT_EQ(body(site.dumper), RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(body(site.excavator), RigidbodyConstraints::None);
}

TEST_F(Switching, AnIndexWithoutAVehicleChangesNothing) {
    // An index left from an earlier level. It must survive the invalid requests, yet not count as
    // a choice made in this scene.
    EventManager::saveVehicleIndex = 1;
    startLevel(13);
    // The Player list has two entries, so 2 is the first index past its end and -1 lies before its
    // start.
    for (int index : {2, -1}) {
        bus.clear();
        EventManager::VehicleChangeEvent.Raise(index);
        EXPECT_EQ(switches(), 0);
        EXPECT_EQ(EventManager::saveVehicleIndex, 1);
    }
    // The saved index still names the excavator, but no vehicle was chosen here, so neither body
    // may be frozen.
    EventManager::SwitchToolControlsEvent.Raise(true);
    EXPECT_EQ(body(site.dumper), RigidbodyConstraints::None);
    EXPECT_EQ(body(site.excavator), RigidbodyConstraints::None);
}

TEST_F(Switching, AnEarlierChoiceKeepsItsTagAndStaysShown) {
    startLevel(2);
    // A second choice in the same scene adds the dumper without undoing the excavator; hiding or
    // untagging the earlier vehicle is not part of a switch.
    EventManager::VehicleChangeEvent.Raise(0);
    EXPECT_EQ(site.excavator->tag(), "NewPlayer");
    EXPECT_TRUE(site.excavator->activeSelf());
    EXPECT_EQ(site.dumper->tag(), "NewPlayer");
    EXPECT_TRUE(site.dumper->activeSelf());
    EXPECT_EQ(EventManager::saveVehicleIndex, 0);
}

TEST_F(Switching, DisablingAndEnablingTheManagerLeavesOneSubscription) {
    startLevel(11);
    for (int i = 0; i < 3; ++i) {
        site.vehicles->setActive(false);
        site.vehicles->setActive(true);
        site.vm->setEnabled(false);
        site.vm->setEnabled(true);
    }
    bus.clear();
    EventManager::VehicleChangeEvent.Raise(0);
    // A subscription left behind by the loop would answer the request as well and raise the count
    // above 1.
    EXPECT_EQ(switches(), 1);

    // The reverse check: with the manager disabled, the request must go unanswered.
    site.vm->setEnabled(false);
    bus.clear();
    EventManager::VehicleChangeEvent.Raise(1);
    EXPECT_EQ(switches(), 0);
}

}  // namespace

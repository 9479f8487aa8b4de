// Level outcome: the saved keys a completion writes, what failure and time-up leave alone, the
// first outcome winning, replays, the rate-us counter, and the order of completion listeners.
#include "core/Game_EndStatus_Manager.h"
#include "harness/traced_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "LevelFixture.h"

namespace {

using levelfixture::LevelFlowTest;
using levelfixture::SiteOptions;

// A second completion listener, like the HUD: notes the level number it sees.
class LevelNoWitness : public gw::Component {
    GW_COMPONENT(LevelNoWitness)
public:
    // Static because the witness is created inside a scene builder and goes with its scene, while
    // the test reads the numbers afterwards. The fixture clears it, since it outlives a test.
    static std::vector<int> seen;
    void OnEnable() override {
        EventManager::GameCompleteEvent.Subscribe(this, &LevelNoWitness::GameComplete);
    }
    void OnDisable() override {
        EventManager::GameCompleteEvent.Unsubscribe(this, &LevelNoWitness::GameComplete);
    }
    // Reads the store at the moment of the call, so the number tells whether the outcome manager
    // had already written its own.
    void GameComplete() { seen.push_back(engine().store().getInt("levelno")); }
};
std::vector<int> LevelNoWitness::seen;

// Gives the tests a level scene with an outcome manager, a witness and a record of the store's
// writes. Keys are set first, then the scene is started, then events are raised: starting the
// scene empties the record, so it holds only what came after.
struct Outcome : LevelFlowTest {
    std::vector<std::string> writes;

    void SetUp() override {
        LevelFlowTest::SetUp();
        LevelNoWitness::seen.clear();
        // The memory store is wrapped so that its writes show up in the engine's trace. It
        // replaces the engine's store, so keys must be set after this point.
        engine.setStore(gw::makeTracedStore(gw::makeMemoryStore(), engine.trace()));
        engine.trace().setListener([this](std::string_view kind, std::string_view details) {
            // Other kinds of trace lines are passed over; a kept line reads like "cash=2500".
            if (kind == "store") writes.emplace_back(details);
        });
    }

    // The level scene with the outcome manager ahead of (or after) a second listener.
    void startWithOutcome(int levelno, bool managerFirst = true) {
        SiteOptions opt;
        auto manager = [](gw::Engine& e) {
            e.createObject("EndStatus").addComponent<Game_EndStatus_Manager>();
        };
        auto witness = [](gw::Engine& e) {
            e.createObject("Witness").addComponent<LevelNoWitness>();
        };
        // The two lambdas have different types and meet here as plain function pointers, so
        // neither may capture anything. The object created first also subscribes first, which
        // decides who hears a completion first.
        opt.before = managerFirst ? manager : witness;
        opt.after = managerFirst ? witness : manager;
        startLevel(levelno, opt);
        // Drops the writes of the test's own preparation and of the scene's start, such as the
        // seeding of the rate-us counter.
        writes.clear();
    }
    // What the level-selection screen leaves behind.
    void fromLevelSelection(int unlocklevelno) {
        // The exact text matters: in the cases below, levels move on with "false" but not with
        // "true", "False" or a missing key.
        store().setString("unlockvideo", "false");
        store().setInt("unlocklevelno", unlocklevelno);
    }
};

// One row of the table: the store before the completion, then the four values expected after it.
// An empty optional means the key is not written at all, which is different from a zero or an
// empty text.
struct CompletionCase {
    std::string name;
    int levelno, unlocklevelno;
    std::optional<std::string> unlockvideo;
    int cash;
    std::optional<int> rateuscount;
    int levelnoAfter, unlockAfter, cashAfter, rateAfter;
};

// GoogleTest finds this by its name and argument type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const CompletionCase& c, std::ostream* os) {
    *os << c.name;
}

class Completion : public Outcome, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(Completion, WritesTheKeysOfACompletedLevel) {
    const CompletionCase& c = GetParam();
    store().setInt("unlocklevelno", c.unlocklevelno);
    if (c.unlockvideo) store().setString("unlockvideo", *c.unlockvideo);
    store().setInt("cash", c.cash);
    if (c.rateuscount) store().setInt("rateuscount", *c.rateuscount);
    // Comes after the keys are set, because the scene's start may look at them: a missing
    // rateuscount is seeded there.
    startWithOutcome(c.levelno);

    EventManager::GameCompleteEvent.Raise();
    EXPECT_EQ(store().getInt("levelno"), c.levelnoAfter);
    EXPECT_EQ(store().getInt("unlocklevelno"), c.unlockAfter);
    EXPECT_EQ(store().getInt("cash"), c.cashAfter);
    EXPECT_EQ(store().getInt("rateuscount"), c.rateAfter);
    // Whatever the keys were, even on a fresh install where the level does not move, the game
    // stops and the level's audio object is switched off.
    EXPECT_EQ(engine.timeScale(), 0.0f);
    EXPECT_FALSE(site.audio->activeSelf());
}

// Winning level 5 with 5 unlocked moves both numbers to 6 and cash from 100 to 2600. Winning 3
// with 5 unlocked moves only the level, to 4. A counter of 0 becomes 1, a counter of 1 goes back
// to 0, and -1 stays.
INSTANTIATE_TEST_SUITE_P(
    Keys, Completion,
    ::testing::Values(
        CompletionCase{"belowTheHighestUnlocked", 3, 5, "false", 0, 0, 4, 5, 2500, 1},
        CompletionCase{"theHighestUnlocked", 5, 5, "false", 100, 0, 6, 6, 2600, 1},
        CompletionCase{"lastLevelLeavesTheWrapToTheHud", 15, 15, "false", 0, 1, 16, 16, 2500, 0},
        // A fresh install: no progress, but the cash and the counter still move.
        CompletionCase{"freshInstall", 0, 0, std::nullopt, 0, std::nullopt, 0, 0, 2500, 1},
        CompletionCase{"unlockedByVideo", 4, 2, "true", 2500, 1, 4, 2, 5000, 0},
        CompletionCase{"caseMatters", 4, 4, "False", 0, 0, 4, 4, 2500, 1},
        CompletionCase{"acceptedToRate", 2, 2, "false", 0, -1, 3, 3, 2500, -1},
        // Values at the top of the range stay there instead of wrapping negative.
        CompletionCase{"saturates", INT_MAX, INT_MAX, "false", INT_MAX - 100, INT_MAX, INT_MAX,
                       INT_MAX, INT_MAX, INT_MAX}),
    [](const auto& tested) { return tested.param.name; });

TEST_F(Outcome, ACompletionWritesInTheOrderOfPlay) {
    fromLevelSelection(5);
    store().setInt("rateuscount", 1);
    startWithOutcome(5);
    EventManager::GameCompleteEvent.Raise();
    // The counter passes through 2 and is put back to 0 at once.
    EXPECT_EQ(writes, (std::vector<std::string>{"unlocklevelno=6", "levelno=6", "cash=2500",
                                                "rateuscount=2", "rateuscount=0"}));
}

TEST_F(Outcome, OnlyTheFirstOutcomeOfALevelCounts) {
    struct Case {
        const char* name;
        // Pointers, so that events without a payload can be listed in the order of raising and
        // compared by identity further down.
        std::vector<GameEvent<>*> raises;
        int levelnoAfter, cashAfter;
    };
    const std::vector<Case> cases = {
        {"fail then complete",
         {&EventManager::GameFailEvent.value(), &EventManager::GameCompleteEvent.value()},
         3,
         0},
        {"time up then complete",
         {&EventManager::GameTimeUpEvent.value(), &EventManager::GameCompleteEvent.value()},
         3,
         0},
        {"complete twice",
         {&EventManager::GameCompleteEvent.value(), &EventManager::GameCompleteEvent.value()},
         4,
         2500},
        {"complete then fail",
         {&EventManager::GameCompleteEvent.value(), &EventManager::GameFailEvent.value()},
         4,
         2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is kept from case to case, so every key is put back. Otherwise the 2500 earned
        // in "complete twice" would turn the next case's cash into 5000.
        fromLevelSelection(3);
        store().setInt("cash", 0);
        store().setInt("rateuscount", 0);
        startWithOutcome(3);
        bus.clear();
        // The case before left the clock stopped. Starting from 1 makes the zero checked below the
        // work of this case.
        engine.setTimeScale(1);
        // Both events are raised on the same scene with no restart between them, so the second
        // meets a level that already has its outcome.
        for (auto* ev : c.raises) ev->Raise();
        EXPECT_EQ(store().getInt("levelno"), c.levelnoAfter);
        EXPECT_EQ(store().getInt("cash"), c.cashAfter);
        // A failure or time-up first leaves every key as it was.
        if (c.raises.front() != &EventManager::GameCompleteEvent.value()) {
            EXPECT_TRUE(writes.empty());
        }
        EXPECT_EQ(engine.timeScale(), 0.0f);
        EXPECT_FALSE(site.audio->activeSelf());
        // The rain is silenced once, by the outcome that counted.
        int silenced = 0;
        // The comparison counts as 0 or 1, so this adds up the lines that match exactly.
        for (auto& r : bus.lines) silenced += r == "RainAndThunderSoundEvent false";
        EXPECT_EQ(silenced, 1);
    }
}

TEST_F(Outcome, FailureAndTimeUpSaveNothing) {
    for (auto* ev :
         {&EventManager::GameFailEvent.value(), &EventManager::GameTimeUpEvent.value()}) {
        SCOPED_TRACE(ev->name());
        fromLevelSelection(6);
        startWithOutcome(6);
        ev->Raise();
        // The message is built only when the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(writes.empty()) << writes.front();
        EXPECT_EQ(engine.timeScale(), 0.0f);
        EXPECT_FALSE(site.audio->activeSelf());
    }
}

TEST_F(Outcome, TheRateUsCounterIsSeededOnceAndCyclesAcrossLevels) {
    fromLevelSelection(1);
    startWithOutcome(1);
    // The test never wrote this key, so finding it here means the scene's start did.
    EXPECT_TRUE(store().hasKey("rateuscount"));
    std::vector<int> counts;
    for (int level = 1; level <= 4; ++level) {
        // Next level: the reloaded scene does not seed the counter again.
        if (level > 1) startWithOutcome(store().getInt("levelno"));
        EventManager::GameCompleteEvent.Raise();
        counts.push_back(store().getInt("rateuscount"));
    }
    // From the seeded 0 the completions give 1, then 2 put back to 0, then the same again. A
    // counter seeded anew at each start would give 1, 1, 1, 1.
    EXPECT_EQ(counts, (std::vector<int>{1, 0, 1, 0}));

    // Once the player accepted to rate, it stays at -1 for good.
    store().setInt("rateuscount", -1);
    for (int i = 0; i < 3; ++i) {
        startWithOutcome(store().getInt("levelno"));
        EventManager::GameCompleteEvent.Raise();
        EXPECT_EQ(store().getInt("rateuscount"), -1);
    }
}

// The complete-restart button writes the level number back one and reloads the scene.
TEST_F(Outcome, ReplaysEarnCashEveryTimeButUnlockOnce) {
    fromLevelSelection(2);
    startWithOutcome(2);
    for (int replay = 0; replay < 3; ++replay) {
        EventManager::GameCompleteEvent.Raise();
        EXPECT_EQ(store().getInt("levelno"), 3);
        // Stands in for the restart button. The completion moved the level from 2 to 3, and this
        // puts it back to 2 before the scene is started again.
        store().setInt("levelno", store().getInt("levelno") - 1);
        startWithOutcome(store().getInt("levelno"));
    }
    // Three wins at 2500 each. The unlocked level rises from 2 to 3 on the first win; after that
    // level 2 is below it and it stays.
    EXPECT_EQ(store().getInt("cash"), 7500);
    EXPECT_EQ(store().getInt("unlocklevelno"), 3);
}

TEST_F(Outcome, TheListenerEnabledSecondSeesWhatTheFirstLeft) {
    struct Case {
        bool managerFirst;
        int levelno, seen;
    };
    // With the manager first, the witness of level 7 sees 8; with the witness first, it still sees
    // 7. The stored number ends at 8 either way, and level 15 goes to 16 without wrapping.
    for (Case c : {Case{true, 7, 8}, Case{false, 7, 7}, Case{true, 15, 16}, Case{false, 15, 15}}) {
        SCOPED_TRACE(c.levelno);
        SCOPED_TRACE(c.managerFirst ? "manager first" : "witness first");
        LevelNoWitness::seen.clear();
        fromLevelSelection(c.levelno);
        startWithOutcome(c.levelno, c.managerFirst);
        EventManager::GameCompleteEvent.Raise();
        EXPECT_EQ(LevelNoWitness::seen, (std::vector<int>{c.seen}));
        EXPECT_EQ(store().getInt("levelno"), c.levelno + 1);
    }
}

TEST_F(Outcome, DisablingAndEnablingAgainLeavesOneSubscriptionPerOutcome) {
    fromLevelSelection(3);
    startWithOutcome(3);
    auto* manager =
        engine.findIncludingInactive("EndStatus")->getComponent<Game_EndStatus_Manager>();
    for (int i = 0; i < 3; ++i) {
        manager->gameObject().setActive(false);
        manager->gameObject().setActive(true);
        manager->setEnabled(false);
        manager->setEnabled(true);
    }
    // A subscription left over from the loop would show here as a write or a stopped clock.
    // Counting after a completion could miss it, because a second completion of the same level is
    // ignored anyway.
    manager->setEnabled(false);
    for (auto* ev : {&EventManager::GameCompleteEvent.value(), &EventManager::GameFailEvent.value(),
                     &EventManager::GameTimeUpEvent.value()})
        ev->Raise();
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(engine.timeScale(), 1.0f);

    // Shows that the raises made while the manager was off did not use up the level's outcome: the
    // first one it hears still counts.
    manager->setEnabled(true);
    EventManager::GameCompleteEvent.Raise();
    EXPECT_EQ(store().getInt("levelno"), 4);
    EXPECT_EQ(store().getInt("cash"), 2500);
}

TEST_F(Outcome, NoHandlerOfAnOldSceneRunsAfterASceneChange) {
    fromLevelSelection(2);
    startWithOutcome(2);
    int menu = engine.scenes().add("Menu", [](gw::Engine&) {});
    engine.loadScene(menu);
    engine.runFrames(1);
    // Emptied after the change of scene, so that nothing noted during the change is mixed with the
    // raises below.
    bus.clear();
    writes.clear();

    EventManager::GameCompleteEvent.Raise();
    EventManager::GameFailEvent.Raise();
    EventManager::VehicleChangeEvent.Raise(0);
    EventManager::SwitchToolControlsEvent.Raise(true);
    EventManager::SwitchVehicleControlsEvent.Raise(nullptr);
    EXPECT_TRUE(writes.empty());
    EXPECT_TRUE(LevelNoWitness::seen.empty());
    EXPECT_EQ(engine.timeScale(), 1.0f);
    // Only the five raises themselves; no listener raised anything in turn.
    EXPECT_EQ(bus.lines.size(), 5u);

    // A vehicle of the new scene announced as the player's stays where it is.
    auto& parent = engine.createObject("MenuCars");
    auto& car = engine.createObject("Car", &parent);
    // Raised only after the bus lines were counted, as it adds a line of its own.
    EventManager::SwitchVehicleControlsEvent.Raise(&car);
    EXPECT_EQ(car.transform().position(), (gw::Vec3{0, 0, 0}));
}

TEST_F(Outcome, WithoutALevelManagerTheOutcomeStillStopsTheGame) {
    fromLevelSelection(1);
    // The scene holds nothing but the outcome manager. The level must still go from 1 to 2 and the
    // clock must stop, so neither may depend on a level manager being there.
    int bare = engine.scenes().add("Bare", [](gw::Engine& e) {
        e.createObject("EndStatus").addComponent<Game_EndStatus_Manager>();
    });
    store().setInt("levelno", 1);
    engine.loadSceneNow(bare);
    engine.runFrames(1);
    EventManager::GameCompleteEvent.Raise();
    EXPECT_EQ(store().getInt("levelno"), 2);
    EXPECT_EQ(engine.timeScale(), 0.0f);
}

}  // namespace

// Lifecycle order, scene changes, waits under the time scale, background loads and Euler angles.
#include "platform/engine.h"
#include "platform/objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "tests/support/recording.h"
#include "tests/support/scenes.h"

namespace {

using gw::Engine;
using gw::GameObject;

// Points at the running test's journal. Probe tolerates null here, but the other components that
// write to it do not check, so their hooks may run only while a test has it set.
std::vector<std::string>* gJournal = nullptr;

// Writes every hook it sees to the journal as "name:Hook".
class Probe : public gw::Component {
    GW_COMPONENT(Probe)
public:
    // Set after addComponent returns. During a scene build that is still early enough: waking
    // waits until the builder is done, so even Awake is noted with the name.
    std::string tagName;
    int ticks = 0;
    void note(const char* hook) {
        if (gJournal) gJournal->push_back(tagName + ":" + hook);
    }
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    // Counts instead of writing to the journal, so the expected lists stay the same however many
    // frames a test runs.
    void Update() override { ++ticks; }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    void OnApplicationQuit() override { note("Quit"); }
    void Ping() { note("Ping"); }
    void PingInt(int v) { note(("PingInt" + std::to_string(v)).c_str()); }
    // Makes the two methods callable by name through the registry, where PingInt also shows the
    // check of argument kinds.
    static void Describe(gw::ClassBuilder<Probe>& c) {
        c.op("Ping", &Probe::Ping);
        c.op("PingInt", &Probe::PingInt);
        c.field("ticks", &Probe::ticks);
    }
};

// Member order matters. The log recorder is built on the engine, so the engine comes first and is
// destroyed last, after the journal is gone. TearDown clears gJournal before that, so the
// OnDisable and OnDestroy calls from the dying engine are not written to a dead vector.
struct EngineFixture : ::testing::Test {
    Engine engine;
    std::vector<std::string> journal;
    gwtest::LogLines logs{engine};
    void SetUp() override { gJournal = &journal; }
    void TearDown() override { gJournal = nullptr; }
    Probe& probe(GameObject& o, std::string name) {
        auto& p = o.addComponent<Probe>();
        p.tagName = std::move(name);
        return p;
    }
};

TEST_F(EngineFixture, SceneChangeDisablesOldSceneBeforeBuildingNewAndKeepsPersistentObjects) {
    engine.scenes().add("A", [this](Engine& e) {
        probe(e.createObject("a1"), "a1");
        probe(e.createObject("a2"), "a2");
        auto& keeper = e.createObject("keeper");
        probe(keeper, "keep");
        e.dontDestroyOnLoad(keeper);
    });
    engine.scenes().add("B", [this](Engine& e) { probe(e.createObject("b1"), "b1"); });
    engine.loadSceneNow(0);
    // Waking goes component by component, Awake then OnEnable, and not all Awakes first. No Start
    // appears, as it waits for the first frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"a1:Awake", "a1:OnEnable", "a2:Awake",
                                                 "a2:OnEnable", "keep:Awake", "keep:OnEnable"}));
    // Gets the Starts out of the way, so that after the clear the journal holds just what the
    // scene change causes.
    engine.frame(1.0 / 60);
    journal.clear();
    engine.loadScene("B");
    EXPECT_TRUE(journal.empty()) << "a scene change waits for the end of the frame";
    engine.frame(1.0 / 60);
    // The old scene is disabled completely before any of it is destroyed, and both come before the
    // new scene wakes. The keeper's probe is missing from the list because it gets no hook at all.
    EXPECT_EQ(journal, (std::vector<std::string>{"a1:OnDisable", "a2:OnDisable", "a1:OnDestroy",
                                                 "a2:OnDestroy", "b1:Awake", "b1:OnEnable"}));
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    ASSERT_NE(engine.find("keeper"), nullptr);
    EXPECT_EQ(engine.find("a1"), nullptr);
}

// What the last scene left of the clocks: the time scale it set, the frames it ran (at 60 Hz
// against 50 Hz physics steps, so mostly between two steps), and how the next scene is asked for.
struct ClockLeft {
    float timeScale;
    int frames;
    bool atEndOfFrame;  // loadScene, else loadSceneNow
};

class StepCounter : public gw::Component {
    GW_COMPONENT(StepCounter)
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

class SceneClock : public ::testing::TestWithParam<ClockLeft> {};

// Leaves the clocks of scene A in some odd state, then checks that scene B behaves as if it were
// the first scene loaded.
TEST_P(SceneClock, ANewSceneStartsWithTheTimeRunningAndAWholeStepAhead) {
    const ClockLeft& c = GetParam();
    Engine engine;
    engine.scenes().add("A", [](Engine& e) { e.createObject("a"); });
    engine.scenes().add("B", [](Engine& e) { e.createObject("b").addComponent<StepCounter>(); });
    engine.loadSceneNow(0);
    engine.runFrames(c.frames, 1.0 / 60);
    // Set after the frames have run, so those frames pass at normal speed and leave a real
    // remainder behind.
    engine.setTimeScale(c.timeScale);
    if (c.atEndOfFrame) {
        engine.loadScene("B");
        // This frame still belongs to scene A and the change comes at its end, so A runs one frame
        // more than the case says.
        engine.frame(1.0 / 60);
    } else {
        engine.loadSceneNow(1);
    }
    EXPECT_EQ(engine.timeScale(), 1.f);
    // Seven frames at 1/60 s make 0.1167 s: five steps of 0.02 s with 0.0167 s left over. If that
    // were carried into B, its first frame would reach 0.0333 s and step at once, one frame too
    // early.
    EXPECT_EQ(engine.fixedStepRemainder(), 0.0);
    // The first step falls in the second frame of the scene, as at every load.
    const StepCounter& b = *engine.find("b")->getComponent<StepCounter>();
    // One frame adds 0.0167 s, short of a 0.02 s step. The second brings it to 0.0333 s, enough
    // for exactly one. A time scale of 0 carried over would give no step at all.
    engine.frame(1.0 / 60);
    EXPECT_EQ(b.steps, 0);
    engine.frame(1.0 / 60);
    EXPECT_EQ(b.steps, 1);
}

// The first case has nothing to reset and serves as the baseline. The others mix a stopped or
// slowed time scale with leftover time, through both ways of loading.
INSTANTIATE_TEST_SUITE_P(Left, SceneClock,
                         ::testing::Values(ClockLeft{1, 0, false}, ClockLeft{1, 7, false},
                                           ClockLeft{0, 7, false}, ClockLeft{0.5f, 3, true},
                                           ClockLeft{1, 13, true}, ClockLeft{0, 1, true}));

TEST_F(EngineFixture, UnknownSceneLogsAndChangesNothing) {
    gwtest::loadScene(
        engine, [](Engine& e) { e.createObject("x"); }, "A");
    engine.loadScene(7);
    engine.loadScene("Nowhere");
    engine.frame(1.0 / 60);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    // Each bad request gives one line of its own: the second neither replaces the first nor is
    // dropped.
    ASSERT_EQ(logs.lines.size(), 2u);
    EXPECT_EQ(logs.lines[0], "Scene 7 is not in the scene table");
    EXPECT_EQ(logs.lines[1], "Scene \"Nowhere\" is not in the scene table");
}

TEST_F(EngineFixture, ActivationTogglesEnableAndStartRunsOnceBeforeUpdate) {
    gwtest::loadScene(
        engine,
        [this](Engine& e) {
            auto& parent = e.createObject("parent");
            auto& kid = e.createObject("kid", &parent);
            probe(kid, "kid");
            // Switched off inside the builder, before anything wakes, so the kid gets no Awake
            // until its parent is activated.
            parent.setActive(false);
        },
        "A");
    EXPECT_TRUE(journal.empty()) << "inactive objects are not woken";
    GameObject* parent = engine.findIncludingInactive("parent");
    parent->setActive(true);
    engine.frame(1.0 / 60);
    // Off and on again between two frames: the kid sees OnDisable and OnEnable, but neither Awake
    // nor Start comes a second time.
    parent->setActive(false);
    parent->setActive(true);
    engine.frame(1.0 / 60);
    EXPECT_EQ(journal, (std::vector<std::string>{"kid:Awake", "kid:OnEnable", "kid:Start",
                                                 "kid:OnDisable", "kid:OnEnable"}));
    auto* p = engine.findIncludingInactive("kid")->getComponent<Probe>();
    // One Update for each of the two frames, the first of them in the same frame as Start.
    EXPECT_EQ(p->ticks, 2);
}

// Components with different hooks: the engine visits only those that have a hook, in creation
// order, also when the hook comes from a base class or the component arrives mid-frame.
class StartOnly : public gw::Component {
    GW_COMPONENT(StartOnly)
public:
    void Start() override { gJournal->push_back("StartOnly:Start"); }
};
class Ticker : public gw::Component {
    GW_COMPONENT(Ticker)
public:
    std::string label;
    void Update() override { gJournal->push_back(label + ":Update"); }
};
// Has no Update of its own, so the engine must notice the one it inherits from Ticker.
class InheritedTicker : public Ticker {
    GW_COMPONENT(InheritedTicker)
public:
    GameObject* spawnInto = nullptr;
    void Start() override {
        gJournal->push_back(label + ":Start");
        // Arrives mid-frame: starts next frame, after which it updates in creation order.
        if (spawnInto) spawnInto->addComponent<Ticker>().label = "late";
        // Cleared so that the late ticker is added at most once.
        spawnInto = nullptr;
    }
};
class Stepper : public gw::Component {
    GW_COMPONENT(Stepper)
public:
    void FixedUpdate() override { gJournal->push_back("Stepper:FixedUpdate"); }
    void OnGUI() override { gJournal->push_back("Stepper:OnGUI"); }
};

TEST_F(EngineFixture, EachHookReachesTheComponentsThatHaveItInCreationOrder) {
    gwtest::loadScene(
        engine,
        [](Engine& e) {
            auto& o = e.createObject("o");
            o.addComponent<StartOnly>();
            auto& t = o.addComponent<InheritedTicker>();
            t.label = "inherited";
            t.spawnInto = &o;
            o.addComponent<Stepper>();
            auto& off = o.addComponent<Ticker>();
            off.label = "enabledLater";
            // Disabled before waking, so it is missing from the first frame's list though it was
            // created before the late ticker.
            off.setEnabled(false);
        },
        "A");
    // Exactly one physics step long, so FixedUpdate shows up once in each frame's list.
    engine.frame(0.02);
    // This also fixes the order of the phases: Start, FixedUpdate, Update, OnGUI. The ticker added
    // during Start already gets its Update in this frame.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"StartOnly:Start", "inherited:Start", "Stepper:FixedUpdate",
                                        "inherited:Update", "late:Update", "Stepper:OnGUI"}));
    journal.clear();
    // The inherited ticker passes the cast as well, so the label picks the right one. After this
    // the enabled ticker updates before the late one, because creation order counts and not the
    // order of enabling.
    for (auto* c : engine.allComponents())
        if (auto* t = dynamic_cast<Ticker*>(c); t && t->label == "enabledLater")
            t->setEnabled(true);
    engine.frame(0.02);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Stepper:FixedUpdate", "inherited:Update",
                                        "enabledLater:Update", "late:Update", "Stepper:OnGUI"}));
}

// A fixed step that switches on a component without a FixedUpdate of its own: its Start still
// comes in that step, before the FixedUpdate of the components after it.
class Switcher : public gw::Component {
    GW_COMPONENT(Switcher)
public:
    gw::Component* later = nullptr;
    int steps = 0;
    void FixedUpdate() override {
        gJournal->push_back("Switcher:FixedUpdate");
        // Waits for the second step, by which time the first frame has given the other components
        // their Start. Any Start noted in the second frame is then due to this switch alone.
        if (++steps == 2 && later) later->setEnabled(true);
    }
};

TEST_F(EngineFixture, AComponentSwitchedOnInAFixedStepStartsWithinIt) {
    gwtest::loadScene(
        engine,
        [](Engine& e) {
            auto& o = e.createObject("o");
            auto& s = o.addComponent<Switcher>();
            auto& late = o.addComponent<StartOnly>();
            late.setEnabled(false);
            s.later = &late;
            o.addComponent<Stepper>();
        },
        "A");
    // Takes the first step, which leaves the disabled component alone. The next frame takes the
    // second step, where the switch happens.
    engine.frame(0.02);
    journal.clear();
    engine.frame(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"Switcher:FixedUpdate", "StartOnly:Start",
                                                 "Stepper:FixedUpdate", "Stepper:OnGUI"}));
}

TEST_F(EngineFixture, DestroyedObjectHandlesReadEmptyAfterTheFrame) {
    gwtest::loadScene(
        engine, [this](Engine& e) { probe(e.createObject("x"), "x"); }, "A");
    gw::Ref<GameObject> ref(engine.find("x"));
    gw::Ref<Probe> pref(ref->getComponent<Probe>());
    engine.destroy(*ref);
    EXPECT_TRUE(ref) << "destruction is deferred to the end of the frame";
    // Although the handle still reads, the object already counts as inactive, so code that holds
    // it can tell that it is going.
    EXPECT_FALSE(ref->activeInHierarchy());
    engine.frame(1.0 / 60);
    EXPECT_FALSE(ref);
    // The component's handle empties along with its object's, though only the object was destroyed
    // by name.
    EXPECT_FALSE(pref);
    EXPECT_EQ(journal.back(), "x:OnDestroy");
}

// Notes Start and each FixedUpdate, so the order of the two can be checked.
class StepProbe : public gw::Component {
    GW_COMPONENT(StepProbe)
public:
    std::vector<std::string> seen;
    void Start() override { seen.push_back("Start"); }
    void FixedUpdate() override { seen.push_back("FixedUpdate"); }
    static void Describe(gw::ClassBuilder<StepProbe>&) {}
};

TEST_F(EngineFixture, StartRunsBeforeTheFirstFixedUpdate) {
    struct Case {
        const char* what;
        bool madeBetweenFrames;
    };
    for (const Case c : {Case{"made by the scene", false}, Case{"made between frames", true}}) {
        // A fresh engine for each case, so no leftover step time passes from one to the other.
        Engine e;
        gwtest::loadScene(
            e,
            [&](Engine& en) {
                if (!c.madeBetweenFrames) en.createObject("s").addComponent<StepProbe>();
            },
            "A");
        // The frame comes first so that the component joins a scene already running, with the
        // engine between frames.
        if (c.madeBetweenFrames) {
            e.frame(0.02);  // one step, none left over
            e.createObject("s").addComponent<StepProbe>();
        }
        e.frame(0.045);  // two physics steps in this frame
        auto* s = e.find("s")->getComponent<StepProbe>();
        EXPECT_EQ(s->seen, (std::vector<std::string>{"Start", "FixedUpdate", "FixedUpdate"}))
            << c.what;
        e.frame(0.02);
        // The 0.045 s frame took two steps and left 0.005 s. This one brings that to 0.025 s and
        // takes one more, so the list holds one Start and three steps.
        EXPECT_EQ(s->seen.size(), 4u) << c.what << ": Start runs once";
    }
}

// The engine keeps count of the live components still waiting for their Start: switching one on
// and off again before its Start, or destroying it, must leave no Start owed or missed.
TEST_F(EngineFixture, StartIsOwedOnlyWhileAComponentIsLiveAndNotStarted) {
    gwtest::loadScene(
        engine,
        [](Engine& e) {
            gwtest::object(e, "off", nullptr, false).addComponent<StepProbe>();
            e.createObject("gone").addComponent<StepProbe>();
        },
        "A");
    GameObject& off = *engine.findIncludingInactive("off");
    off.setActive(true);
    off.setActive(false);  // on and off again before any Start
    // Destroyed while it still waits for its Start, so that Start must be written off and not
    // counted as owed.
    engine.destroy(*engine.find("gone"));
    engine.frame(0.02);
    EXPECT_TRUE(off.getComponent<StepProbe>()->seen.empty());

    GameObject& late = engine.createObject("late");
    auto& lateProbe = late.addComponent<StepProbe>();
    // Now two Starts are really due, one on an old object and one on a new. If the on-and-off
    // above or the destroyed object had upset the count, one of them could be missed.
    off.setActive(true);
    engine.frame(0.02);
    const std::vector<std::string> started{"Start", "FixedUpdate"};
    EXPECT_EQ(off.getComponent<StepProbe>()->seen, started) << "switched on for good";
    EXPECT_EQ(lateProbe.seen, started) << "made between frames";
    engine.frame(0.02);
    EXPECT_EQ(lateProbe.seen.size(), 3u) << "Start once, then only the steps";
}

TEST_F(EngineFixture, ComponentLookupsSkipComponentsWaitingForDestruction) {
    gwtest::loadScene(
        engine,
        [this](Engine& e) {
            auto& root = e.createObject("root");
            probe(root, "first");
            probe(root, "second");
            probe(e.createObject("kid", &root), "kid");
        },
        "A");
    GameObject& root = *engine.find("root");
    Probe* first = root.getComponent<Probe>();
    ASSERT_EQ(first->tagName, "first");
    // No frame runs after the two destroy calls, so both probes still exist during the lookups
    // below and have to be passed over, not merely be gone.
    engine.destroy(*first);
    Probe* kid = engine.find("kid")->getComponent<Probe>();
    engine.destroy(*kid);

    EXPECT_EQ(root.getComponent<Probe>()->tagName, "second");
    EXPECT_EQ(root.getComponentInChildren<Probe>()->tagName, "second");
    // The search begins at the kid itself, where the probe is waiting for destruction, then goes
    // up to the root and must skip the first probe there too.
    EXPECT_EQ(engine.find("kid")->getComponentInParent<Probe>()->tagName, "second");
    // The lookup by class name has to agree with the typed one.
    EXPECT_EQ(root.findComponent("Probe"), root.getComponent<Probe>());
    const std::vector<Probe*> all = root.getComponentsInChildren<Probe>();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->tagName, "second");
}

// A probe of a class derived from Probe: the lookup by the base class finds it too.
class LateProbe : public Probe {
    GW_COMPONENT(LateProbe)
public:
    static void Describe(gw::ClassBuilder<LateProbe>&) {}
};

// The engine remembers its last answer per class: each change of who is live must show in the
// next answer, whatever caused it.
TEST_F(EngineFixture, TheFirstLiveComponentOfAClassFollowsEveryChange) {
    gwtest::loadScene(
        engine,
        [this](Engine& e) {
            probe(e.createObject("a"), "a");
            auto& holder = e.createObject("holder");
            probe(e.createObject("b", &holder), "b");
        },
        "A");
    // Asks anew at every call and gives the answer as a name, so a stale remembered answer shows
    // up as the wrong text.
    auto found = [&] {
        Probe* p = engine.findComponent<Probe>();
        return p ? p->tagName : std::string("none");
    };
    Probe& a = *engine.find("a")->getComponent<Probe>();
    GameObject& holder = *engine.find("holder");
    EXPECT_EQ(found(), "a");
    EXPECT_EQ(found(), "a") << "asked again, nothing changed";
    a.setEnabled(false);
    EXPECT_EQ(found(), "b") << "the first one disabled";
    holder.setActive(false);
    EXPECT_EQ(found(), "none") << "the second one's parent deactivated";
    GameObject& late = engine.createObject("late");
    LateProbe& lp = late.addComponent<LateProbe>();
    lp.tagName = "late";
    EXPECT_EQ(found(), "late") << "a component added between frames, of a derived class";
    // The same component answers for its own class and for the base class, so a change to it
    // concerns the answers of both.
    EXPECT_EQ(engine.findComponent<LateProbe>(), &lp);
    holder.setActive(true);
    a.setEnabled(true);
    EXPECT_EQ(found(), "a") << "both switched back on: creation order decides";
    engine.destroy(*engine.find("a"));
    EXPECT_EQ(found(), "b") << "the first one's object waiting for destruction";
    engine.frame(1.0 / 60);
    EXPECT_EQ(found(), "b") << "after the destruction";
    // Destroys just the component, while its object stays. The case above destroyed the whole
    // object.
    engine.destroy(*engine.find("b")->getComponent<Probe>());
    EXPECT_EQ(found(), "late") << "a destroyed component";
    gwtest::loadScene(
        engine, [this](Engine& e) { probe(e.createObject("c"), "c"); }, "B");
    EXPECT_EQ(found(), "c") << "a new scene";
    // The late object was not marked to survive loads, so the answer remembered for its class must
    // be dropped with the old scene.
    EXPECT_EQ(engine.findComponent<LateProbe>(), nullptr);
}

// A class nothing can derive from is looked up by its exact type: among its base class, a
// sibling class and itself, each lookup must still find just the components of its class.
class SealedProbe final : public Probe {
    GW_COMPONENT(SealedProbe)
public:
    static void Describe(gw::ClassBuilder<SealedProbe>&) {}
};

TEST_F(EngineFixture, LookupsOfAFinalClassFindOnlyThatClass) {
    // Shortens adding a named SealedProbe, since the fixture's helper adds plain probes.
    auto sealed = [](GameObject& o, const char* name) {
        o.addComponent<SealedProbe>().tagName = name;
    };
    gwtest::loadScene(
        engine,
        [&](Engine& e) {
            // The root holds a base class probe, a sibling class and two sealed ones in that
            // order, so a lookup that ignored the class would return the wrong one first.
            auto& root = e.createObject("root");
            probe(root, "plain");
            root.addComponent<LateProbe>().tagName = "late";
            sealed(root, "s1");
            sealed(root, "s2");
            sealed(e.createObject("kid", &root), "kid");
        },
        "A");
    GameObject& root = *engine.find("root");
    auto name = [](const Probe* p) { return p ? p->tagName : std::string("none"); };
    EXPECT_EQ(name(root.getComponent<SealedProbe>()), "s1");
    EXPECT_EQ(name(root.getComponent<Probe>()), "plain");
    EXPECT_EQ(name(root.getComponent<LateProbe>()), "late");
    EXPECT_EQ(name(engine.findComponent<SealedProbe>()), "s1");
    // The kid has a SealedProbe and nothing else. It shares a base class with LateProbe but is not
    // one.
    EXPECT_EQ(name(engine.find("kid")->getComponent<LateProbe>()), "none");
    // The destroyed probe is still there until the frame ends, so the exact-type lookup must skip
    // it and move on to s2.
    engine.destroy(*root.getComponent<SealedProbe>());
    EXPECT_EQ(name(root.getComponent<SealedProbe>()), "s2");
    EXPECT_EQ(name(engine.findComponent<SealedProbe>()), "s2");
    std::vector<std::string> all;
    for (const SealedProbe* p : root.getComponentsInChildren<SealedProbe>()) all.push_back(name(p));
    EXPECT_EQ(all, (std::vector<std::string>{"s2", "kid"}));
}

TEST_F(EngineFixture, AnObjectKeptAcrossLoadsKeepsItsWholeSubtree) {
    // Children added after the mark, and a subtree moved under the kept object, stay too.
    engine.scenes().add("A", [this](Engine& e) {
        // The keeper is marked while it has no children, so whatever comes under it later has to
        // take over the mark.
        auto& keeper = e.createObject("keeper");
        e.dontDestroyOnLoad(keeper);
        probe(e.createObject("late", &keeper), "late");
        auto& moved = e.createObject("moved");
        probe(e.createObject("movedKid", &moved), "movedKid");
        moved.setParent(&keeper);
        probe(e.createObject("sceneOnly"), "sceneOnly");
    });
    engine.scenes().add("B", [](Engine& e) { e.createObject("b"); });
    engine.loadSceneNow(0);
    engine.loadSceneNow(1);
    GameObject* keeper = engine.find("keeper");
    ASSERT_NE(keeper, nullptr);
    EXPECT_NE(keeper->findChild("late"), nullptr);
    // The path steps down one child name at a time, which also shows that the moved object kept
    // its own child.
    EXPECT_NE(keeper->findChild("moved/movedKid"), nullptr);
    EXPECT_TRUE(keeper->findChild("moved/movedKid")->persistent());
    EXPECT_EQ(engine.find("sceneOnly"), nullptr);
    // Being found is not enough, as an object could have been destroyed and built again. The
    // journal shows that these were never destroyed, and the count of 1 for sceneOnly shows that
    // it would have recorded it.
    for (const char* gone : {"late", "movedKid"})
        EXPECT_EQ(std::count(journal.begin(), journal.end(), std::string(gone) + ":OnDestroy"), 0)
            << gone;
    EXPECT_EQ(std::count(journal.begin(), journal.end(), std::string("sceneOnly:OnDestroy")), 1);
}

TEST_F(EngineFixture, QuitCallsApplicationQuitThenDisablesAndDestroys) {
    gwtest::loadScene(
        engine, [this](Engine& e) { probe(e.createObject("x"), "x"); }, "A");
    journal.clear();
    engine.quit();
    EXPECT_EQ(journal, (std::vector<std::string>{"x:Quit", "x:OnDisable", "x:OnDestroy"}));
}

// ---- waits

class Waiter : public gw::Component {
    GW_COMPONENT(Waiter)
public:
    int calls = 0;
    int steps = 0;
    int realSteps = 0;
    void Tick() { ++calls; }
    // Never returns by itself, so it ends only when stopped from outside: by StopAllSequences, by
    // deactivation or by destruction.
    gw::Sequence Stepper() {
        for (;;) {
            co_await gw::WaitSeconds(0.01);
            ++steps;
        }
    }
    gw::Sequence RealStepper() {
        co_await gw::WaitRealSeconds(0.5);
        ++realSteps;
    }
    // Invoke finds its target by this name. The sequences need no entry, as tests start them
    // directly.
    static void Describe(gw::ClassBuilder<Waiter>& c) { c.op("Tick", &Waiter::Tick); }
};

struct WaitFixture : EngineFixture {
    Waiter* w = nullptr;
    void SetUp() override {
        // The override hides the base version, so it must be called here or gJournal would stay
        // null. The pointer w is good for as long as scene A is loaded and its component is not
        // destroyed.
        EngineFixture::SetUp();
        engine.scenes().add("A", [](Engine& e) { e.createObject("w").addComponent<Waiter>(); });
        engine.loadSceneNow(0);
        w = engine.find("w")->getComponent<Waiter>();
    }
};

TEST_F(WaitFixture, DelayedCallFiresOnGameTimeAndStopsAtTimeScaleZero) {
    w->Invoke("Tick", 0.5f);
    // 29 frames are 0.483 s, just short of the half second.
    engine.runFrames(29);
    EXPECT_EQ(w->calls, 0);
    engine.setTimeScale(0);
    engine.runFrames(120);
    EXPECT_EQ(w->calls, 0) << "game-time waits stop while the time scale is 0";
    engine.setTimeScale(1);
    // The wait goes on from 0.483 s and reaches 0.517 s. Two frames are used because 30 frames
    // land on 0.5 s exactly, where rounding would decide.
    engine.runFrames(2);
    EXPECT_EQ(w->calls, 1);
    engine.runFrames(60);
    EXPECT_EQ(w->calls, 1);
}

TEST_F(WaitFixture, RepeatingCallFiresEveryPeriodAndCancelStopsIt) {
    w->InvokeRepeating("Tick", 0.1f, 0.1f);
    EXPECT_TRUE(w->IsInvoking("Tick"));
    engine.runFrames(61);  // a little over one second
    // The calls fall at 0.1 s, 0.2 s and so on up to 1.0 s, which makes ten. The 61st frame keeps
    // the last one clear of rounding.
    EXPECT_EQ(w->calls, 10);
    w->CancelInvoke("Tick");
    engine.runFrames(60);
    EXPECT_EQ(w->calls, 10);
    EXPECT_FALSE(w->IsInvoking("Tick"));
}

TEST_F(WaitFixture, DelayedCallFiresWhileObjectIsInactive) {
    w->Invoke("Tick", 0.1f);
    // Unlike a running sequence, a delayed call survives the deactivation of its object.
    w->gameObject().setActive(false);
    engine.runFrames(10);
    EXPECT_EQ(w->calls, 1);
}

TEST_F(WaitFixture, UnknownOperationLogsAndCallsNothing) {
    w->Invoke("Nope", 0);
    engine.runFrames(2);
    // The whole log is compared, so two frames must not repeat the message.
    EXPECT_EQ(logs.lines, (std::vector<std::string>{"Unknown operation Waiter.Nope"}));
}

TEST_F(WaitFixture, ShortGameWaitStepsOncePerFrame) {
    w->StartSequence(w->Stepper());
    engine.runFrames(10);
    // Ten frames last 0.167 s, room for 16 waits of 0.01 s, yet there are ten steps. A sequence
    // resumes once a frame and does not catch up.
    EXPECT_EQ(w->steps, 10);
}

TEST_F(WaitFixture, RealTimeWaitRunsAtTimeScaleZeroGameWaitDoesNot) {
    engine.setTimeScale(0);
    w->StartSequence(w->Stepper());
    w->StartSequence(w->RealStepper());
    engine.runFrames(29);
    EXPECT_EQ(w->realSteps, 0);
    // Real time here is the unscaled length of the frames and not the time the test takes: 29
    // frames give 0.483 s, and two more pass the half second.
    engine.runFrames(2);
    EXPECT_EQ(w->realSteps, 1);
    EXPECT_EQ(w->steps, 0);
}

TEST_F(WaitFixture, SequencesEndOnDeactivateAndOnStopAll) {
    w->StartSequence(w->Stepper());
    engine.runFrames(3);
    w->gameObject().setActive(false);
    w->gameObject().setActive(true);
    engine.runFrames(3);
    // Switching the object on again does not resume the sequence, so the three frames after it add
    // nothing.
    EXPECT_EQ(w->steps, 3);
    w->StartSequence(w->Stepper());
    engine.runFrames(2);
    w->StopAllSequences();
    engine.runFrames(5);
    // Three steps from the first sequence and two from the second, before StopAllSequences ended
    // it.
    EXPECT_EQ(w->steps, 5);
}

TEST_F(WaitFixture, DestroyingTheComponentCancelsItsWaits) {
    w->Invoke("Tick", 0.1f);
    w->StartSequence(w->Stepper());
    engine.destroy(*w);
    engine.runFrames(20);  // nothing may touch the freed component
    // Just the component was destroyed: the object is still found, but no longer has a Waiter.
    EXPECT_EQ(engine.find("w")->getComponent<Waiter>(), nullptr);
}

TEST_F(WaitFixture, RegistryRejectsWrongArgumentKind) {
    engine.scenes().add("B", [this](Engine& e) { probe(e.createObject("p"), "p"); });
    // Replaces scene A, so w no longer points at a live component from here on.
    engine.loadSceneNow(1);
    auto* p = engine.find("p")->getComponent<Probe>();
    EXPECT_FALSE(
        engine.registry().call(*p, "Probe.PingInt", gw::Arg{std::string("x")}, engine.log()));
    EXPECT_TRUE(engine.registry().call(*p, "Probe.PingInt", gw::Arg{4}, engine.log()));
    // Still the last line, so the call that went through added nothing to the log.
    EXPECT_EQ(logs.lines.back(), "Operation Probe.PingInt takes int, not string");
    EXPECT_EQ(journal.back(), "p:PingInt4");
}

TEST_F(EngineFixture, BackgroundLoadHoldsAtNinetyPercentUntilReleased) {
    engine.scenes().add("A", [](Engine& e) { e.createObject("a"); });
    engine.scenes().add("B", [](Engine& e) { e.createObject("b"); });
    engine.loadSceneNow(0);
    auto load = engine.loadSceneAsync(1);
    ASSERT_TRUE(load);
    // Must be set before any frame runs, or the load could finish and change the scene by itself.
    load->allowSceneActivation = false;
    engine.runFrames(60);
    // After a full second the load is as far as it can get without changing the scene, which the
    // unchanged scene index confirms.
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    load->allowSceneActivation = true;
    engine.frame(1.0 / 60);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_NE(engine.find("b"), nullptr);
}

// ---- transforms

struct EulerCase {
    gw::Vec3 written;
    gw::Vec3 read;
};

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, LocalEulerAnglesReadBackNormalisedAndExact) {
    Engine engine;
    auto& o = engine.createObject("o");
    o.transform().setLocalEulerAngles(GetParam().written);
    gw::Vec3 r = o.transform().localEulerAngles();
    // Compared exactly, with no tolerance: the angles must be kept as angles, since a trip through
    // a quaternion would bring rounding errors.
    EXPECT_EQ(r.x, GetParam().read.x);
    EXPECT_EQ(r.y, GetParam().read.y);
    EXPECT_EQ(r.z, GetParam().read.z);
}

// Angles are brought into the range from 0 up to but not including 360: -10 becomes 350, 370
// becomes 10, and whole turns become 0.
INSTANTIATE_TEST_SUITE_P(Engine, EulerTest,
                         ::testing::Values(EulerCase{{0, 0, -10}, {0, 0, 350}},
                                           EulerCase{{80, 0, 0}, {80, 0, 0}},
                                           EulerCase{{360, 720, -360}, {0, 0, 0}},
                                           EulerCase{{-0.5f, 370, 90}, {359.5f, 10, 90}}));

TEST(Transform, EulerOrderIsZThenXThenY) {
    Engine engine;
    auto& o = engine.createObject("o");
    o.transform().setLocalEulerAngles({90, 90, 0});
    // Forward rotated 90 about X points down, then 90 about Y leaves it pointing down.
    gw::Vec3 f = o.transform().forward();
    // With Y first, forward would turn to +X, the X turn would leave it there, and this would read
    // 0. The second check likewise tells Z before Y from Y before Z.
    EXPECT_NEAR(f.y, -1, 1e-5);
    o.transform().setLocalEulerAngles({0, 90, 90});
    gw::Vec3 up = o.transform().up();  // Z turns up to -X, then Y turns -X to +Z
    EXPECT_NEAR(up.z, 1, 1e-5);
    // A rotation set as a quaternion reads back as the same angles.
    o.transform().setLocalRotation(gw::Quat::fromEuler({30, 40, 50}));
    gw::Vec3 e = o.transform().localEulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 40, 1e-3);
    EXPECT_NEAR(e.z, 50, 1e-3);
}

TEST(Transform, ChildWorldPoseFollowsParentAndSetParentKeepsWorldPose) {
    Engine engine;
    auto& parent = engine.createObject("p");
    auto& kid = engine.createObject("k", &parent);
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    kid.transform().setLocalPosition({0, 0, 1});
    gw::Vec3 w = kid.transform().position();
    // The parent's quarter turn about Y carries the child's offset from +Z to +X, so the child
    // stands at 10 + 1 = 11.
    EXPECT_NEAR(w.x, 11, 1e-5);
    EXPECT_NEAR(w.z, 0, 1e-5);
    // With the second argument left out the world pose is kept, so the local position is worked
    // out anew and the child stays at 11.
    kid.setParent(nullptr);
    w = kid.transform().position();
    EXPECT_NEAR(w.x, 11, 1e-5);
    EXPECT_EQ(parent.childCount(), 0u);
}

// World poses are cached: every change above an object that was already read must reach it.
TEST(Transform, CachedWorldPoseFollowsEveryAncestorChangeAndReparenting) {
    Engine engine;
    auto& root = engine.createObject("root");
    auto& mid = engine.createObject("mid", &root);
    auto& leaf = engine.createObject("leaf", &mid);
    auto& other = engine.createObject("other");
    other.transform().setPosition({0, 5, 0});
    mid.transform().setLocalPosition({1, 0, 0});
    leaf.transform().setLocalPosition({0, 0, 1});
    // A change and where the leaf must stand afterwards. The steps build on one another, so their
    // order cannot be altered without working out the positions again.
    struct Step {
        const char* what;
        std::function<void()> change;
        gw::Vec3 leafAt;
    };
    // After the root turns, the offset (1, 0, 1) becomes (1, 0, -1), giving (11, 0, -1). Doubling
    // the scale makes it (12, 0, -2). The change of parent passes false and so keeps the local
    // pose, which moves the leaf to the other object's place plus its own offset.
    const std::vector<Step> steps = {
        {"root moves",
         [&] {
             root.transform().setPosition({10, 0, 0});
         },
         {11, 0, 1}},
        {"root turns",
         [&] {
             root.transform().setLocalEulerAngles({0, 90, 0});
         },
         {11, 0, -1}},
        {"root grows",
         [&] {
             root.transform().setLocalScale({2, 2, 2});
         },
         {12, 0, -2}},
        {"mid moves",
         [&] {
             mid.transform().setLocalPosition({0, 0, 0});
         },
         {12, 0, 0}},
        {"mid changes parent", [&] { mid.setParent(&other, false); }, {0, 5, 1}},
        {"new parent moves",
         [&] {
             other.transform().setPosition({0, 7, 0});
         },
         {0, 7, 1}},
    };
    std::uint64_t version = leaf.transform().worldVersion();
    for (const Step& s : steps) {
        (void)leaf.transform().position();  // cached before the change
        s.change();
        const gw::Vec3 p = leaf.transform().position();
        EXPECT_NEAR(p.x, s.leafAt.x, 1e-4) << s.what;
        EXPECT_NEAR(p.y, s.leafAt.y, 1e-4) << s.what;
        EXPECT_NEAR(p.z, s.leafAt.z, 1e-4) << s.what;
        // The version must grow for a change anywhere above the leaf, so that whoever stored the
        // old number can tell that the pose is out of date.
        EXPECT_GT(leaf.transform().worldVersion(), version) << s.what;
        version = leaf.transform().worldVersion();
    }
    // Nothing changed: the same version.
    EXPECT_EQ(leaf.transform().worldVersion(), version);
}

TEST(Input, TapIsDownForOneFrameThenUp) {
    gw::Input in;
    in.tapKey("Q");
    // The tap is queued until a frame begins. The first frame reports the press, the second the
    // release, and the third neither.
    in.beginFrame();
    EXPECT_TRUE(in.keyDown("Q"));
    EXPECT_TRUE(in.key("Q"));
    in.beginFrame();
    EXPECT_FALSE(in.key("Q"));
    EXPECT_TRUE(in.keyUp("Q"));
    in.beginFrame();
    EXPECT_FALSE(in.keyUp("Q"));
}

}  // namespace

namespace {
// A plain test and not one of the fixture, because the fixture clears gJournal before its engine
// is destroyed and would hide the hooks this test looks for.
TEST(EngineTeardown, DestroyingTheEngineDisablesAndDestroysLiveComponents) {
    // Declared outside the inner block so that it outlives the engine, whose destructor writes to
    // it.
    std::vector<std::string> journal;
    gJournal = &journal;
    {
        gw::Engine engine;
        engine.createObject("x").addComponent<Probe>().tagName = "x";
        // Drops what waking may have noted, leaving only the hooks of the teardown.
        journal.clear();
    }
    // Cleared before the check, since the journal is a local and the pointer must not outlast it.
    gJournal = nullptr;
    EXPECT_EQ(journal, (std::vector<std::string>{"x:OnDisable", "x:OnDestroy"}));
}
}  // namespace

// Level selection: locks from the saved progress, the loading bar, continue, the video unlock.
#include "frontend/LevelSelectionScript.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "FrontendWorld.h"
#include "harness/stand_in_controls.h"
#include "tests/support/registry.h"

namespace {

// Overlay indices run from 0 to 14, while the object names count from 1, so index 5 is the object
// named "lock6".
constexpr int kLocks = 15;

// Setting up the fixture registers scene builders but loads nothing. A test can therefore still
// write to the store or change the ad fill before `enter()` brings the level selection up. gtest
// makes a new fixture, and with it a new world, for each test.
class LevelSelectionTest : public ::testing::Test {
protected:
    fe::FrontendWorld world;

    void SetUp() override {
        // Assigning the builder this late works because the world registered its scenes with a
        // reference to the `Builder` member and reads it at load time. The lambda captures
        // nothing, so other worlds can copy it.
        world.levels = [](gw::Engine& e) {
            auto& root = e.createObject("LevelSelection");
            auto& locks = fe::child(e, "levelsLock", &root);
            for (int k = 0; k < kLocks; ++k)
                fe::child(e, ("lock" + std::to_string(k + 1)).c_str(), &locks);
            auto& dialog = fe::child(e, "lockDialog", &root);
            auto& loading = fe::child(e, "loading", &root, false);
            auto& bar = fe::child(e, "loadingbar", &loading);
            auto& image = bar.addComponent<gw::Image>();
            image.setFillAmount(0);
            // The text's own flag stays active although its parent is inactive. The tests read
            // `activeSelf()`, so finding it off later means that the loading run switched it off.
            auto& text = fe::child(e, "Loadtext", &loading);
            auto& cont = fe::child(e, "Continuebutton", &loading, false);
            fe::child(e, "button", &root);
            // The references are filled in after `addComponent` but before the first frame, which
            // is when Start runs.
            auto& s = root.addComponent<LevelSelectionScript>();
            s.levelsLock = &locks;
            s.lockDialog = &dialog;
            s.loading = &loading;
            s.loadingbar = &image;
            s.Loadtext = &text;
            s.Continuebutton = &cont;
        };
        world.gameplay = [](gw::Engine& e) { e.createObject("Gameplay"); };
    }

    // `bootInto` clears the records and logs after the launch scene and before the menu loads.
    // Counts taken after this call therefore leave out the launch but include what Start does.
    void enter() {
        world.bootInto(3);
        world.engine.frame(fe::kFrame);  // Start
    }

    // Works only while a level selection scene is loaded; once that scene is gone the instance
    // reads as null and must not be dereferenced.
    LevelSelectionScript& script() { return *LevelSelectionScript::instance; }
    // `k` must lie in 0..14. A negative value would become a huge index in the cast, and the
    // result is dereferenced unchecked.
    gw::GameObject& lock(int k) { return *script().levelsLock->child(static_cast<std::size_t>(k)); }
    // An overlay that is switched off means an open level, so a saved level of 2 gives {0, 1}.
    std::vector<int> openLocks() {
        std::vector<int> open;
        for (int k = 0; k < kLocks; ++k)
            if (!lock(k).activeSelf()) open.push_back(k);
        return open;
    }
    float fill() { return script().loadingbar->fillAmount(); }
    // Searches inactive objects too, since the loading panel and the continue button start
    // switched off. The name must exist, because the result is dereferenced.
    gw::GameObject& obj(const char* name) { return *world.engine.findIncludingInactive(name); }
};

std::vector<int> firstN(int n) {
    std::vector<int> v;
    for (int k = 0; k < n; ++k) v.push_back(k);
    return v;
}

TEST_F(LevelSelectionTest, LocksOpenUpToTheSavedLevel) {
    // An empty `saved` leaves the key unwritten, which is not the same as 0: a missing key is
    // seeded with 1 and opens the first level, while a stored 0 is kept and opens none.
    struct Case {
        const char* name;
        std::optional<int> saved;
        std::vector<int> open;
        int savedAfter;
    };
    // A saved value n opens indices 0 to n-1 and stops at the last overlay, so 3 opens {0, 1, 2}
    // and 16 opens the same fifteen as 15. The two integer limits catch a loop that trusts the
    // saved number as an index or overflows on it.
    const Case cases[] = {
        {"fresh install seeds 1", std::nullopt, {0}, 1},
        {"three unlocked", 3, {0, 1, 2}, 3},
        {"all fifteen", 15, firstN(15), 15},
        {"more than the overlays", 16, firstN(15), 16},
        {"far more than the overlays", INT_MAX, firstN(15), INT_MAX},
        {"zero opens none", 0, {}, 0},
        {"negative opens none", INT_MIN, {}, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's own world loads no scene in this test, so the class-wide instance read
        // below can only come from `fresh`. The saved value has to be stored before `bootInto`,
        // because the locks are set on entry.
        fe::FrontendWorld fresh;
        fresh.levels = world.levels;
        if (c.saved) fresh.store().setInt("unlocklevelno", *c.saved);
        fresh.bootInto(3);
        fresh.engine.frame(fe::kFrame);
        auto* s = LevelSelectionScript::instance.get();
        ASSERT_NE(s, nullptr);
        std::vector<int> open;
        for (int k = 0; k < kLocks; ++k)
            if (!s->levelsLock->child(static_cast<std::size_t>(k))->activeSelf()) open.push_back(k);
        EXPECT_EQ(open, c.open);
        EXPECT_EQ(fresh.store().getInt("unlocklevelno"), c.savedAfter);
        EXPECT_EQ(s->Level_Number, 0);
    }
}

TEST_F(LevelSelectionTest, EveryVisitResetsTheVideoFlagAndReportsTheVisit) {
    // Starts from the opposite value, so the "false" read below must have been written during the
    // visit.
    world.store().setString("unlockvideo", "true");
    enter();
    EXPECT_EQ(world.store().getString("unlockvideo"), "false");
    EXPECT_TRUE(world.analyticsSent("LevelSelection_Start"));
    EXPECT_TRUE(world.bannerShown());
    EXPECT_FALSE(world.mrecShown());
}

TEST_F(LevelSelectionTest, InstanceReadsAsMissingOnceTheSceneIsGone) {
    enter();
    ASSERT_NE(LevelSelectionScript::instance.get(), nullptr);
    world.engine.loadSceneNow(4);
    EXPECT_EQ(LevelSelectionScript::instance.get(), nullptr);
}

// With frames of 1/60 s, a bar that advanced on each frame would fill in about 1.67 s. The lower
// bound of 2 s rules that out, and the small tolerance only absorbs rounding in the clock.
TEST_F(LevelSelectionTest, LevelTapSavesTheLevelAndFillsTheBarToExactlyOne) {
    enter();
    const double t0 = world.engine.time().time;
    script().LevelSelect(7);
    EXPECT_EQ(world.store().getInt("levelno"), 7);
    EXPECT_TRUE(obj("loading").activeSelf());
    EXPECT_TRUE(world.mrecShown());
    EXPECT_EQ(world.clicks(), 1);
    EXPECT_FALSE(obj("Continuebutton").activeSelf());

    ASSERT_TRUE(world.runUntil([&] { return obj("Continuebutton").activeSelf(); }, 10));
    // Compared exactly on purpose: a sum of many small float steps can end slightly off 1, and a
    // nearly full bar is not accepted.
    EXPECT_EQ(fill(), 1.0f);
    EXPECT_FALSE(obj("Loadtext").activeSelf());
    // 100 steps of at least 0.02 s of game time each.
    EXPECT_GE(world.engine.time().time - t0, 100 * 0.02 - 1e-6);
}

TEST_F(LevelSelectionTest, BarRunsOnGameTime) {
    enter();
    script().LevelSelect(1);
    // Time stops right after the tap, so a fill of exactly 0 after 5 s of frames also shows that
    // the tap itself adds no first step.
    world.engine.setTimeScale(0);
    world.runSeconds(5);
    EXPECT_EQ(fill(), 0.0f);
    world.engine.setTimeScale(1);
    EXPECT_TRUE(world.runUntil([&] { return obj("Continuebutton").activeSelf(); }, 10));
}

TEST_F(LevelSelectionTest, SecondTapFillsFasterKeepsTheLastLevelAndTheFirstFullBarStopsBoth) {
    // Game time one run needs for a full bar, in a world of its own.
    double oneRun = 0;
    {
        // This world must be gone before `enter()`: the script instance is class-wide, and the
        // destructor of a world resets the class-wide values.
        fe::FrontendWorld single;
        single.levels = world.levels;
        single.bootInto(3);
        single.engine.frame(fe::kFrame);
        const double start = single.engine.time().time;
        LevelSelectionScript::instance->LevelSelect(2);
        ASSERT_TRUE(single.runUntil(
            [&] { return single.engine.findIncludingInactive("Continuebutton")->activeSelf(); },
            10));
        oneRun = single.engine.time().time - start;
    }
    enter();
    const double t0 = world.engine.time().time;
    script().LevelSelect(2);
    world.runSeconds(0.5);
    script().LevelSelect(5);
    ASSERT_TRUE(world.runUntil([&] { return obj("Continuebutton").activeSelf(); }, 10));
    EXPECT_EQ(world.store().getInt("levelno"), 5);
    EXPECT_LT(world.engine.time().time - t0, oneRun - 0.5) << "two runs fill faster";
    // No run survives the full bar: an emptied bar stays empty.
    script().loadingbar->setFillAmount(0);
    world.runSeconds(1);
    EXPECT_EQ(fill(), 0.0f);
}

TEST_F(LevelSelectionTest, ContinueAsksForTheInterstitialBeforeLoadingTheGameplayScene) {
    enter();
    ASSERT_TRUE(world.ads().isInterstitialReady(AdsManager::instance->InterstitialAdUnitId));
    script().LevelSelect(1);
    ASSERT_TRUE(world.runUntil([&] { return obj("Continuebutton").activeSelf(); }, 10));
    ASSERT_TRUE(world.mrecShown());
    // The load takes effect in the next frame, so the checks before that frame still see the level
    // selection scene.
    script().ContinueButton();
    EXPECT_TRUE(world.adPanel->activeSelf()) << "ad break panel up before the load";
    EXPECT_FALSE(world.mrecShown());
    world.engine.frame(fe::kFrame);
    EXPECT_EQ(world.engine.activeSceneIndex(), 4);
    // The panel and the ad live on the persistent object and outlast the load.
    world.runSeconds(1);
    EXPECT_FALSE(world.adPanel->activeSelf());
    // A missing record has index -1. Checking `loaded` first keeps the later comparison
    // meaningful, and that comparison also fails if the interstitial never came up.
    const int loaded = world.indexOf("scene load 4 Gameplay");
    const int shown = world.indexOf("ad show interstitial");
    ASSERT_GE(loaded, 0);
    EXPECT_GT(shown, loaded) << "the interstitial comes up over the gameplay scene";
}

TEST_F(LevelSelectionTest, ContinueWithoutAnInterstitialStillLoads) {
    // Must come before `enter()`, whose launch phase gives the ad service 2.5 s to load; by then
    // an interstitial would already be waiting.
    gw::setAdFill(world.ads(), gw::AdFormat::Interstitial, gw::AdFill::empty());
    enter();
    script().ContinueButton();
    EXPECT_FALSE(world.adPanel->activeSelf());
    world.engine.frame(fe::kFrame);
    EXPECT_EQ(world.engine.activeSceneIndex(), 4);
}

TEST_F(LevelSelectionTest, VideoUnlockOpensTheChosenLockForThisVisitOnly) {
    world.store().setInt("unlocklevelno", 2);
    enter();
    ASSERT_TRUE(world.ads().isRewardedAdReady(AdsManager::instance->RewardedAdUnitId));
    script().UnLock_Video(5);
    EXPECT_EQ(script().Level_Number, 5);
    EXPECT_EQ(world.store().getInt("rewardValue"), 1);
    EXPECT_EQ(world.ads().adOnScreen(), gw::AdFormat::Rewarded);
    EXPECT_TRUE(lock(5).activeSelf()) << "not before the reward";
    // The reward follows the closing of the video, and the short run gives it time to arrive. The
    // lock opens on screen while the saved level stays 2.
    world.ads().closeAdOnScreen();
    world.runSeconds(0.2);
    EXPECT_EQ(openLocks(), (std::vector<int>{0, 1, 5}));
    EXPECT_EQ(world.store().getInt("unlocklevelno"), 2);

    // Loading the scene again builds new overlays, and Start opens them from the saved 2 alone.
    world.engine.loadSceneNow(3);
    world.engine.frame(fe::kFrame);
    EXPECT_EQ(openLocks(), (std::vector<int>{0, 1})) << "locked again on the next visit";
}

TEST_F(LevelSelectionTest, ASecondRewardWithinFiveSecondsUnlocksNothing) {
    enter();
    // One complete viewing: waits until a video is ready again, asks for lock 3, closes the ad and
    // lets the reward arrive.
    auto watch = [&] {
        EXPECT_TRUE(world.runUntil(
            [&] { return world.ads().isRewardedAdReady(AdsManager::instance->RewardedAdUnitId); },
            5));
        script().UnLock_Video(3);
        world.ads().closeAdOnScreen();
        world.runSeconds(0.1);
    };
    watch();
    EXPECT_FALSE(lock(3).activeSelf());
    // Closed again by hand, because otherwise an ignored second reward would look the same as a
    // handled one.
    lock(3).setActive(true);
    watch();  // about 1 s after the first reward
    EXPECT_TRUE(lock(3).activeSelf()) << "guarded";
    // Five more seconds put the next reward outside the guard, whether it is counted from the
    // first or from the ignored second reward.
    world.runSeconds(5);
    watch();
    EXPECT_FALSE(lock(3).activeSelf()) << "handled again after the guard";
}

TEST_F(LevelSelectionTest, NoRewardedVideoShowsTheToastAndKeepsTheLock) {
    // Set before the launch scene, so that no rewarded video gets loaded. The request then ends in
    // a toast and opens nothing.
    gw::setAdFill(world.ads(), gw::AdFormat::Rewarded, gw::AdFill::empty());
    enter();
    script().UnLock_Video(4);
    EXPECT_EQ(world.count("toast \"Video Ad not Available\""), 1);
    EXPECT_TRUE(lock(4).activeSelf());
}

TEST_F(LevelSelectionTest, WithoutAnAdManagerTheVideoButtonDoesNothing) {
    // No launch scene: the level selection is loaded on its own.
    world.engine.loadSceneNow(3);
    world.engine.frame(fe::kFrame);
    ASSERT_EQ(AdsManager::instance.get(), nullptr);
    script().UnLock_Video(4);
    // An index still at 0 and a missing key show that the call gives up before it stores anything,
    // and it does so without the toast that an unavailable video gives.
    EXPECT_EQ(script().Level_Number, 0);
    EXPECT_FALSE(world.store().hasKey("rewardValue"));
    EXPECT_EQ(world.count("toast \"Video Ad not Available\""), 0);
    // The other ad placements are skipped as well.
    script().LevelSelect(1);
    script().ContinueButton();
    world.engine.frame(fe::kFrame);
    EXPECT_EQ(world.engine.activeSceneIndex(), 4);
}

TEST_F(LevelSelectionTest, UnlockIndicesOutsideTheOverlaysAreSkipped) {
    enter();
    // 15 is the first index past the overlays. Lock 0 is open throughout from the seeded progress,
    // so {0} means that none of these calls changed anything.
    for (int bad : {-1, kLocks, INT_MAX, INT_MIN}) {
        script().Level_Number = bad;
        script().UnLockVideo_Back();
        script().CompleteMethod();
    }
    EXPECT_EQ(openLocks(), (std::vector<int>{0}));
    // A valid index afterwards shows that the calls above were skipped for their index and not
    // because the method has no effect.
    script().Level_Number = 9;
    script().CompleteMethod();
    EXPECT_EQ(openLocks(), (std::vector<int>{0, 9}));
}

TEST_F(LevelSelectionTest, LockTapToast) {
    enter();
    script().LockClicked();
    EXPECT_EQ(world.clicks(), 1);
    EXPECT_EQ(world.count("toast \"Play Previous Levels\""), 1);
    // The trace record carries only the text, so position, duration and colour are read from the
    // toast on display.
    const gw::ToastMessage* t = gw::Toast::current(world.engine);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->position, gw::ToastPosition::BottomCenter);
    EXPECT_EQ(t->seconds, 2.0f);
    EXPECT_EQ(t->color, (gw::Color{0, 0, 0, 1}));
}

TEST_F(LevelSelectionTest, PressFeedbackActsOnThePressedObject) {
    struct Case {
        const char* op;
        float scale;
        int clicks;
    };
    // "Start" here is the press handler that takes an object, called by name through the registry.
    const Case cases[] = {
        {"Start", 0.8f, 1},
        {"LockDialogeOkBtn", 0.8f, 1},
        {"ButtonReleased", 1.0f, 0},
        {"BackClicked", 0.8f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        enter();
        auto& button = obj("button");
        // Beginning at 0.5 shows that the scales are set outright: multiplying would give 0.4
        // instead of 0.8, and a release that did nothing would leave 0.5 instead of 1.
        button.transform().setLocalScale({0.5f, 0.5f, 0.5f});
        world.records.clear();
        world.engine.registry().call(script(), c.op, gw::Ref<gw::GameObject>(&button),
                                     world.engine.log());
        EXPECT_EQ(button.transform().localScale(), (gw::Vec3{c.scale, c.scale, c.scale}));
        EXPECT_EQ(script().transform().localScale(), gw::Vec3::one()) << "not the menu itself";
        EXPECT_EQ(world.clicks(), c.clicks);
        // A missing object is skipped.
        world.engine.registry().call(script(), c.op, gw::Ref<gw::GameObject>(), world.engine.log());
        world.engine.frame(fe::kFrame);
    }
}

TEST_F(LevelSelectionTest, LockDialogOkHidesTheDialog) {
    enter();
    // The dialog has to close even when no pressed object comes with the call.
    script().LockDialogeOkBtn(nullptr);
    EXPECT_FALSE(obj("lockDialog").activeSelf());
}

TEST_F(LevelSelectionTest, BackLeadsToTheModeSelectionAndContinueToTheGameplayScene) {
    struct Case {
        const char* name;
        std::function<void(LevelSelectionScript&)> act;
        int target;
    };
    // Scene 2 has no builder in this fixture and loads empty, which is enough because only the
    // active scene index is compared.
    const Case cases[] = {
        {"back", [](LevelSelectionScript& s) { s.BackClicked(nullptr); }, 2},
        {"continue", [](LevelSelectionScript& s) { s.ContinueButton(); }, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enter();
        c.act(script());
        world.engine.frame(fe::kFrame);
        EXPECT_EQ(world.engine.activeSceneIndex(), c.target);
    }
}

TEST_F(LevelSelectionTest, ButtonOperationsAreRegistered) {
    using K = gw::ArgKind;
    // Widgets reach these operations by name, so a renamed operation or a changed argument kind
    // would break a button without a compile error.
    const std::pair<const char*, K> ops[] = {
        {"SetLock", K::None},          {"LevelSelect", K::Int},         {"ContinueButton", K::None},
        {"UnLock_Video", K::Int},      {"UnLockVideo_Back", K::None},   {"CompleteMethod", K::None},
        {"LockClicked", K::None},      {"LockDialogeOkBtn", K::Object}, {"Start", K::Object},
        {"ButtonReleased", K::Object}, {"BackClicked", K::Object},
    };
    enter();
    gwtest::expectOperations(world.engine.registry(), "LevelSelectionScript", ops);
}

}  // namespace

// "Show me" from where a player left the level: the operator takes the controls, plays the next
// step and lets go of everything within a stated game time.
#include "autopilot/ShowMe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "harness/scenario_parser.h"
#include "hooks/game_hooks.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "tests/support/engine_test.h"

namespace {

using Step = autopilot::ShowMe::Step;

// Puts the level into its state once, before the operator's first look, then lets it play.
class FromState : public gw::scenario::Driver {
public:
    FromState(autopilot::ShowMe& showMe, std::function<void(gw::Engine&)> state)
        : showMe_(showMe), state_(std::move(state)) {}
    bool act(gw::Engine& e, std::vector<std::string>& lines) override {
        if (state_) {
            state_(e);
            state_ = nullptr;
            return true;  // one frame for the physics to take the change
        }
        return showMe_.act(e, lines);
    }

private:
    autopilot::ShowMe& showMe_;
    std::function<void(gw::Engine&)> state_;
};

std::string levelStart(int level) {
    return "store-string unlockvideo \"false\"\nstore-int unlocklevelno " + std::to_string(level) +
           "\nstore-int levelno " + std::to_string(level) +
           "\nstore-string Mode_selection \"CareerMode\"\nplatform android\nscene 4\nframes 3\n"
           "click name:ObjectiveOk\n";
}

// The stone dropped on the ground beside the dumper's bed, on the excavator's side.
void stoneBesideTheBed(gw::Engine& e) {
    gw::GameObject* stone = e.findIncludingInactive("Stone1");
    gw::GameObject* dumper = e.find("PlacedDumper");
    gw::GameObject* excavator = e.find("Excavator");
    ASSERT_TRUE(stone && dumper && excavator);
    const gw::Vec3 a = excavator->transform().position(), b = dumper->transform().position();
    const gw::Vec3 p = stone->transform().position();
    stone->transform().setPosition({a.x + (b.x - a.x) * 0.55f, p.y, a.z + (b.z - a.z) * 0.55f});
}

struct Case {
    const char* state;
    int level;
    std::string script;  // after the objective's OK
    std::function<void(gw::Engine&)> place;
    Step step;
    double within;  // game seconds
};

class ShowMeFinishes : public ::testing::Test {};

TEST_F(ShowMeFinishes, TheNextStepFromWhereThePlayerLeftIt) {
    const Case cases[] = {
        {"mid-route, the first checkpoint passed", 1,
         "click name:ButtonsSteer\nteleport name:DumperTruck path:Levels/Level1/CheckPoints/"
         "CheckPoint1\nframes 3\n",
         nullptr, Step::Checkpoint, 20},
        {"mid-route on the tracks", 2,
         "click name:ButtonsSteer\nteleport name:Excavator path:Levels/Level2/CheckPoints/"
         "CheckPoint1\nframes 3\n",
         nullptr, Step::Checkpoint, 40},
        // Dug in part of the way: the load does not show in the bucket yet, so it fills it.
        {"the bucket half full", 3,
         "click name:HelpClose\ntouches 1\naxis Vertical1 1\nwait 1\naxis Vertical1 0\ntouches 0\n",
         nullptr, Step::Fill, 15},
        {"the bucket full, still in the trench", 3,
         "click name:HelpClose\ntouches 1\naxis Vertical1 1\nwait 2.5\naxis Vertical1 0\ntouches "
         "0\n",
         nullptr, Step::Pour, 25},
        {"the arm on the tools, nothing dug", 3, "click name:HelpClose\n", nullptr, Step::Fill, 15},
        {"a stone dropped beside the bed", 12,
         "click name:ButtonsSteer\nclick name:SwitchToTools\nframes 2\nclick name:HelpClose\n",
         stoneBesideTheBed, Step::Lift, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        auto hooks = gameHooks();
        std::vector<gw::scenario::ScriptError> errors;
        auto script =
            gw::scenario::loadScriptText(levelStart(c.level) + c.script, "t.scn", hooks, errors);
        ASSERT_TRUE(errors.empty()) << errors.front().text();
        autopilot::ShowMe showMe(c.level, c.within);
        FromState driver(showMe, c.place);
        gw::scenario::RunResult r = gw::scenario::runScript(script, hooks, {}, {}, &driver);
        EXPECT_EQ(r.failed, 0);
        EXPECT_EQ(showMe.step(), c.step) << autopilot::ShowMe::nameOf(showMe.step());
        EXPECT_TRUE(showMe.finished()) << "not done in " << showMe.gameSeconds() << " s";
        EXPECT_LE(showMe.gameSeconds(), c.within);
        RecordProperty(c.state, std::to_string(showMe.gameSeconds()));
    }
}

// The player's input takes over at once: the operator lets go of the pedal right away, gives no
// more touches, and the truck it was driving rolls out.
class TakesOver : public gw::scenario::Driver {
public:
    explicit TakesOver(autopilot::ShowMe& showMe) : showMe_(showMe) {}
    bool act(gw::Engine& e, std::vector<std::string>& lines) override {
        ++frames_;
        auto* body = e.find("DumperTruck")->getComponent<gw::Rigidbody>();
        if (frames_ == kDriven) {
            speedAtTakeOver = body->speed();
            showMe_.takeOverNow(e);
        }
        if (frames_ < kDriven) return showMe_.act(e, lines);
        std::vector<std::string> more;
        showMe_.act(e, more);
        linesAfter += static_cast<int>(more.size());
        if (frames_ == kDriven + 30) speedSoonAfter = body->speed();
        if (frames_ == kDriven + kAfter) speedAfter = body->speed();
        return frames_ < kDriven + kAfter;
    }
    static constexpr int kDriven = 150, kAfter = 180;
    float speedAtTakeOver = 0, speedSoonAfter = 0, speedAfter = 0;
    int linesAfter = 0;

private:
    autopilot::ShowMe& showMe_;
    int frames_ = 0;
};

TEST_F(ShowMeFinishes, ThePlayersInputTakesOverAtOnce) {
    auto hooks = gameHooks();
    std::vector<gw::scenario::ScriptError> errors;
    auto script = gw::scenario::loadScriptText(levelStart(1) + "click name:ButtonsSteer\n", "t.scn",
                                               hooks, errors);
    ASSERT_TRUE(errors.empty()) << errors.front().text();
    autopilot::ShowMe showMe(1);
    TakesOver driver(showMe);
    gw::scenario::RunResult r = gw::scenario::runScript(script, hooks, {}, {}, &driver);
    EXPECT_EQ(r.failed, 0);
    EXPECT_FALSE(showMe.finished()) << "the step ended before the player took over";
    EXPECT_GT(driver.speedAtTakeOver, 2.0f) << "the operator was not driving";
    // Rolling out: slower and slower, where a held pedal would speed it up.
    EXPECT_LT(driver.speedAfter, driver.speedSoonAfter - 0.2f) << "the pedal is still held";
    EXPECT_EQ(driver.linesAfter, 0) << "the operator touched something after letting go";
}

}  // namespace

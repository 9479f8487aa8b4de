// "Show me" in the game's own window, where no script runs: asked for, the operator plays the
// next step by working the controls at once, and the player's press takes them back.
#include "autopilot/ShowMeOnRequest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness/scenario_parser.h"
#include "hooks/game_hooks.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "tests/support/engine_test.h"
#include "ui/ContextHints.h"

namespace {

// Starts real levels and lets the show-me helper work them with no script lines, so any driving or
// digging has to come from the helper. A short script sets the level's number before its scene
// loads and closes the objective. Window then runs the test's callback and the helper before each
// frame, until the callback returns false. One test waits for the step's result and for the
// controls to be released; the other cuts in with the player's press and compares speeds.
std::string levelStart(int level, const std::string& then) {
    return "store-string unlockvideo \"false\"\nstore-int unlocklevelno " + std::to_string(level) +
           "\nstore-int levelno " + std::to_string(level) +
           "\nstore-string Mode_selection \"CareerMode\"\nplatform android\nscene 4\nframes 3\n"
           "click name:ObjectiveOk\n" +
           then;
}

// The request goes to the HUD's hint component, not to the helper, so the link between the two is
// tested as well.
void askForShowMe(gw::Engine& e) {
    e.find("HUDCanvas")->getComponent<ContextHints>()->ShowMe();
}

// Gives no script lines: before each frame only the show-me helper acts, as in the window.
class Window : public gw::scenario::Driver {
public:
    Window(autopilot::ShowMeOnRequest& showMe, std::function<bool(gw::Engine&, int)> frame)
        : showMe_(showMe), frame_(std::move(frame)) {}
    bool act(gw::Engine& e, std::vector<std::string>&) override {
        // The callback goes first, so a request or a press it makes is seen by the helper in the
        // same frame; when it returns false the helper does not act again.
        if (!frame_(e, frames_++)) return false;
        showMe_.frame(e);
        return true;
    }

private:
    autopilot::ShowMeOnRequest& showMe_;
    std::function<bool(gw::Engine&, int)> frame_;
    int frames_ = 0;
};

// A failed ASSERT leaves only this function: the caller's own checks still run, on values no frame
// has set.
void run(const std::string& script, gw::scenario::Driver& driver) {
    auto hooks = gameHooks();
    std::vector<gw::scenario::ScriptError> errors;
    auto loaded = gw::scenario::loadScriptText(script, "t.scn", hooks, errors);
    ASSERT_TRUE(errors.empty()) << errors.front().text();
    EXPECT_EQ(gw::scenario::runScript(loaded, hooks, {}, {}, &driver).failed, 0);
}

class ShowMeOnRequest : public ::testing::Test {};

TEST_F(ShowMeOnRequest, PlaysTheAskedStepThroughTheControls) {
    struct Case {
        const char* step;
        int level;
        const char* then;  // after the objective's OK
        bool ask;
        std::function<bool(gw::Engine&)> done;
        int withinFrames;  // of 1/60 s
    };
    auto checkpointPassed = [](gw::Engine& e) {
        return !e.find("Levels")->child(0)->findChild("CheckPoints/CheckPoint1")->activeSelf();
    };
    // The load is there from the start but inactive, hence the lookup that includes inactive
    // objects.
    auto bucketFilled = [](gw::Engine& e) {
        return e.findIncludingInactive("BucketSand")->activeSelf();
    };
    const Case cases[] = {
        {"drive to the first checkpoint", 1, "click name:ButtonsSteer\n", true, checkpointPassed,
         20 * 60},
        {"fill the bucket", 3, "click name:HelpClose\n", true, bucketFilled, 15 * 60},
        {"nothing asked: nothing moves", 1, "click name:ButtonsSteer\n", false, checkpointPassed,
         20 * 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        autopilot::ShowMeOnRequest showMe;
        bool done = false, showedOnce = false;
        Window window(showMe, [&](gw::Engine& e, int frame) {
            if (frame == 0 && c.ask) askForShowMe(e);
            // Latched, because showing() is false again by the time the run ends.
            showedOnce |= showMe.showing();
            done = c.done(e);
            // Reaching the goal is not enough: the helper must also have let go. A 15 s limit is
            // 900 frames, and the call with frame 900 ends the run.
            return !(done && !showMe.showing()) && frame < c.withinFrames;
        });
        run(levelStart(c.level, c.then), window);
        EXPECT_EQ(done, c.ask);
        EXPECT_EQ(showedOnce, c.ask);
        EXPECT_FALSE(showMe.showing()) << "the controls were not handed back";
    }
}

TEST_F(ShowMeOnRequest, ThePlayersPressTakesTheControlsBack) {
    autopilot::ShowMeOnRequest showMe;
    // The press comes after 2.5 s of driving; the speed is then read at frames 180 and 330, while
    // the helper still gets its frame calls and could take the pedal again.
    constexpr int kPressAt = 150, kAfter = 180;
    float atPress = 0, soonAfter = 0, later = 0;
    Window window(showMe, [&](gw::Engine& e, int frame) {
        auto* body = e.find("DumperTruck")->getComponent<gw::Rigidbody>();
        if (frame == 0) askForShowMe(e);
        if (frame == kPressAt) {
            atPress = body->speed();
            showMe.playerPressed(e);
            EXPECT_FALSE(showMe.showing());
        }
        if (frame == kPressAt + 30) soonAfter = body->speed();
        if (frame == kPressAt + kAfter) later = body->speed();
        return frame < kPressAt + kAfter;
    });
    run(levelStart(1, "click name:ButtonsSteer\n"), window);
    EXPECT_GT(atPress, 2.0f) << "the operator was not driving";
    // Rolling out: a pedal still held would speed it up.
    EXPECT_LT(later, soonAfter - 0.2f) << "the pedal is still held";
}

}  // namespace

// The driving controls of every level, as the player has them once the objective is confirmed:
// whichever panel drives the level's vehicle, every steering scheme shows the same controls, and
// each of them is what a finger pressing its middle reaches; the pause dialog's steering choice
// changes them as the first choice does.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "GameWorld.h"
#include "ScreenViews.h"
#include "backends/input/widget_pointers.h"
#include "core/EventManager.h"
#include "platform/ui.h"
#include "ui/InLevelButtons.h"
#include "vehicle/Constants.h"

namespace {

using Names = std::set<std::string>;

InLevelButtons* dialogButtons(GameWorld& w) {
    for (gw::Component* c : w.engine.allComponents())
        if (auto* d = dynamic_cast<InLevelButtons*>(c)) return d;
    return nullptr;
}

// Loads a career level on a full-HD screen and confirms its objective; its dialog buttons, or
// null without them.
InLevelButtons* startLevel(GameWorld& w, int level) {
    w.engine.store().setInt("levelno", level);
    w.engine.store().setString("Mode_selection", "CareerMode");
    w.load(4);
    w.engine.device().setScreenSize(1920, 1080);
    InLevelButtons* dialogs = dialogButtons(w);
    if (dialogs) dialogs->ObjectiveOk();
    return dialogs;
}

void eachShown(gw::GameObject& o, const std::function<void(gw::GameObject&)>& visit) {
    if (!o.activeInHierarchy()) return;
    visit(o);
    for (gw::GameObject* c : o.children()) eachShown(*c, visit);
}

// The level's controls that a press at their middle reaches. The axle toggles come and go with
// the camera view and are looked at with the dashboard.
Names reachableControls(GameWorld& w) {
    Names out;
    gw::GameObject* hud = screens::findPath(w, "HUDCanvas/N_V_control");
    if (!hud) return out;
    eachShown(*hud, [&](gw::GameObject& o) {
        auto* b = o.getComponent<gw::Button>();
        auto* keys = o.getComponent<gw::InputAction>();
        if (!(b && b->isActiveAndEnabled()) && !(keys && keys->isActiveAndEnabled())) return;
        if (o.name().starts_with("AxleButton")) return;
        const gw::Rect r = o.getComponent<gw::RectTransform>()->screenRect();
        if (gw::widgetAt(w.engine, r.center()) == &o) out.insert(o.name());
    });
    return out;
}

TEST(DrivingPanels, EveryLevelShowsItsVehicleTheSameControlsInEachScheme) {
    const Names common = {"RaceButton",      "ReverseButton", "BrakeButton",
                          "HandBrakeButton", "ResetButton",   "CameraButton",
                          "PauseButton",     "AbsButton",     "AwdButton"};
    const Names steering[] = {{}, {"WheelImage"}, {"LeftButton", "RightButton"}, {}};
    // The main machines carry tools; the extra vehicles of the later levels do not.
    auto hasTools = [](int level) { return level != 11 && level < 13; };
    for (int level = 1; level <= 15; ++level)
        for (int scheme = 1; scheme <= 3; ++scheme) {
            SCOPED_TRACE("level " + std::to_string(level) + ", scheme " + std::to_string(scheme));
            GameWorld w;
            // The scheme chosen in an earlier level, where a level offers no choice of its own.
            Constants::SetSteerScheme(scheme);
            InLevelButtons* dialogs = startLevel(w, level);
            ASSERT_NE(dialogs, nullptr);
            if (gw::GameObject* howTo = screens::findPath(w, "HUDCanvas/HowToPlayDialoge");
                howTo && howTo->activeInHierarchy())
                dialogs->SwitchSteer(scheme);
            // The digging levels start on the tools, with their help shown; the driving controls
            // are one switch away.
            dialogs->helpScreenCross();
            EventManager::SwitchToolControlsEvent.Raise(false);
            w.engine.runFrames(1);

            Names expected = common;
            expected.insert(steering[scheme].begin(), steering[scheme].end());
            if (hasTools(level)) expected.insert("SwitchToTools");
            EXPECT_EQ(reachableControls(w), expected);
        }
}

// The pause dialog offers the steering schemes again: each of its buttons steers the vehicle that
// way from then on and shows that scheme's controls once the game resumes.
TEST(DrivingPanels, ThePauseDialogsSteeringChoiceChangesTheShownControls) {
    struct Case {
        const char* button;
        Names shown, hidden;
        bool wheel, buttons, tilt;  // the scheme the vehicle steers by
    } cases[] = {
        {"PackageWheel", {"WheelImage"}, {"LeftButton", "RightButton"}, true, false, false},
        {"PackageTilt", {}, {"WheelImage", "LeftButton", "RightButton"}, false, false, true},
        {"PackageButtons", {"LeftButton", "RightButton"}, {"WheelImage"}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        GameWorld w;
        InLevelButtons* dialogs = startLevel(w, 1);
        ASSERT_NE(dialogs, nullptr);
        // First the scheme that is none of the case's, so the change shows.
        dialogs->SwitchSteer(std::string(c.button) == "PackageButtons" ? 1 : 2);
        w.engine.runFrames(1);
        dialogs->GamePause(true);
        w.engine.runFrames(1);
        gw::GameObject* choice = w.engine.find(c.button);
        ASSERT_NE(choice, nullptr);
        ASSERT_TRUE(choice->activeInHierarchy());
        choice->getComponent<gw::Button>()->click();
        dialogs->GamePause(false);
        w.engine.runFrames(1);

        const Names reachable = reachableControls(w);
        for (const std::string& name : c.shown) EXPECT_TRUE(reachable.count(name)) << name;
        for (const std::string& name : c.hidden) EXPECT_FALSE(reachable.count(name)) << name;
        EXPECT_EQ(Constants::isSteeringWheel.value(), c.wheel);
        EXPECT_EQ(Constants::isSteerButton.value(), c.buttons);
        EXPECT_EQ(Constants::isSteertilt.value(), c.tilt);
    }
}

}  // namespace

// The front end by keyboard alone and by game pad alone, through SDL's real event queue: from the
// launch screen to level 5 in the rain, the focus moved by the arrows, the D-pad and the stick
// and each control pressed by Enter or A; the settings' toggles changed by keys; the settings
// dialog keeps the focus inside itself and hands it back when it closes; in a level the arrows
// drive, and move the focus only in its dialogs.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SdlPlay.h"
#include "platform/store.h"

namespace {

struct FrontEnd : SdlPlay {
    // Runs until the focus is on `control` in `scene`; false when it never gets there.
    bool focusOn(int scene, const std::string& control) {
        return until([&] { return engine.activeSceneIndex() == scene && focused() == control; });
    }
};

TEST(SdlFocus, FromTheLaunchScreenToLevelFiveInTheRainWithTheKeysAlone) {
    FrontEnd p;
    p.engine.store().setInt("unlocklevelno", 5);
    p.load(0);
    ASSERT_TRUE(p.focusOn(0, "tapToContinueBtn"));
    p.tapKey(SDLK_RETURN);
    ASSERT_TRUE(p.focusOn(1, "PlayButton"));
    p.tapKey(SDLK_RETURN);
    ASSERT_TRUE(p.focusOn(2, "PlayButton"));
    p.tapKey(SDLK_UP);
    ASSERT_EQ(p.focused(), "RainButton");
    p.tapKey(SDLK_RETURN);
    // The level selection starts on the highest level open to play.
    ASSERT_TRUE(p.focusOn(3, "Level5"));
    const struct {
        SDL_Keycode key;
        const char* on;
    } moves[] = {{SDLK_LEFT, "Level4"},  {SDLK_LEFT, "Level3"}, {SDLK_RIGHT, "Level4"},
                 {SDLK_RIGHT, "Level5"}, {SDLK_DOWN, "Video"},  {SDLK_UP, "Level5"}};
    for (const auto& m : moves) {
        p.tapKey(m.key);
        ASSERT_EQ(p.focused(), m.on);
    }
    p.tapKey(SDLK_RETURN);
    ASSERT_TRUE(p.focusOn(3, "Continuebutton"));
    p.tapKey(SDLK_RETURN);
    // The level opens on its objective, whose OK the focus is on.
    ASSERT_TRUE(p.focusOn(4, "ObjectiveOk"));
    EXPECT_EQ(p.engine.store().getInt("levelno"), 5);
    EXPECT_EQ(p.engine.store().getString("Mode_selection"), "RainyMode");
}

TEST(SdlFocus, FromTheLaunchScreenToLevelFiveInTheRainWithAPadAlone) {
    FrontEnd p;
    VirtualPad pad;
    // Level 5 is still locked: its tile offers the rewarded unlock.
    p.engine.store().setInt("unlocklevelno", 4);
    p.load(0);
    p.frames(2);
    ASSERT_EQ(p.input->padCount(), 1);
    auto press = [&](SDL_GameControllerButton b) {
        pad.button(b, true);
        p.frames(1);
        pad.button(b, false);
        p.frames(1);
    };
    ASSERT_TRUE(p.focusOn(0, "tapToContinueBtn"));
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(p.focusOn(1, "PlayButton"));
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(p.focusOn(2, "PlayButton"));
    // The stick pushed up, past its dead zone, and let go.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    p.frames(2);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    p.frames(2);
    ASSERT_EQ(p.focused(), "RainButton");
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(p.focusOn(3, "Level4"));
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_EQ(p.focused(), "Video");
    // The unlock: the rewarded video plays, the lock goes, the focus stays on the tile.
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(p.focusOn(3, "Level5"));
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(p.focusOn(3, "Continuebutton"));
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(p.focusOn(4, "ObjectiveOk"));
    EXPECT_EQ(p.engine.store().getInt("levelno"), 5);
    EXPECT_EQ(p.engine.store().getString("Mode_selection"), "RainyMode");
}

TEST(SdlFocus, TheSettingsTogglesByKeysInsideTheirDialogAndTheFocusComesBack) {
    FrontEnd p;
    p.load(1);
    ASSERT_TRUE(p.focusOn(1, "PlayButton"));
    // Up: the first promoted game on the right, then the settings button above it.
    p.tapKey(SDLK_UP);
    ASSERT_EQ(p.focused(), "Link1");
    p.tapKey(SDLK_UP);
    ASSERT_EQ(p.focused(), "SettingButton");
    p.tapKey(SDLK_RETURN);
    ASSERT_TRUE(p.focusOn(1, "CloseButton"));
    const struct {
        SDL_Keycode move, press;
        const char* control;
        const char* key;
        int before, after;
    } toggles[] = {
        {SDLK_DOWN, SDLK_RETURN, "TransmissionNext", "traction", 1, 2},
        {SDLK_DOWN, SDLK_SPACE, "SoundButton", "sound", 0, 1},
        {SDLK_DOWN, SDLK_RETURN, "MusicButton", "music", 0, 1},
        {SDLK_DOWN, SDLK_SPACE, "AdsButton", "remove_ads", 0, 1},
        {SDLK_DOWN, SDLK_RETURN, "VibrationButton", "vibration", 0, 1},
        {SDLK_DOWN, SDLK_SPACE, "GhostButton", "show_ghost", 0, 1},
    };
    for (const auto& t : toggles) {
        EXPECT_EQ(p.engine.store().getInt(t.key), t.before) << t.key;
        p.tapKey(t.move);
        ASSERT_EQ(p.focused(), t.control);
        p.tapKey(t.press);
        EXPECT_EQ(p.engine.store().getInt(t.key), t.after) << t.key;
    }
    // The menu's links lie below the dialog and beside it: the focus stays in the dialog.
    for (SDL_Keycode k : {SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN}) {
        p.tapKey(k);
        EXPECT_EQ(p.focused(), "GhostButton");
    }
    for (int i = 0; i < 7; ++i) {
        p.key(SDL_KEYDOWN, SDLK_TAB);
        p.frames(1);
        p.key(SDL_KEYUP, SDLK_TAB);
        p.frames(1);
        const std::string now = p.focused();
        EXPECT_TRUE(now == "CloseButton" || now == "TransmissionNext" || now == "SoundButton" ||
                    now == "MusicButton" || now == "AdsButton" || now == "VibrationButton" ||
                    now == "GhostButton")
            << now;
    }
    p.tapKey(SDLK_ESCAPE);
    ASSERT_TRUE(p.until([&] { return !p.shown("SettingDialoge"); }));
    p.frames(1);
    EXPECT_EQ(p.focused(), "SettingButton");
    // Opened again, it starts on its default control.
    p.tapKey(SDLK_RETURN);
    ASSERT_TRUE(p.focusOn(1, "CloseButton"));
}

TEST(SdlFocus, InALevelTheArrowsDriveAndMoveTheFocusOnlyInItsDialogs) {
    SdlPlay p;
    p.level1();
    EXPECT_EQ(p.focused(), "none");
    p.tapKey(SDLK_ESCAPE);
    ASSERT_TRUE(p.until([&] { return p.focused() == "Resume"; }));
    EXPECT_EQ(p.engine.timeScale(), 0.0f);
    p.tapKey(SDLK_DOWN);
    EXPECT_EQ(p.focused(), "Restart");
    // Held in the dialog, the up arrow moves the focus and presses no pedal.
    p.key(SDL_KEYDOWN, SDLK_UP);
    p.frames(20);  // a third of a second: not yet repeating
    EXPECT_EQ(p.focused(), "Resume");
    EXPECT_EQ(p.car().inputs().yAxis, 0.0f);
    p.key(SDL_KEYUP, SDLK_UP);
    p.tapKey(SDLK_RETURN);
    ASSERT_TRUE(p.until([&] { return p.engine.timeScale() == 1.0f; }));
    EXPECT_EQ(p.focused(), "none");
    p.key(SDL_KEYDOWN, SDLK_UP);
    p.frames(120);
    EXPECT_EQ(p.car().inputs().yAxis, 1.0f);
    EXPECT_GT(p.car().forwardSpeed(), 1.0f);
    p.key(SDL_KEYUP, SDLK_UP);
}

}  // namespace

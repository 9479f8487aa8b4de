// The tool help names the controls of the device in use: the keys from the player's key map, the
// pad's buttons for its operator pattern, the fingers after a touch; switched as the player
// changes device while the help is open.
#include "content/InputHelp.h"

#include <gtest/gtest.h>

#include <string>

#include "GameWorld.h"
#include "ScreenViews.h"
#include "platform/input.h"
#include "platform/objects.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace {

// Both tests read the help text from a loaded gameplay scene. The first opens the help once and
// changes the last used device between single frames, so each row also checks that the text of the
// row before was replaced. The second builds a new engine for each operator pattern and reads the
// pad text straight from the component, without opening the help.
struct DeviceCase {
    gw::InputDevice device;
    const char* startsWith;
    // A fragment looked for anywhere in the text. The two touch rows look for different words,
    // "thumb" and "stick", so between them they check more of the same text.
    const char* holds;
};

TEST(InputHelp, TheToolHelpShowsTheControlsOfTheDeviceInUse) {
    GameWorld w;
    w.engine.store().setInt("levelno", 3);
    w.engine.store().setString("Mode_selection", "CareerMode");
    w.load(4);
    screens::showPath(w, "HUDCanvas/helpScreen");
    gw::GameObject* keys = screens::findPath(w, "HUDCanvas/helpScreen/KeysText");
    ASSERT_NE(keys, nullptr);
    auto* text = keys->getComponent<gw::Text>();
    ASSERT_NE(text, nullptr);
    // In the order a player might change hands, back and forth.
    const DeviceCase cases[] = {
        {gw::InputDevice::None, "Keys: ", " race"},
        {gw::InputDevice::Touch, "Touch: ", "thumb"},
        {gw::InputDevice::Keyboard, "Keys: ", " tools"},
        {gw::InputDevice::Pad, "Pad: ", "Start pause"},
        {gw::InputDevice::Mouse, "Keys: ", " camera"},
        {gw::InputDevice::Touch, "Touch: ", "stick"},
    };
    for (const DeviceCase& c : cases) {
        w.engine.input().setLastDevice(c.device);
        // The text is read only after a frame has run with the new device.
        w.engine.runFrames(1);
        // rfind with position 0 tries the start of the string only: it gives 0 for a matching
        // prefix and npos otherwise, even if the words occur later.
        EXPECT_EQ(text->text.rfind(c.startsWith, 0), 0u)
            << static_cast<int>(c.device) << ": " << text->text;
        EXPECT_NE(text->text.find(c.holds), std::string::npos)
            << static_cast<int>(c.device) << ": " << text->text;
    }
}

TEST(InputHelp, ThePadsTextFollowsTheOperatorPattern) {
    struct PatternCase {
        const char* pattern;
        const char* left;
    };
    const PatternCase cases[] = {{"ISO", "left stick swing and arm"},
                                 {"SAE", "left stick swing and big arm"}};
    for (const PatternCase& c : cases) {
        gw::Settings settings = gw::Settings::defaults();
        // The pattern goes into the settings before the services and the scene are made from them.
        settings.controls.operatorPattern = c.pattern;
        gw::Engine engine;
        engine.log().setSink([](std::string_view) {});
        gw::GameServices services{engine, settings};
        gw::PhysicsWorld physics{engine};
        registerGameScenes(engine);
        registerGameClasses(engine.registry());
        engine.store().setInt("levelno", 3);
        engine.loadSceneNow(4);
        engine.runFrames(2);
        gw::GameObject* keys = nullptr;
        for (gw::GameObject* root : engine.roots())
            if (root->name() == "HUDCanvas")
                for (gw::GameObject* child : root->children())
                    if (child->name() == "helpScreen")
                        for (gw::GameObject* t : child->children())
                            if (t->name() == "KeysText") keys = t;
        ASSERT_NE(keys, nullptr);
        // Neither phrase contains the other: "swing and arm" does not occur in "swing and big
        // arm", so text for the wrong pattern fails.
        EXPECT_NE(keys->getComponent<InputHelp>()->padText.find(c.left), std::string::npos)
            << c.pattern << ": " << keys->getComponent<InputHelp>()->padText;
    }
}

}  // namespace

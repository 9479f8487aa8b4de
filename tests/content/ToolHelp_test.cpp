// The tool help says what the sticks work on the machine the level gives the player: the bed of
// the dumper, the arm of the excavator; as the player finds it on pressing the tools button.
#include <gtest/gtest.h>

#include <string>

#include "GameWorld.h"
#include "ScreenViews.h"
#include "platform/objects.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "ui/InLevelButtons.h"

namespace {

InLevelButtons* dialogButtons(GameWorld& w) {
    for (gw::Component* c : w.engine.allComponents())
        if (auto* d = dynamic_cast<InLevelButtons*>(c)) return d;
    return nullptr;
}

TEST(ToolHelp, NamesWhatTheSticksWorkOnTheLevelsMachine) {
    struct Case {
        int level;
        const char* says;
        const char* never;
    } cases[] = {
        {1, "raise and lower the bed", "bucket"},  // the dumper
        {6, "raise and lower the bed", "bucket"},
        {2, "big arm and swing", "bed"},  // the excavator
        {12, "big arm and swing", "bed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GameWorld w;
        w.engine.store().setInt("levelno", c.level);
        w.engine.store().setString("Mode_selection", "CareerMode");
        w.load(4);
        InLevelButtons* dialogs = dialogButtons(w);
        ASSERT_NE(dialogs, nullptr);
        dialogs->ObjectiveOk();
        dialogs->SwitchSteer(2);
        dialogs->SwitchControls();  // the tools button
        w.engine.runFrames(1);
        gw::GameObject* help = screens::findPath(w, "HUDCanvas/helpScreen");
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(help->activeInHierarchy());
        const std::string& text =
            screens::findPath(w, "HUDCanvas/helpScreen/HelpText")->getComponent<gw::Text>()->text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_EQ(text.find(c.never), std::string::npos) << text;
    }
}

}  // namespace

// Once the machine is parked the driving screen goes, the minimap with the rest of it: neither
// the parking scene nor the result dialog after it show the level's controls; nor does the
// result dialog of a level completed by tipping the load at the drop site.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "ScreenViews.h"
#include "core/EventManager.h"
#include "platform/objects.h"
#include "platform/physics/wheeled_vehicle.h"
#include "ui/InLevelButtons.h"
#include "vehicle/GameController.h"

namespace {

// Loads a career level and gets past its objective and steering choice to the driving screen.
bool startDriving(GameWorld& w, int level) {
    w.engine.store().setInt("levelno", level);
    w.engine.store().setString("Mode_selection", "CareerMode");
    w.load(4);
    InLevelButtons* dialogs = w.engine.findComponent<InLevelButtons>();
    if (!dialogs) return false;
    dialogs->ObjectiveOk();
    dialogs->SwitchSteer(2);
    w.engine.runFrames(5);
    return true;
}

TEST(ParkingScene, TheMinimapLeavesWithTheDrivingControls) {
    GameWorld w;
    ASSERT_TRUE(startDriving(w, 1));
    gw::GameObject* minimap = w.engine.find("MiniMapCanvas");
    gw::GameObject* controls = screens::findPath(w, "HUDCanvas/N_V_control");
    ASSERT_NE(minimap, nullptr);
    ASSERT_NE(controls, nullptr);
    ASSERT_TRUE(controls->activeInHierarchy());
    ASSERT_TRUE(minimap->activeInHierarchy());

    auto* buttons = w.engine.findComponent<GameController>();
    ASSERT_TRUE(buttons && buttons->carControls);
    gw::GameObject& zone = w.engine.createObject("ParkedHere");
    EventManager::AutoParkEvent.Raise(&buttons->carControls->gameObject(), &zone);
    w.engine.runFrames(120);  // into the parking scene
    EXPECT_FALSE(controls->activeInHierarchy());
    EXPECT_FALSE(minimap->activeInHierarchy()) << "over the parking scene";
    w.engine.runFrames(480);  // the result dialog
    gw::GameObject* result = w.engine.find("GameCompleteDialoge");
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->activeInHierarchy());
    EXPECT_FALSE(minimap->activeInHierarchy()) << "beside the result dialog";
}

TEST(ParkingScene, TheResultDialogOfATippedLoadShowsNoDrivingControls) {
    GameWorld w;
    ASSERT_TRUE(startDriving(w, 4));
    gw::GameObject* controls = screens::findPath(w, "HUDCanvas/N_V_control");
    ASSERT_NE(controls, nullptr);
    ASSERT_TRUE(controls->activeInHierarchy());
    gw::Component* bed = w.engine.findComponent("DumperToolWorking");
    ASSERT_NE(bed, nullptr);
    w.engine.registry().call(*bed, "DumperToolWorking.LevelComplete", {}, w.engine.log());
    w.engine.runFrames(30);
    gw::GameObject* result = w.engine.find("GameCompleteDialoge");
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->activeInHierarchy());
    EXPECT_FALSE(controls->activeInHierarchy());
    EXPECT_FALSE(w.engine.find("MiniMapCanvas") &&
                 w.engine.find("MiniMapCanvas")->activeInHierarchy());
}

}  // namespace

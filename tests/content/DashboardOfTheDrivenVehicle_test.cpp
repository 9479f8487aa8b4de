// The dashboard shows the vehicle being driven from the first moment of every driving level, in
// the view the level starts with, before the camera button was ever pressed.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "GameWorld.h"
#include "core/EventManager.h"
#include "kit/vehicle_kit.h"
#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/reflect.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace {

// One driving level to load. The level number is also saved as "levelno" before the scene loads,
// and it names the test instance.
struct Case {
    int level;
    const char* controls;  // the object whose GameController the race button calls
};

// Found by googletest through its argument's type, so a failing parameter prints as "level 11"
// instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << "level " << c.level;
}

class DashboardOfTheDrivenVehicle : public ::testing::TestWithParam<Case> {};

// Gives null when the dashboard, the label or its Text component is missing, so callers assert on
// the result before reading it.
gw::Text* dashLabel(gw::Engine& e, const char* name) {
    gw::GameObject* dash = e.find("Dashboard");
    gw::GameObject* label = dash ? dash->findChild(name) : nullptr;
    return label ? label->getComponent<gw::Text>() : nullptr;
}

TEST_P(DashboardOfTheDrivenVehicle, RacePedalHeldShowsTheSpeedInTheFollowView) {
    const Case& c = GetParam();
    GameWorld world;
    gw::Engine& e = world.engine;
    // The platform and the saved values are set before the load, so whatever reads them while the
    // scene starts already finds them.
    e.device().setPlatform(gw::RuntimePlatform::Android);
    e.store().setString("unlockvideo", "false");
    e.store().setInt("levelno", c.level);
    e.store().setString("Mode_selection", "CareerMode");
    world.load(4);

    gw::GameObject* camera = e.find("Main Camera");
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->getComponent<gw::FollowCamera>()->enabled()) << "starts in follow view";

    gw::GameObject* controls = e.find(c.controls);
    ASSERT_NE(controls, nullptr) << c.controls;
    gw::Component* pedal = controls->findComponent("GameController");
    ASSERT_NE(pedal, nullptr) << c.controls;
    // Called by name through the registry, with no release afterwards, so the pedal stays pressed
    // for the 120 frames below, two seconds of play.
    e.registry().call(*pedal, "GameController.RacePressed", {}, e.log());
    e.runFrames(120, 1.0 / 60.0);

    gw::Text* speed = dashLabel(e, "Speed");
    gw::Text* gear = dashLabel(e, "Gear");
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(gear, nullptr);
    // The label must begin with a number, since std::stoi throws on other text. The bound is
    // strict: 10 fails, 11 passes.
    EXPECT_GT(std::stoi(speed->text), 10) << "speed label \"" << speed->text << "\"";
    EXPECT_NE(gear->text, "N");
    EXPECT_NE(gear->text, "R");
    // The rev needle is drawn where the dashboard turned it, up from its rest at 225 degrees.
    gw::GameObject* needle = e.find("RpmNeedle");
    ASSERT_NE(needle, nullptr);
    const float turned = needle->transform().eulerAngles().z;
    EXPECT_GT(std::fabs(turned - 225), 5) << "the needle did not move";
    // Compared as plain numbers with no wrap at 360, so 350 and -10 would count as different
    // angles.
    EXPECT_NEAR(needle->getComponent<gw::RectTransform>()->localRotationZ, turned, 0.5f)
        << "the needle is drawn at another angle than the one it shows";
}

// The search includes inactive objects, so a vehicle the level does not drive can still be found.
// The aim is the first child of "campos", or null when there is none.
gw::GameObject* lookAtOf(gw::Engine& e, const char* vehicle) {
    gw::GameObject* v = e.findIncludingInactive(vehicle);
    gw::GameObject* campos = v ? v->findChild("campos") : nullptr;
    return campos && campos->childCount() > 0 ? campos->child(0) : nullptr;
}

TEST(DashboardOfTheDrivenVehicleSwitch, TheOrbitTargetMovesOnTheNextCameraPressOnly) {
    GameWorld world;
    gw::Engine& e = world.engine;
    e.store().setString("unlockvideo", "false");
    e.store().setInt("levelno", 1);
    e.store().setString("Mode_selection", "CareerMode");
    world.load(4);
    gw::GameObject* camera = e.find("Main Camera");
    auto* orbit = camera->getComponent<gw::OrbitCamera>();
    gw::GameObject* dumperAim = lookAtOf(e, "DumperTruck");
    gw::GameObject* excavatorAim = lookAtOf(e, "Excavator");
    ASSERT_NE(dumperAim, nullptr);
    ASSERT_NE(excavatorAim, nullptr);
    EXPECT_EQ(orbit->target.get(), dumperAim) << "aimed at the level's vehicle from the start";

    // Index 1 stands for the excavator here, as the last expectation shows. The frame run next
    // gives per-frame code its chance to move the target too early.
    EventManager::VehicleChangeEvent.Raise(1);
    e.runFrames(1);
    EXPECT_EQ(orbit->target.get(), dumperAim) << "a switch alone keeps the target";
    gw::Component* views = camera->findComponent("CameraControler");
    ASSERT_NE(views, nullptr);
    // No frame runs after this call, so the target has to change within the press itself.
    e.registry().call(*views, "CameraControler.ChangeCamera", {}, e.log());
    EXPECT_EQ(orbit->target.get(), excavatorAim) << "the next press takes the new vehicle";
}

// In levels 11, 13, 14 and 15 the pedal's GameController is looked up on the vehicle's own object,
// elsewhere on the HUD. Instance names come from the level alone, so listing a level twice would
// clash.
INSTANTIATE_TEST_SUITE_P(
    DrivingLevels, DashboardOfTheDrivenVehicle,
    ::testing::Values(Case{1, "HUDCanvas"}, Case{4, "HUDCanvas"}, Case{6, "HUDCanvas"},
                      Case{8, "HUDCanvas"}, Case{10, "HUDCanvas"}, Case{11, "NewDumper"},
                      Case{13, "Mixer"}, Case{14, "NewDumper"}, Case{15, "Mixer"}),
    [](const auto& tested) { return "Level" + std::to_string(tested.param.level); });

}  // namespace

// The dashboard: speed in both units with halves to even, gear labels, the rev needle, the axle
// buttons (one driven axle always kept), the rebuild one frame after the camera's target
// changes, and the frames it must skip.
#include "vehicle/GUIController.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/physics/physics.h"
#include "platform/physics/testing.h"
#include "tests/support/engine_test.h"
#include "vehicle/AxleToggle.h"

namespace {

// Tests the dashboard in two ways. The DashboardMaths tests use a bare component without running a
// frame, and read its speed and gear fields through the registry. The DashboardFixture tests build
// a scene with two vehicles, an orbit camera, a canvas and labels, change the camera's target or a
// vehicle's drive state, run frames and read what is displayed. Frame counts matter, because
// labels show the values of the previous frame and a new target gets its buttons one frame after
// it is noticed.
constexpr int kScreenHeight = 800;

// The pointers belong to the scene last built. Each load runs the builder again and reassigns
// them, so tests that reload must not keep older copies.
struct DashboardFixture : gwtest::EngineTest {
    GUIController* dash = nullptr;
    gw::OrbitCamera* orbit = nullptr;
    gw::WheeledVehicleController* truck = nullptr;   // three axles, the first two powered
    gw::WheeledVehicleController* loader = nullptr;  // two axles
    gw::GameObject* truckAim = nullptr;              // a look-at point under the truck's "campos"
    gw::GameObject* needle = nullptr;
    gw::GameObject* canvas = nullptr;
    gw::Text* unit = nullptr;
    gw::Text* speedLabel = nullptr;
    gw::Text* gearLabel = nullptr;
    // Goes up with each run of the builder, which makes a scene reload visible to a test.
    int builds = 0;

    void SetUp() override {
        EngineTest::SetUp();
        // Matches the canvas size given below.
        engine.device().setScreenSize(1280, kScreenHeight);
        gwtest::loadScene(
            engine,
            [this](gw::Engine& e) {
                ++builds;
                auto& cam = e.createObject("Main Camera");
                cam.setTag("MainCamera");
                orbit = &cam.addComponent<gw::OrbitCamera>();

                // Makes a vehicle with one axle for each flag and returns its controller; the
                // vehicle object is reached through that.
                auto vehicle = [&e](const char* name, std::vector<bool> powered) {
                    auto& v = e.createObject(name);
                    auto& c = v.addComponent<gw::WheeledVehicleController>();
                    for (bool p : powered) {
                        gw::Axle a;
                        a.powered = p;
                        c.axles.push_back(a);
                    }
                    return &c;
                };
                truck = vehicle("truck", {true, true, false});
                loader = vehicle("loader", {true, false});
                auto& campos = e.createObject("campos", &truck->gameObject());
                truckAim = &e.createObject("look", &campos);
                orbit->target = &truck->gameObject();

                canvas = &e.createObject("Canvas");
                auto& crt = canvas->addComponent<gw::RectTransform>();
                // Anchors and pivot sit in the corner, so the canvas covers 1280 by 800 units from
                // the origin.
                crt.anchorMin = crt.anchorMax = {0, 0};
                crt.pivot = {0, 0};
                crt.sizeDelta = {1280, float(kScreenHeight)};
                auto& prefab = e.createObject("Axle Button");
                // Shorter than the 50-pixel step between the buttons.
                prefab.addComponent<gw::RectTransform>().sizeDelta = {330, 44};
                prefab.addComponent<gw::Button>();
                e.createObject("Label", &prefab).addComponent<gw::Text>();

                needle = &e.createObject("needle");
                unit = &e.createObject("unit").addComponent<gw::Text>();
                speedLabel = &e.createObject("speed").addComponent<gw::Text>();
                gearLabel = &e.createObject("gear").addComponent<gw::Text>();

                auto& d = e.createObject("dashboard").addComponent<GUIController>();
                // The references are filled in before the first frame, in which the dashboard
                // makes its buttons.
                d.rpmNeedle = needle;
                d.unitUI = unit;
                d.speedUI = speedLabel;
                d.gearUI = gearLabel;
                d.transaxleButtonPrefab = &prefab;
                d.canvas = canvas;
                dash = &d;
            },
            "Level");
    }

    // The axle buttons under the canvas that are not being destroyed, in order.
    std::vector<gw::GameObject*> buttons() const {
        // The template stands outside the canvas, so it is not counted among its copies.
        std::vector<gw::GameObject*> out;
        for (std::size_t i = 0; i < canvas->childCount(); ++i)
            if (canvas->child(i)->activeSelf()) out.push_back(canvas->child(i));
        return out;
    }
    // Takes the first text below the button. "Label" was the template's first child, so this still
    // finds the words when a test adds a number text after it.
    static std::string label(gw::GameObject* button) {
        return button->getComponentInChildren<gw::Text>(true)->text;
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (auto* b : buttons()) out.push_back(label(b));
        return out;
    }
};

TEST(DashboardMaths, SpeedInBothUnitsRoundsHalvesToEven) {
    gw::Engine engine;
    auto& d = engine.createObject("dashboard").addComponent<GUIController>();
    auto& reg = engine.registry();
    auto speedOf = [&] { return std::get<int>(reg.findField("GUIController.speed")->get(&d)); };
    // The value is in km/h. With isMetric off, 60 x 0.621 is about 37.3 and shows as 37. Ties go
    // to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A value too large for an int stops at
    // INT_MAX, and NaN gives 0.
    struct Case {
        bool metric;
        float value;
        int shown;
    } cases[] = {
        {true, 60, 60},  {false, 60, 37},  // controller speed 20, times 3
        {true, 2.5f, 2}, {true, 3.5f, 4},  {true, -2.5f, -2},
        {true, 0.5f, 0}, {true, 2.49f, 2}, {true, 1e12f, INT_MAX},  // a wild value saturates
        {true, NAN, 0},
    };
    for (const auto& c : cases) {
        d.isMetric = c.metric;
        d.SetSpeed(c.value);
        EXPECT_EQ(speedOf(), c.shown) << c.value << (c.metric ? " km/h" : " mph");
    }
}

TEST(DashboardMaths, GearLabelsAndOutOfRangeGears) {
    gw::Engine engine;
    auto& d = engine.createObject("dashboard").addComponent<GUIController>();
    auto& reg = engine.registry();
    auto text = [&] {
        return std::get<std::string>(reg.findField("GUIController.gearText")->get(&d));
    };
    auto gear = [&] { return std::get<int>(reg.findField("GUIController.gear")->get(&d)); };
    // Gear 0 is "R", 1 is "N", and from 2 on the label is the gear less one, up to 21 for "20".
    // The rows share one dashboard, so a rejected gear must leave the previous row's result: -1
    // after gear 2 keeps "1" and 2.
    struct Case {
        int gear;
        const char* text;
        int kept;  // the gear number held afterwards
    } cases[] = {
        {0, "R", 0},    {1, "N", 1},    {5, "4", 5},
        {21, "20", 21}, {22, "20", 21},  // outside the table: unchanged
        {2, "1", 2},    {-1, "1", 2},   {1000, "1", 2},
    };
    for (const auto& c : cases) {
        d.SetGear(c.gear);
        EXPECT_EQ(text(), c.text) << c.gear;
        EXPECT_EQ(gear(), c.kept) << c.gear;
    }
}

TEST(DashboardMaths, NeedleAngles) {
    gw::Engine engine;
    auto& d = engine.createObject("dashboard").addComponent<GUIController>();
    // The needle starts at 225 degrees and turns back 270 over 10000 rpm, or 0.027 per rpm. At
    // 2500 that is 225 - 67.5 = 157.5; at 10000 it is -45, given as 315.
    struct Case {
        float rpm, angle;
    } cases[] = {{0, 225}, {5000, 90}, {10000, 315}, {2500, 157.5f}, {7500, 22.5f}};
    for (const auto& c : cases) EXPECT_NEAR(d.NeedleAngle(c.rpm), c.angle, 1e-3f) << c.rpm;
}

TEST_F(DashboardFixture, LabelsAndNeedleFollowTheTargetVehicleOneFrameLate) {
    // Gear 6 is to show as "5" and speed 20 as 20 x 3 = 60.
    gw::testhooks::setDriveState(*truck, 6, 5000, 20);
    engine.runFrames(1, 0.25);  // 6 x 0.25 clamps to 1: the needle reaches the target at once
    EXPECT_EQ(unit->text, "km/h");
    EXPECT_EQ(speedLabel->text, "0") << "the speed computed in the previous frame";
    // The label is written before the gear is read from the vehicle, so the first frame shows the
    // initial empty text.
    EXPECT_EQ(gearLabel->text, "");
    EXPECT_NEAR(needle->transform().eulerAngles().z, 90, 1e-2f);
    engine.runFrames(1, 0.25);
    EXPECT_EQ(speedLabel->text, "60");
    EXPECT_EQ(gearLabel->text, "5");

    dash->isMetric = false;
    gw::testhooks::setDriveState(*truck, 0, 10000, -20);  // reversing: the speed is a magnitude
    // The first frame computes the new values and the second writes them to the labels. The speed
    // is 20 x 3 = 60 km/h, or 37 mph.
    engine.runFrames(2, 0.25);
    EXPECT_EQ(unit->text, "mph");
    EXPECT_EQ(speedLabel->text, "37");
    EXPECT_EQ(gearLabel->text, "R");
    EXPECT_NEAR(needle->transform().eulerAngles().z, 315, 1e-2f);
}

TEST_F(DashboardFixture, NeedleIsSmoothedOnGameTime) {
    // Lets the needle settle at 0 rpm, the starting point for the smoothing below.
    engine.runFrames(1, 0.25);
    gw::testhooks::setDriveState(*truck, 2, 10000, 0);
    engine.runFrames(1, 0.05);  // 6 x 0.05: 30 % of the way, to 3000 rpm
    // 3000 rpm stands at 225 - 3000 x 0.027 = 144 degrees.
    EXPECT_NEAR(needle->transform().eulerAngles().z, dash->NeedleAngle(3000), 1e-2f);
    // With the time scale at 0 the game time step is 0, so five more frames must not move the
    // needle closer to 10000 rpm.
    engine.setTimeScale(0);
    engine.runFrames(5, 0.05);
    EXPECT_NEAR(needle->transform().eulerAngles().z, dash->NeedleAngle(3000), 1e-2f);
}

// The target is two levels below the truck, so the controller has to be looked for among the
// target's parents.
TEST_F(DashboardFixture, OrbitTargetOnAChildOfTheVehicleShowsThatVehicle) {
    orbit->target = truckAim;  // where the camera button aims it
    gw::testhooks::setDriveState(*truck, 3, 0, 10);
    engine.runFrames(2, 0.25);
    EXPECT_EQ(speedLabel->text, "30");
    EXPECT_EQ(labels(), (std::vector<std::string>{"Axle 1 [powered]", "Axle 2 [powered]",
                                                  "Axle 3 [passive]"}));
}

TEST_F(DashboardFixture, ControllerOnAPartOfTheVehicleIsFound) {
    // The root carries the player's tag; the driven part below it carries the controller.
    auto& root = engine.createObject("dozer");
    auto& body = engine.createObject("body", &root);
    auto& c = body.addComponent<gw::WheeledVehicleController>();
    c.axles.resize(1);
    auto& campos = engine.createObject("campos", &root);
    // The look-at point and the controller are on different branches under "dozer". Going up the
    // parents alone would miss the controller; the search must also look down from the root.
    orbit->target = &engine.createObject("look", &campos);
    gw::testhooks::setDriveState(c, 2, 0, 5);
    engine.runFrames(3, 0.25);
    // Speed 5 x 3 = 15.
    EXPECT_EQ(speedLabel->text, "15");
    EXPECT_EQ(labels(), (std::vector<std::string>{"Axle 1 [powered]"}));
}

TEST_F(DashboardFixture, AxleButtonsShareTheirRowInAxleOrder) {
    // A template that fits a third of the row keeps its width; one wider than that is narrowed
    // to its slot, so that no two buttons overlap.
    for (float width : {330.f, 600.f}) {
        SCOPED_TRACE(width);
        // Gives each width a fresh scene without buttons. The template is resized before the first
        // frame, because the copies are made in that frame.
        engine.loadSceneNow(0);
        engine.findIncludingInactive("Axle Button")->getComponent<gw::RectTransform>()->sizeDelta =
            {width, 44};
        engine.runFrames(1);
        auto b = buttons();
        ASSERT_EQ(b.size(), 3u);
        EXPECT_EQ(labels(), (std::vector<std::string>{"Axle 1 [powered]", "Axle 2 [powered]",
                                                      "Axle 3 [passive]"}));
        const gw::Rect row = canvas->getComponent<gw::RectTransform>()->screenRect();
        // Sizes on the template are in canvas units and screenRect is in screen pixels, so the
        // expected sizes are multiplied by this factor.
        const float scale = gw::canvasScale(engine);
        for (std::size_t j = 0; j < b.size(); ++j) {
            const gw::Rect r = b[j]->getComponent<gw::RectTransform>()->screenRect();
            // Each button is centred in its third of the row. In a row 1280 wide the thirds are
            // about 426.7, with centres near 213.3, 640 and 1066.7. A 330 wide button fits its
            // third, a 600 wide one does not.
            EXPECT_NEAR(r.center().x, row.x + row.width * (float(j) + 0.5f) / 3, 0.01f) << j;
            EXPECT_NEAR(r.center().y, row.center().y, 0.01f) << j;
            EXPECT_NEAR(r.height, 44 * scale, 0.01f) << j;
            // An upper limit only, since the wide template is expected to be narrowed. The height
            // above must stay exact.
            EXPECT_LE(r.width, width * scale + 0.01f) << j;
            EXPECT_GE(r.x, row.x) << j;
            EXPECT_LE(r.x + r.width, row.x + row.width) << j;
            if (j > 0) {
                const gw::Rect left = b[j - 1]->getComponent<gw::RectTransform>()->screenRect();
                // Neighbours must have a real gap between them; touching edges would fail.
                EXPECT_GT(r.x - (left.x + left.width), 0) << j;
            }
        }
    }
}

TEST_F(DashboardFixture, AxleButtonsAreLitWhileTheirAxleIsDriven) {
    // A template with the toggle's look: each copy shows its own axle and follows its clicks.
    gw::GameObject* prefab = engine.findIncludingInactive("Axle Button");
    // The parts go onto the template before the first frame, so that the copies made in it have
    // them.
    engine.createObject(AxleToggle::kIcon, prefab).addComponent<gw::Image>();
    engine.createObject(AxleToggle::kNumber, prefab).addComponent<gw::Text>();
    prefab->addComponent<AxleToggle>();
    engine.runFrames(1);
    auto lit = [this] {
        std::vector<bool> out;
        for (auto* b : buttons()) out.push_back(b->getComponent<AxleToggle>()->lit());
        return out;
    };
    // Finds the number by the child's name, because each button also has the text of its "Label".
    auto numbers = [this] {
        std::vector<std::string> out;
        for (auto* b : buttons())
            for (gw::GameObject* c : b->children())
                if (c->name() == AxleToggle::kNumber)
                    out.push_back(c->getComponent<gw::Text>()->text);
        return out;
    };
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(lit(), (std::vector<bool>{true, true, false}));
    // The clicks build on each other. The first frees axle 1, the second is refused because axle 2
    // is the last one driven, and the third adds axle 3.
    const struct {
        int click;
        std::vector<bool> lit;
    } clicks[] = {{0, {false, true, false}}, {1, {false, true, false}}, {2, {false, true, true}}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.click);
        buttons()[std::size_t(c.click)]->getComponent<gw::Button>()->click();
        EXPECT_EQ(lit(), c.lit);
    }
    // The words of each button's label say the same.
    EXPECT_EQ(labels(), (std::vector<std::string>{"Axle 1 [passive]", "Axle 2 [powered]",
                                                  "Axle 3 [powered]"}));
}

TEST_F(DashboardFixture, ButtonsFromAHiddenTemplateAreShownAndClickable) {
    // The scenes keep the template hidden, as a template usually is.
    gw::GameObject* prefab = engine.findIncludingInactive("Axle Button");
    ASSERT_NE(prefab, nullptr);
    // Hidden before the first frame, so the copies are made from an inactive object and the
    // dashboard has to switch them on itself.
    prefab->setActive(false);
    engine.runFrames(1);
    ASSERT_EQ(buttons().size(), 3u);
    for (gw::GameObject* b : buttons()) {
        EXPECT_TRUE(b->activeInHierarchy());
        EXPECT_TRUE(b->getComponent<gw::Button>()->isActiveAndEnabled());
    }
    // The click must reach the truck, which shows that the copy is wired up as well as visible.
    buttons()[0]->getComponent<gw::Button>()->click();
    EXPECT_FALSE(truck->axles[0].powered);
    // Showing the copies must not show the template.
    EXPECT_FALSE(prefab->activeSelf());
}

TEST_F(DashboardFixture, AxleTogglingKeepsOneDrivenAxle) {
    engine.runFrames(1);
    // Clicks go through the buttons, as the player makes them.
    auto click = [this](std::size_t j) { buttons().at(j)->getComponent<gw::Button>()->click(); };
    // Each step starts from the state the last one left. Step 2 clicks axle 2 while it is the only
    // one driven, so nothing changes. Once step 3 drives axle 3, step 4 can free axle 2, and step
    // 5 is refused in turn for axle 3.
    struct Step {
        std::size_t axle;
        std::vector<bool> powered;
        std::vector<std::string> shown;
    } steps[] = {
        {0, {false, true, false}, {"Axle 1 [passive]", "Axle 2 [powered]", "Axle 3 [passive]"}},
        {1, {false, true, false}, {"Axle 1 [passive]", "Axle 2 [powered]", "Axle 3 [passive]"}},
        {2, {false, true, true}, {"Axle 1 [passive]", "Axle 2 [powered]", "Axle 3 [powered]"}},
        {1, {false, false, true}, {"Axle 1 [passive]", "Axle 2 [passive]", "Axle 3 [powered]"}},
        {2, {false, false, true}, {"Axle 1 [passive]", "Axle 2 [passive]", "Axle 3 [powered]"}},
    };
    for (const auto& s : steps) {
        click(s.axle);
        std::vector<bool> powered;
        // Both the vehicle's own flags and the button texts are compared, so the two cannot drift
        // apart, even after a refused click.
        for (const auto& a : truck->axles) powered.push_back(a.powered);
        EXPECT_EQ(powered, s.powered) << "click on axle " << s.axle;
        EXPECT_EQ(labels(), s.shown) << "click on axle " << s.axle;
    }
    // Indexes outside the three axles are ignored and leave the state of the last step.
    dash->ToggleAxle(3);  // no such axle
    dash->ToggleAxle(-1);
    EXPECT_FALSE(truck->axles[0].powered);
    EXPECT_TRUE(truck->axles[2].powered);
}

TEST_F(DashboardFixture, ButtonsRebuiltOneFrameAfterTheTargetChanges) {
    engine.runFrames(1);
    ASSERT_EQ(buttons().size(), 3u);
    // The truck has three axles and the loader two, so the number of buttons tells whose they are.
    orbit->target = &loader->gameObject();
    engine.runFrames(1);
    EXPECT_EQ(buttons().size(), 3u) << "not yet: the change is seen this frame";
    engine.runFrames(1);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Axle 1 [powered]", "Axle 2 [passive]"}));
    // The second button has the same index on both vehicles. Only the loader's axle may change, so
    // the buttons must not stay tied to the truck.
    buttons()[1]->getComponent<gw::Button>()->click();
    EXPECT_TRUE(loader->axles[1].powered) << "the new buttons drive the new vehicle";
    EXPECT_FALSE(truck->axles[2].powered);
    engine.runFrames(3);
    EXPECT_EQ(buttons().size(), 2u) << "no rebuild while the target stays";
}

TEST_F(DashboardFixture, FramesWithoutCameraTargetOrControllerAreSkipped) {
    gw::testhooks::setDriveState(*truck, 4, 0, 10);
    engine.runFrames(2, 0.25);
    ASSERT_EQ(speedLabel->text, "30");
    struct Case {
        const char* name;
        // Each case gets the fixture as an argument and reads its pointers when it runs, after the
        // reload has replaced them.
        std::function<void(DashboardFixture&)> arrange;
    } cases[] = {
        {"no look-at target", [](DashboardFixture& f) { f.orbit->target = nullptr; }},
        {"target without a controller",
         [](DashboardFixture& f) { f.orbit->target = &f.engine.createObject("rock"); }},
        {"no orbit camera", [](DashboardFixture& f) { f.engine.destroy(*f.orbit); }},
        {"a machine without a controller beside the truck",
         [](DashboardFixture& f) {
             // Both machines under one parent, as the vehicle manager holds them.
             auto& fleet = f.engine.createObject("fleet");
             f.truck->gameObject().setParent(&fleet);
             auto& tracked = f.engine.createObject("tracked", &fleet);
             tracked.addComponent<gw::Rigidbody>();
             auto& campos = f.engine.createObject("campos", &tracked);
             // Going up from here to "fleet" and then down would reach the truck's controller. The
             // search must stay within the "tracked" machine and find nothing.
             f.orbit->target = &f.engine.createObject("look", &campos);
         }},
    };
    for (const auto& c : cases) {
        // Each case starts again from a dashboard that is showing the truck, with its three
        // buttons already made.
        engine.loadSceneNow(0);
        gw::testhooks::setDriveState(*truck, 4, 0, 10);
        engine.runFrames(2, 0.25);
        c.arrange(*this);
        engine.runFrames(1, 0.25);  // a destroyed camera is gone at the end of this frame
        gw::testhooks::setDriveState(*truck, 5, 0, 20);
        // A marker that any write to the label would replace, even a write of the old speed.
        speedLabel->text = "untouched";
        engine.runFrames(3, 0.25);
        EXPECT_EQ(speedLabel->text, "untouched") << c.name;
        // A skipped frame also leaves the existing axle buttons in place.
        EXPECT_EQ(buttons().size(), 3u) << c.name;
    }
}

TEST_F(DashboardFixture, AbsAndAwdToggleIgnoreTheirArgument) {
    // The toggles act on the vehicle the dashboard is showing, so a frame runs first to let it
    // find the truck.
    engine.runFrames(1);
    truck->abs = true;
    truck->allWheelDrive = false;
    // The switch flips the vehicle's present value: with abs on, passing true turns it off, and
    // passing false then turns it on again.
    dash->ToggleAbs(true);
    EXPECT_FALSE(truck->abs);
    dash->ToggleAbs(false);
    EXPECT_TRUE(truck->abs);
    dash->ToggleAwd(false);
    EXPECT_TRUE(truck->allWheelDrive);
    // As a HUD toggle calls them, by name with the toggle's state.
    engine.registry().call(*dash, "GUIController.ToggleAbs", true, engine.log());
    engine.registry().call(*dash, "GUIController.ToggleAwd", true, engine.log());
    // Both were on after the direct calls, so a call that obeyed its argument of true would have
    // left them on.
    EXPECT_FALSE(truck->abs);
    EXPECT_FALSE(truck->allWheelDrive);
}

TEST_F(DashboardFixture, LevelResetReloadsTheActiveScene) {
    engine.runFrames(1);
    // The count is compared with its value here, because the fixture's own load has already raised
    // it.
    int before = builds;
    engine.registry().call(*dash, "GUIController.levelReset", {}, engine.log());
    // Gives the requested reload a frame to take place; exactly one further build is expected.
    engine.runFrames(1);
    EXPECT_EQ(builds, before + 1);
    EXPECT_EQ(engine.activeSceneName(), "Level");
}

}  // namespace

// The gameplay scene's interface: driving and tool controls, the dashboard, the minimap, the
// objective, help, pause, result and rate-us dialogs, and the older pause panel. Every button is
// bound by name to the operation it triggers.
#include <string>

#include "content/GameplayParts.h"
#include "content/PanelToggle.h"
#include "content/SceneKit.h"
#include "platform/ui.h"
#include "platform/vehicle_kit.h"
#include "sitework/FinishPointHandling.h"
#include "ui/GameControl.h"
#include "ui/Generic_UI_Controllers.h"
#include "ui/UIManager.h"
#include "vehicle/Controls.h"
#include "vehicle/Cursors.h"
#include "vehicle/FPSDisplay.h"
#include "vehicle/GUIController.h"
#include "vehicle/GameController.h"
#include "vehicle/MapController.h"
#include "vehicle/SteeringWheelScript.h"

using scenekit::button;
using scenekit::call;
using scenekit::fullPanel;
using scenekit::image;
using scenekit::Place;
using scenekit::text;
using scenekit::widget;

namespace {

gw::Arg self(gw::GameObject& o) {
    return gw::Ref<gw::GameObject>(&o);
}

// A dialog: a hidden panel in the middle of the screen with a title line.
gw::GameObject& dialog(gw::Engine& e, const std::string& name, gw::GameObject* parent,
                       const std::string& title, gw::Vec2 size = {900, 600}) {
    gw::GameObject& d = widget(e, name, parent, {{0.5f, 0.5f}, {}, size}, false);
    d.addComponent<gw::Image>().sprite = "dialog";
    text(e, "Title", &d, {{0.5f, 0.85f}, {}, {size.x - 60, 100}}, title, 48);
    return d;
}

gw::GameObject& steeringWheel(gw::Engine& e, const std::string& name, gw::GameObject* parent,
                              bool active) {
    gw::GameObject& wheel = widget(e, name, parent, {{0.12f, 0.2f}, {}, {300, 300}}, active);
    gw::Image& art = image(e, "WheelImage", &wheel, {{0.5f, 0.5f}, {}, {300, 300}}, "wheel");
    auto& script = wheel.addComponent<SteeringWheelScript>();
    script.UI_Element = &art;
    return wheel;
}

// The pedal, brake and turn buttons. Each press goes to every target's driving operations: the
// wheeled controller's buttons and, for the player's panel, the excavator's tracked drive.
struct DriveTargets {
    std::vector<gw::GameObject*> trucks;  // objects carrying a GameController
    gw::GameObject* excavator = nullptr;
};

std::vector<gw::BoundCall> calls(const DriveTargets& t, const std::string& truckOp,
                                 const std::string& excavatorOp = {}, int pressed = 0) {
    std::vector<gw::BoundCall> out;
    for (auto* truck : t.trucks) out.push_back(call(*truck, "GameController." + truckOp));
    if (t.excavator && !excavatorOp.empty())
        out.push_back(call(*t.excavator, "ExcavatorScript." + excavatorOp, pressed));
    return out;
}

struct DriveButtons {
    gw::GameObject* brake = nullptr;
    gw::GameObject* steerButtons = nullptr;
};

DriveButtons driveButtons(gw::Engine& e, gw::GameObject& panel, const DriveTargets& t) {
    DriveButtons out;
    button(e, "RaceButton", &panel, {{0.93f, 0.18f}, {}, {180, 260}}, "GO", {},
           calls(t, "RacePressed", "DriveForward", 1), calls(t, "RaceRelease", "DriveForward", 0));
    button(e, "ReverseButton", &panel, {{0.82f, 0.12f}, {}, {150, 150}}, "R", {},
           calls(t, "ReversePressed", "DriveReverse", 1),
           calls(t, "ReverseRelease", "DriveReverse", 0));
    gw::Button& brake = button(e, "BrakeButton", &panel, {{1, 0}, {-203, 7}, {170, 170}}, "BRAKE",
                               {}, calls(t, "BreakPressed"), calls(t, "BreakReleased"));
    if (auto* rt = brake.gameObject().getComponent<gw::RectTransform>()) rt->pivot = {1, 0};
    out.brake = &brake.gameObject();
    gw::GameObject& steer = widget(e, "SteerButtons", &panel, {{0.15f, 0.15f}, {}, {460, 200}});
    std::vector<gw::BoundCall> release = calls(t, "Turnreleased", "LeftTurn", 0);
    if (t.excavator) release.push_back(call(*t.excavator, "ExcavatorScript.RightTurn", 0));
    button(e, "LeftButton", &steer, {{0.22f, 0.5f}, {}, {200, 200}}, "<", {},
           calls(t, "LeftTurn", "LeftTurn", 1), release);
    button(e, "RightButton", &steer, {{0.78f, 0.5f}, {}, {200, 200}}, ">", {},
           calls(t, "RightTurn", "RightTurn", 1), release);
    out.steerButtons = &steer;
    return out;
}

// One joystick of the tool controls, feeding two named axes.
gw::GameObject& joystick(gw::Engine& e, const std::string& name, gw::GameObject* parent,
                         gw::Vec2 anchor, const std::string& horizontal,
                         const std::string& vertical) {
    gw::GameObject& pad = widget(e, name, parent, {anchor, {}, {280, 280}});
    pad.addComponent<gw::Image>().sprite = "joystick";
    auto& stick = pad.addComponent<gw::VirtualJoystick>();
    stick.horizontalAxis = horizontal;
    stick.verticalAxis = vertical;
    stick.radius = 140;
    auto& trigger = pad.addComponent<gw::EventTrigger>();
    trigger.pointerDown = {call(pad, "VirtualJoystick.OnPointerDown")};
    trigger.drag = {call(pad, "VirtualJoystick.OnDrag")};
    trigger.pointerUp = {call(pad, "VirtualJoystick.OnPointerUp")};
    return pad;
}

}  // namespace

void buildHud(gw::Engine& e, GameplayObjects& g) {
    gw::GameObject& canvas = fullPanel(e, "HUDCanvas", nullptr);
    g.canvas = &canvas;
    auto& hud = canvas.addComponent<UIManager>();
    // After the level manager: its setup has shown the level's objects when this one starts.
    canvas.addComponent<Generic_UI_Controllers>();
    canvas.addComponent<Controls>();
    canvas.addComponent<FPSDisplay>();
    auto& cursors = canvas.addComponent<Cursors>();
    gw::GameObject& pressMarker =
        image(e, "PressMarker", &canvas, {{0, 0}, {}, {40, 40}}, "marker", false).gameObject();
    cursors.PointofI = &pressMarker;

    // --- in-level controls: hidden until the level starts
    gw::GameObject& controls = fullPanel(e, "N_V_control", &canvas, false);
    g.controlsRoot = &controls;
    gw::GameObject& player = fullPanel(e, "Tuch_Off", &controls, false);
    g.playerControls = &player;

    gw::GameObject& driving = fullPanel(e, "VehicleControls", &player);
    // On the always-shown canvas, so it hears which vehicle the level setup picks.
    canvas.addComponent<GameController>();
    DriveButtons drive = driveButtons(e, driving, {{&canvas}, g.excavator});
    gw::GameObject& wheel = steeringWheel(e, "SteeringWheel", &driving, false);
    gw::GameObject& engineOn = button(e, "EngineOnButton", &driving,
                                      {{0.5f, 0.12f}, {}, {200, 120}}, "ENGINE", {}, {}, {}, false)
                                   .gameObject();
    gw::GameObject& handBrake =
        button(e, "HandBrakeButton", &driving, {{0.72f, 0.1f}, {}, {130, 130}}, "P", {},
               calls({{&canvas}, nullptr}, "BreakPressed"),
               calls({{&canvas}, nullptr}, "BreakReleased"))
            .gameObject();
    gw::GameObject& gearBox =
        widget(e, "gearBox", &driving, {{0.72f, 0.3f}, {}, {140, 260}}, false);
    button(e, "SwitchToTools", &driving, {{0.93f, 0.55f}, {}, {150, 110}}, "TOOLS",
           {call(canvas, "Generic_UI_Controllers.SwitchControls")});
    button(e, "ResetButton", &driving, {{0.2f, 0.9f}, {}, {120, 90}}, "RESET",
           {call(canvas, "GameController.Restart")});

    gw::GameObject& tools = fullPanel(e, "VehicleToolControls", &player, false);
    gw::GameObject& bedControl = fullPanel(e, "DumperBedControl", &tools, false);
    joystick(e, "BedStick", &bedControl, {0.85f, 0.25f}, "Horizontal1", "Vertical1");
    gw::GameObject& armControl = fullPanel(e, "ExcavatorArmControl", &tools, false);
    joystick(e, "LeftStick", &armControl, {0.15f, 0.25f}, "Horizontal1", "Vertical1");
    joystick(e, "RightStick", &armControl, {0.85f, 0.25f}, "Horizontal", "Vertical");
    if (g.excavator)
        button(e, "DriveModeButton", &armControl, {{0.5f, 0.15f}, {}, {180, 90}}, "TRACKS",
               {call(*g.excavator, "ExcavatorScript.DriveTogle")});
    button(e, "SwitchToDriving", &tools, {{0.93f, 0.55f}, {}, {150, 110}}, "DRIVE",
           {call(canvas, "Generic_UI_Controllers.SwitchControls")});

    // The extra vehicles' panel: the same buttons drive whichever of the two is shown.
    gw::GameObject& extra = fullPanel(e, "NewdControl", &controls, false);
    DriveTargets extraTargets;
    for (std::size_t i = 0; i < 2 && i < g.extraVehicles.size(); ++i)
        extraTargets.trucks.push_back(g.extraVehicles[i]);
    driveButtons(e, extra, extraTargets);
    g.extraControls = &extra;
    g.extraSteering = &steeringWheel(e, "Steering", &extra, true);

    gw::GameObject& dumperHint =
        widget(e, "Dumpar_Control", &controls, {{0.5f, 0.8f}, {}, {700, 90}}, false);
    dumperHint.addComponent<gw::Text>().text = "Lower the stone into the dumper";
    g.dumperControl12 = &dumperHint;

    button(e, "CameraButton", &controls, {{0.93f, 0.9f}, {}, {120, 120}}, "CAM",
           {call(*g.camera, "CameraControler.ChangeCamera")});
    button(e, "PauseButton", &controls, {{0.07f, 0.9f}, {}, {120, 120}}, "II",
           {call(canvas, "Generic_UI_Controllers.GamePause", 1)});

    // Dashboard: speed, gear and the rev counter of the vehicle the orbit camera looks at.
    gw::GameObject& dash = widget(e, "Dashboard", &controls, {{0.5f, 0.08f}, {}, {360, 160}});
    auto& meter = dash.addComponent<GUIController>();
    meter.rpmNeedle =
        &image(e, "RpmNeedle", &dash, {{0.2f, 0.5f}, {}, {12, 100}}, "needle").gameObject();
    meter.speedUI = &text(e, "Speed", &dash, {{0.6f, 0.6f}, {}, {160, 70}}, "0", 48);
    meter.unitUI = &text(e, "Unit", &dash, {{0.6f, 0.25f}, {}, {160, 50}}, "km/h", 28);
    meter.gearUI = &text(e, "Gear", &dash, {{0.9f, 0.5f}, {}, {80, 70}}, "N", 48);
    meter.transaxleButtonPrefab =
        &button(e, "AxleButton", &dash, {{0, 0}, {}, {90, 40}}, "AXLE", {}, {}, {}, false)
             .gameObject();
    meter.canvas = &canvas;
    button(e, "AbsButton", &dash, {{0.1f, 1.2f}, {}, {90, 50}}, "ABS",
           {call(dash, "GUIController.ToggleAbs", 1)});
    button(e, "AwdButton", &dash, {{0.35f, 1.2f}, {}, {90, 50}}, "AWD",
           {call(dash, "GUIController.ToggleAwd", 1)});

    // Minimap and the full-screen map it opens.
    gw::GameObject& miniCanvas =
        widget(e, "MiniMapCanvas", &canvas, {{0.88f, 0.72f}, {}, {300, 300}});
    auto& map = canvas.addComponent<MapController>();
    button(e, "MiniMapButton", &miniCanvas, {{0.5f, 0.5f}, {}, {300, 300}}, "",
           {call(canvas, "MapController.zoom")});
    gw::GameObject& cross = button(e, "MapCross", &canvas, {{0.95f, 0.92f}, {}, {110, 110}}, "X",
                                   {call(canvas, "MapController.Cross")}, {}, {}, false)
                                .gameObject();
    map.mainCanvas = &controls;
    map.minimapCanvas = &miniCanvas;
    map.mapCamera = g.mapCamera;
    map.MainCamera = g.camera;
    map.crossBtn = &cross;

    // --- task slider and parking bar
    gw::GameObject& slider =
        widget(e, "TaskSlider", &canvas, {{0.5f, 0.93f}, {}, {600, 40}}, false);
    auto& taskSlider = slider.addComponent<gw::Slider>();
    gw::GameObject& parkingBar =
        widget(e, "parkingBar", &canvas, {{0.5f, 0.85f}, {}, {600, 40}}, false);
    image(e, "Fill", &parkingBar, {{0.5f, 0.5f}, {}, {600, 40}}, "bar").setFillAmount(0);

    // --- dialogs
    gw::GameObject& objective = dialog(e, "ObjectiveDialoge", &canvas, "Objective");
    gw::Text& objectiveText =
        text(e, "ObjectiveText", &objective, {{0.5f, 0.55f}, {}, {800, 200}}, "", 40);
    button(e, "ObjectiveOk", &objective, {{0.5f, 0.15f}, {}, {260, 110}}, "OK",
           {call(canvas, "Generic_UI_Controllers.ObjectiveOk"), call(canvas, "UIManager.ValueGet"),
            call(canvas, "UIManager.TimerStart"), call(*g.levelRoot, "LevelManager.Arrow13Off")});

    gw::GameObject& howTo = dialog(e, "HowToPlayDialoge", &canvas, "Choose your steering");
    const char* schemes[] = {"Wheel", "Buttons", "Tilt"};
    for (int i = 0; i < 3; ++i)
        button(e, std::string(schemes[i]) + "Steer", &howTo,
               {{0.2f + 0.3f * static_cast<float>(i), 0.4f}, {}, {240, 200}}, schemes[i],
               {call(canvas, "Generic_UI_Controllers.SwitchSteer", i + 1)});

    gw::GameObject& help = dialog(e, "helpScreen", &canvas, "Tool controls");
    text(e, "HelpText", &help, {{0.5f, 0.5f}, {}, {800, 250}},
         "Left stick: big arm and swing. Right stick: stick and bucket.", 36);
    gw::GameObject& adbreak = dialog(e, "adbreak", &canvas, "Ad Break", {800, 400});
    adbreak.addComponent<PanelToggle>();
    button(e, "AdBreakClose", &adbreak, {{0.5f, 0.2f}, {}, {240, 100}}, "Continue",
           {call(adbreak, "PanelToggle.Hide")});
    button(e, "HelpClose", &help, {{0.92f, 0.88f}, {}, {100, 100}}, "X",
           {call(canvas, "Generic_UI_Controllers.helpScreenCross"),
            call(canvas, "UIManager.AdBreakStart")});

    // The pause dialog holds the two pause panels; the dialog buttons show the newer one.
    gw::GameObject& pause = dialog(e, "PauseDialoge", &canvas, "Paused");
    gw::GameObject& newSetting = fullPanel(e, "NewSetting", &pause);
    newSetting.addComponent<PanelToggle>();
    button(e, "Resume", &newSetting, {{0.5f, 0.62f}, {}, {320, 100}}, "Resume",
           {call(canvas, "Generic_UI_Controllers.GamePause", 0)});
    button(e, "Restart", &newSetting, {{0.5f, 0.45f}, {}, {320, 100}}, "Restart",
           {call(canvas, "Generic_UI_Controllers.GameRestart")});
    button(e, "MainMenu", &newSetting, {{0.5f, 0.28f}, {}, {320, 100}}, "Main Menu",
           {call(canvas, "Generic_UI_Controllers.MainMenu")});
    // The vehicle package's own steering switches.
    const char* package[][2] = {
        {"PackageWheel", "steering"}, {"PackageTilt", "tilt"}, {"PackageButtons", "LftRigjtBtns"}};
    for (int i = 0; i < 3; ++i)
        button(e, package[i][0], &newSetting,
               {{0.2f + 0.3f * static_cast<float>(i), 0.1f}, {}, {200, 70}}, package[i][1],
               {call(canvas, "Controls.Button", std::string(package[i][1]))});

    // The older pause panel: reached from the newer one, it runs its own small flow.
    gw::GameObject& oldSetting = fullPanel(e, "OldSetting", &pause, false);
    oldSetting.addComponent<PanelToggle>();
    auto& old = oldSetting.addComponent<GameControl>();
    button(e, "ClassicPanel", &newSetting, {{0.88f, 0.88f}, {}, {160, 80}}, "Classic",
           {call(oldSetting, "PanelToggle.Show"), call(newSetting, "PanelToggle.Hide")});
    gw::GameObject& oldObjective =
        widget(e, "OldObjective", &oldSetting, {{0.5f, 0.5f}, {}, {800, 500}}, false);
    text(e, "OldObjectiveText", &oldObjective, {{0.5f, 0.6f}, {}, {700, 150}},
         "Follow the checkpoints to the site.", 36);
    button(e, "OldObjectiveOk", &oldObjective, {{0.5f, 0.2f}, {}, {240, 100}}, "OK",
           {call(oldSetting, "GameControl.objectiveok")});
    gw::GameObject& oldControls =
        widget(e, "OldControls", &oldSetting, {{0.5f, 0.5f}, {}, {800, 500}}, false);
    text(e, "OldControlsText", &oldControls, {{0.5f, 0.6f}, {}, {700, 150}},
         "Pedals on the right, steering on the left.", 36);
    button(e, "OldControlsOk", &oldControls, {{0.5f, 0.2f}, {}, {240, 100}}, "OK",
           {call(oldSetting, "GameControl.ButtonControl")});
    gw::GameObject& oldPause =
        widget(e, "OldPauseDialoge", &oldSetting, {{0.5f, 0.5f}, {}, {800, 500}}, false);
    button(e, "OldPauseButton", &oldSetting, {{0.1f, 0.9f}, {}, {110, 110}}, "II",
           {call(oldSetting, "GameControl.PauseButtonClicked", self(oldSetting))});
    button(e, "OldResume", &oldPause, {{0.5f, 0.8f}, {}, {300, 90}}, "Resume",
           {call(oldSetting, "GameControl.ResumeButtonClicked", self(oldSetting))});
    button(e, "OldRestart", &oldPause, {{0.5f, 0.6f}, {}, {300, 90}}, "Restart",
           {call(oldSetting, "GameControl.RestartButtonClicked", self(oldSetting))});
    button(e, "OldNext", &oldPause, {{0.5f, 0.4f}, {}, {300, 90}}, "Next",
           {call(oldSetting, "GameControl.NextLevelButtonClicked", self(oldSetting))});
    button(e, "OldMainMenu", &oldPause, {{0.5f, 0.2f}, {}, {300, 90}}, "Menu",
           {call(oldSetting, "GameControl.MainMenuClicked", self(oldSetting))});
    gw::GameObject& oldRate =
        widget(e, "OldRateus", &oldSetting, {{0.5f, 0.5f}, {}, {800, 400}}, false);
    button(e, "OldLike", &oldRate, {{0.3f, 0.3f}, {}, {240, 100}}, "Like",
           {call(oldSetting, "GameControl.ButtonLike")});
    button(e, "OldNoLike", &oldRate, {{0.7f, 0.3f}, {}, {240, 100}}, "Not now",
           {call(oldSetting, "GameControl.Button_NoLike")});
    button(e, "OldRate", &oldSetting, {{0.9f, 0.1f}, {}, {140, 80}}, "Rate",
           {call(oldRate, "PanelToggle.Show")});
    oldRate.addComponent<PanelToggle>();
    button(e, "Back", &oldSetting, {{0.9f, 0.9f}, {}, {140, 80}}, "Back",
           {call(newSetting, "PanelToggle.Show"), call(oldSetting, "PanelToggle.Hide")});
    old.ObjectiveDialoge = &oldObjective;
    old.controldialoge = &oldControls;
    old.generalcontrols = &controls;
    old.pauseDialoge = &oldPause;
    old.PauseDialoge = &oldPause;
    old.Rateus = &oldRate;
    g.newSetting = &newSetting;
    g.oldSetting = &oldSetting;

    gw::GameObject& complete = dialog(e, "GameCompleteDialoge", &canvas, "Level Complete");
    gw::GameObject& next = button(e, "NextLevel", &complete, {{0.75f, 0.2f}, {}, {260, 110}},
                                  "Next", {call(canvas, "Generic_UI_Controllers.NextLevel")})
                               .gameObject();
    button(e, "Replay", &complete, {{0.45f, 0.2f}, {}, {220, 110}}, "Replay",
           {call(canvas, "Generic_UI_Controllers.GameCompleteRestart")});
    button(e, "Menu", &complete, {{0.18f, 0.2f}, {}, {200, 110}}, "Menu",
           {call(canvas, "Generic_UI_Controllers.MainMenu")});
    // Failing and running out of time offer the same two ways on.
    auto retryDialog = [&](const std::string& name, const std::string& title) -> gw::GameObject& {
        gw::GameObject& d = dialog(e, name, &canvas, title);
        button(e, "Retry", &d, {{0.65f, 0.2f}, {}, {240, 110}}, "Retry",
               {call(canvas, "Generic_UI_Controllers.GameRestart")});
        button(e, "Menu", &d, {{0.3f, 0.2f}, {}, {220, 110}}, "Menu",
               {call(canvas, "Generic_UI_Controllers.MainMenu")});
        return d;
    };
    gw::GameObject& fail = retryDialog("GameFailDialoge", "Level Failed");
    gw::GameObject& timeUp = retryDialog("TimeUpDialoge", "Time Up");
    gw::GameObject& rate = dialog(e, "RateUsDialoge", &canvas, "Enjoying the game?");
    button(e, "RateOk", &rate, {{0.25f, 0.2f}, {}, {220, 110}}, "Rate",
           {call(canvas, "Generic_UI_Controllers.RateUsOk")});
    button(e, "RateLater", &rate, {{0.55f, 0.2f}, {}, {220, 110}}, "Later",
           {call(canvas, "Generic_UI_Controllers.RateUsLater")});
    button(e, "RateStore", &rate, {{0.82f, 0.2f}, {}, {200, 110}}, "Store",
           {call(canvas, "Generic_UI_Controllers.RateUs")});

    // The fade of the parking cut scene covers everything.
    gw::GameObject& fade = fullPanel(e, "FadeInOut", &canvas, false);
    fade.addComponent<gw::Image>().color = {0, 0, 0, 0.8f};
    g.fade = &fade;

    hud.nextButton = &next;
    hud.taskSliderVal = &taskSlider;
    hud.EngineOnButton = &engineOn;
    hud.SteerButtons = drive.steerButtons;
    hud.SteeringWheel = &wheel;
    hud.BrakeButton = drive.brake;
    hud.HandBrakeButton = &handBrake;
    hud.gearBox = &gearBox;
    hud.VehicleControls = &driving;
    hud.VehicleToolControls = &tools;
    hud.parkingBar = &parkingBar;
    hud.HowToPlayDialoge = &howTo;
    hud.ObjectiveDialoge = &objective;
    hud.objectiveDialogeText = &objectiveText;
    hud.PauseDialoge = &pause;
    hud.GameCompleteDialoge = &complete;
    hud.GameFailDialoge = &fail;
    hud.TimeUpDialoge = &timeUp;
    hud.RateUsDialoge = &rate;
    hud.adbreak = &adbreak;
    hud.helpScreen = &help;
}

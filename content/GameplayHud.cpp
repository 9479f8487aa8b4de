// The gameplay scene's interface: driving and tool controls, the dashboard, the minimap, the
// objective, help, pause, result and rate-us dialogs, and the older pause panel. Every button is
// bound by name to the operation it triggers.
#include <algorithm>
#include <string>

#include "content/AnalogDrive.h"
#include "content/GameplayParts.h"
#include "content/InputHelp.h"
#include "content/PanelToggle.h"
#include "content/SceneKit.h"
#include "content/SoilGauge.h"
#include "platform/physics/wheeled_vehicle.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/virtual_joystick.h"
#include "services/settings.h"
#include "sitework/FinishPointHandling.h"
#include "ui/ContextHints.h"
#include "ui/GameControl.h"
#include "ui/InLevelButtons.h"
#include "ui/LevelResults.h"
#include "ui/SteerLayout.h"
#include "ui/UIManager.h"
#include "vehicle/AxleToggle.h"
#include "vehicle/Controls.h"
#include "vehicle/Cursors.h"
#include "vehicle/FPSDisplay.h"
#include "vehicle/GUIController.h"
#include "vehicle/GameController.h"
#include "vehicle/MapController.h"
#include "vehicle/SteeringWheelScript.h"

using scenekit::backAndConfirm;
using scenekit::button;
using scenekit::call;
using scenekit::forThumbs;
using scenekit::fullPanel;
using scenekit::icon;
using scenekit::iconButton;
using scenekit::image;
using scenekit::inputAction;
using scenekit::kThumb;
using scenekit::pinned;
using scenekit::Place;
using scenekit::safePanel;
using scenekit::setLabel;
using scenekit::text;
using scenekit::widget;

namespace {

gw::Arg self(gw::GameObject& o) {
    return gw::Ref<gw::GameObject>(&o);
}

// The keys of the settings' key map for an action, as "W/Up".
std::string keysOf(const gw::Settings& s, const std::string& action) {
    std::string out;
    if (auto it = s.controls.keys.find(action); it != s.controls.keys.end())
        for (const auto& k : it->second) out += (out.empty() ? "" : "/") + k;
    return out.empty() ? "-" : out;
}

// What the keyboard does in a level, from the player's own key map.
std::string keyHelp(const gw::Settings& s) {
    auto k = [&s](const char* action) { return keysOf(s, action); };
    return "Keys: " + k("race") + " race, " + k("brake") + " brake, " + k("left") + " and " +
           k("right") + " turn, " + k("handbrake") + " hand brake, " + k("tools") +
           " tools.\nLeft stick " + k("stick1-up") + "/" + k("stick1-down") + "/" +
           k("stick1-left") + "/" + k("stick1-right") + ", right stick " + k("stick2-up") + ", " +
           k("stick2-down") + ", " + k("stick2-left") + ", " + k("stick2-right") + ".\n" +
           k("camera") + " camera, " + k("map") + " map, " + k("pause") + " pause, " + k("back") +
           " back, " + k("confirm") + " OK.";
}

// What a game pad does in a level.
std::string padHelp(const gw::Settings& s) {
    const bool sae = s.controls.operatorPattern == "SAE";
    return std::string("Pad: left stick ") +
           (sae ? "swing and big arm, right stick arm and bucket"
                : "swing and arm, right stick big arm and bucket") +
           ".\nRight trigger race, left trigger brake, X hand brake, Y tools.\n"
           "LB camera, RB map, Start pause, A OK, B back.";
}

// A control's side on a touch screen: at least a thumb.
float thumbSized(const gw::Engine& e, float side) {
    return forThumbs(e) ? std::max(side, kThumb) : side;
}

// The result dialogs are followed by the medium rectangle at the centre left of the screen, so
// they stand to the right of it.
constexpr float kBesideMrec = 300;

// A dialog: a hidden panel in the middle of the screen with a title line along its top.
gw::GameObject& dialog(gw::Engine& e, const std::string& name, gw::GameObject* parent,
                       const std::string& title, gw::Vec2 size = {1000, 640}, float shift = 0) {
    gw::GameObject& d = widget(e, name, parent, {{0.5f, 0.5f}, {shift, 0}, size}, false);
    d.addComponent<gw::Image>().sprite = "dialog";
    text(e, "Title", &d, pinned({0.5f, 1}, {0, -30}, {size.x - 80, 100}), title, 56);
    return d;
}

// A plain inner panel of a dialog (the older pause panel's pages).
gw::GameObject& page(gw::Engine& e, const std::string& name, gw::GameObject* parent,
                     gw::Vec2 size) {
    gw::GameObject& p = widget(e, name, parent, {{0.5f, 0.5f}, {0, -30}, size}, false);
    p.addComponent<gw::Image>().sprite = "panel";
    return p;
}

gw::GameObject& steeringWheel(gw::Engine& e, const std::string& name, gw::GameObject* parent,
                              bool active) {
    gw::GameObject& wheel = widget(e, name, parent, pinned({0, 0}, {10, 20}, {340, 340}), active);
    gw::Image& art = image(e, "WheelImage", &wheel, {{0.5f, 0.5f}, {}, {340, 340}}, "wheel");
    auto& script = wheel.addComponent<SteeringWheelScript>();
    script.UI_Element = &art;
    inputAction(art.gameObject(), "wheel");
    art.gameObject().getComponent<gw::InputAction>()->turn =
        SteeringWheelScript::maximumSteeringAngle;
    return wheel;
}

// The pedal, brake and turn buttons. Each press goes to every target's driving operations: the
// wheeled controller's buttons and, for the player's panel, the excavator's tracked drive.
struct DriveTargets {
    std::vector<gw::GameObject*> trucks;  // objects carrying a GameController
    gw::GameObject* excavator = nullptr;
};

std::vector<gw::BoundCall> calls(const DriveTargets& t, const std::string& truckOp,
                                 const std::string& excavatorOp = {}, bool pressed = false) {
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

// The keyboard's and pad's names for the panel's buttons; `analog` is the AnalogDrive that gets
// a pad's amounts.
void driveAction(gw::Button& b, const std::string& action, gw::GameObject* analog = nullptr,
                 const std::string& op = {}) {
    std::vector<gw::BoundCall> amounts;
    if (analog && !op.empty()) amounts.push_back(call(*analog, "AnalogDrive." + op));
    inputAction(b.gameObject(), action, std::move(amounts));
}

DriveButtons driveButtons(gw::Engine& e, gw::GameObject& panel, const DriveTargets& t) {
    DriveButtons out;
    auto& analog = panel.addComponent<AnalogDrive>();
    for (auto* truck : t.trucks) analog.drivers.emplace_back(truck);
    // The pedals at the bottom right: the accelerator at the edge, the brake beside it (where the
    // steering scheme puts it), reverse above the accelerator.
    // On a touch screen the pedal is a little narrower, so the brake stands a finger from it.
    const bool thumbs = forThumbs(e);
    const float pedalWidth = thumbs ? 165 : 180;
    gw::Button& race = button(e, "RaceButton", &panel, pinned({1, 0}, {-10, 7}, {pedalWidth, 290}),
                              "", {}, calls(t, "RacePressed", "DriveForward", true),
                              calls(t, "RaceRelease", "DriveForward", false));
    race.gameObject().getComponent<gw::Image>()->sprite = "pedal";
    driveAction(race, "race", &panel, "Race");
    gw::Button& reverse = button(e, "ReverseButton", &panel,
                                 thumbs ? pinned({1, 0}, {-10, 322}, {pedalWidth, kThumb})
                                        : pinned({1, 0}, {-10, 320}, {180, 120}),
                                 "R", {}, calls(t, "ReversePressed", "DriveReverse", true),
                                 calls(t, "ReverseRelease", "DriveReverse", false));
    setLabel(reverse, 56);
    driveAction(reverse, "brake", &panel, "Reverse");
    gw::Button& brake = button(e, "BrakeButton", &panel, pinned({1, 0}, {-203, 7}, {180, 200}), "",
                               {}, calls(t, "BreakPressed"), calls(t, "BreakReleased"));
    brake.gameObject().getComponent<gw::Image>()->sprite = "brake_pedal";
    driveAction(brake, "handbrake");
    out.brake = &brake.gameObject();
    gw::GameObject& steer = widget(e, "SteerButtons", &panel, pinned({0, 0}, {0, 20}, {460, 200}));
    std::vector<gw::BoundCall> release = calls(t, "Turnreleased", "LeftTurn", false);
    if (t.excavator) release.push_back(call(*t.excavator, "ExcavatorScript.RightTurn", false));
    driveAction(iconButton(e, "LeftButton", &steer, {{0.22f, 0.5f}, {}, {200, 200}}, "arrow_left",
                           {}, calls(t, "LeftTurn", "LeftTurn", true), release),
                "left", &panel, "SteerLeft");
    driveAction(iconButton(e, "RightButton", &steer, {{0.78f, 0.5f}, {}, {200, 200}}, "arrow_right",
                           {}, calls(t, "RightTurn", "RightTurn", true), release),
                "right", &panel, "SteerRight");
    out.steerButtons = &steer;
    return out;
}

// A driving panel: the pedals and the steering laid out for the steering scheme, the hand brake,
// and the level's reset in the top right row beside the camera and the pause.
struct DrivingPanel {
    gw::GameObject* brake = nullptr;
    gw::GameObject* steerButtons = nullptr;
    gw::GameObject* wheel = nullptr;
    gw::GameObject* handBrake = nullptr;
    SteerLayout* layout = nullptr;
};

DrivingPanel drivingPanel(gw::Engine& e, gw::GameObject& panel, const std::string& wheelName,
                          const DriveTargets& t, gw::GameObject& canvas) {
    DrivingPanel out;
    const DriveButtons drive = driveButtons(e, panel, t);
    out.brake = drive.brake;
    out.steerButtons = drive.steerButtons;
    out.wheel = &steeringWheel(e, wheelName, &panel, false);
    gw::Button& handBrake = button(
        e, "HandBrakeButton", &panel,
        pinned({1, 0}, {-203, forThumbs(e) ? 232.f : 230.f}, {180, thumbSized(e, 120)}), "P", {},
        calls({t.trucks, nullptr}, "BreakPressed"), calls({t.trucks, nullptr}, "BreakReleased"));
    setLabel(handBrake, 56);
    inputAction(handBrake.gameObject(), "handbrake");
    out.handBrake = &handBrake.gameObject();
    // Left of the camera and the pause (see buildHud).
    const bool thumbs = forThumbs(e);
    gw::Button& reset = button(
        e, "ResetButton", &panel,
        thumbs ? pinned({1, 1}, {-350, 0}, {180, kThumb}) : pinned({1, 1}, {-300, 0}, {180, 130}),
        "RESET", {call(canvas, "GameController.Restart")});
    setLabel(reset, 36);
    inputAction(reset.gameObject(), "reset");
    auto& layout = panel.addComponent<SteerLayout>();
    layout.SteeringWheel = out.wheel;
    layout.SteerButtons = out.steerButtons;
    layout.BrakeButton = out.brake;
    out.layout = &layout;
    return out;
}

// One joystick of the tool controls, feeding two named axes; `action` names it for the keys.
// The pad stands 20 units in from the bottom corner at `anchor`; its pivot is its middle, where
// the stick measures a finger from, so a finger resting on the middle holds the stick at rest.
gw::GameObject& joystick(gw::Engine& e, const std::string& name, gw::GameObject* parent,
                         gw::Vec2 anchor, const std::string& horizontal,
                         const std::string& vertical, const std::string& action) {
    constexpr float kSide = 300, kInset = 20;
    const float x = kInset + kSide / 2;
    gw::GameObject& pad = widget(
        e, name, parent, {anchor, {anchor.x > 0.5f ? -x : x, kInset + kSide / 2}, {kSide, kSide}});
    pad.addComponent<gw::Image>().sprite = "joystick";
    auto& stick = pad.addComponent<gw::VirtualJoystick>();
    stick.horizontalAxis = horizontal;
    stick.verticalAxis = vertical;
    stick.radius = 150;
    auto& trigger = pad.addComponent<gw::EventTrigger>();
    trigger.pointerDown = {call(pad, "VirtualJoystick.OnPointerDown")};
    trigger.drag = {call(pad, "VirtualJoystick.OnDrag")};
    trigger.pointerUp = {call(pad, "VirtualJoystick.OnPointerUp")};
    inputAction(pad, action);
    return pad;
}

// The result of a completed level under the dialog's title: the stars earned, the time against
// par, the checkpoints passed and the best time. The rows below them are left free.
void buildLevelResults(gw::Engine& e, const GameplayObjects& g, gw::GameObject& canvas,
                       gw::GameObject& complete) {
    auto& results = canvas.addComponent<LevelResults>();
    const int level = e.store().getInt("levelno");
    const SiteData& data = gameSiteData();
    if (level >= 1 && static_cast<std::size_t>(level) <= data.levels.size())
        if (const auto& par = data.levels[static_cast<std::size_t>(level - 1)].par)
            results.parTime = *par;
    if (level >= 1 && static_cast<std::size_t>(level) <= g.routes.size())
        results.route = g.routes[static_cast<std::size_t>(level - 1)].allcheckPointParent;
    auto& ghost = canvas.addComponent<GhostRun>();
    const gw::Settings* settings = e.service<gw::Settings>();
    ghost.show = GhostRun::Shown(e.store(), settings && settings->controls.ghost);
    ghost.parent = g.levelRoot;
    results.ghost = &ghost;
    gw::GameObject& row = widget(e, "ResultStars", &complete, {{0.5f, 0.7f}, {}, {330, 100}});
    for (int i = 0; i < 3; ++i) {
        gw::Image& star =
            image(e, "Star" + std::to_string(i + 1), &row,
                  {{0.17f + 0.33f * static_cast<float>(i), 0.5f}, {}, {96, 96}}, "star");
        star.color = LevelResults::kUnlit;
        results.stars.emplace_back(&star);
    }
    results.timeText = &text(e, "ResultTime", &complete, {{0.55f, 0.56f}, {}, {640, 56}}, "", 40);
    results.checkpointsText =
        &text(e, "ResultCheckpoints", &complete, {{0.55f, 0.47f}, {}, {640, 56}}, "", 40);
    results.bestText = &text(e, "ResultBest", &complete, {{0.55f, 0.38f}, {}, {640, 56}}, "", 40);
}

// The first object of that name at or below `root` (depth first); null when none is.
gw::GameObject* findBelow(gw::GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    if (root->name() == name) return root;
    for (gw::GameObject* c : root->children())
        if (gw::GameObject* found = findBelow(c, name)) return found;
    return nullptr;
}

// The hints in context along the top of the screen, the excavator's stick diagram at the left
// and the arrow over the stick that moves the boom.
void buildHints(gw::Engine& e, const GameplayObjects& g, gw::GameObject& canvas,
                gw::GameObject& leftStick, const std::vector<gw::GameObject*>& dialogs,
                gw::GameObject& driving, gw::GameObject& extra, gw::GameObject& arm,
                gw::GameObject& bed) {
    auto& hints = canvas.addComponent<ContextHints>();
    const int level = e.store().getInt("levelno");
    const SiteData& data = gameSiteData();
    if (level >= 1 && static_cast<std::size_t>(level) <= data.levels.size()) {
        const LevelSite& l = data.levels[static_cast<std::size_t>(level - 1)];
        hints.digs = l.digSpot.has_value() && !l.stoneZone.has_value();
        hints.lifts = l.stoneZone.has_value();
        hints.drives = l.parking.has_value() && !l.digSpot.has_value() && !hints.lifts;
        // Only the loaded dumper's levels show its bed's control, parked at the drop site.
        hints.tips = hints.drives;
    }
    if (level >= 1 && g.levelRoot && static_cast<std::size_t>(level) <= g.levelRoot->childCount())
        for (gw::GameObject* c :
             g.levelRoot->child(static_cast<std::size_t>(level - 1))->children())
            if (c->compareTag("stone")) hints.stones.emplace_back(c);
    const float high = thumbSized(e, 110) + 20;
    gw::GameObject& panel =
        widget(e, "HintPanel", &canvas, pinned({0.5f, 1}, {0, -260}, {1100, high}), false);
    panel.addComponent<gw::Image>().sprite = "panel";
    // Two places: under the top row's middle, or, when what the hint is about lies under it
    // there, along the screen's top between the soil gauge and the top right row.
    hints.panelPlaces = {
        {{0.5f, 1}, {0.5f, 1}, {0, -260}, {1100, high}},
        {{0.025f, 1}, {0.975f, 1}, {-95, -15}, {-910, std::max(high + 10, 160.f)}}};
    // The text fills the panel left of the show me button, wherever the panel stands.
    gw::GameObject& hintText = widget(e, "HintText", &panel, {{0.5f, 0.5f}, {-90, 0}, {-220, -10}});
    hintText.getComponent<gw::RectTransform>()->anchorMin = {0, 0};
    hintText.getComponent<gw::RectTransform>()->anchorMax = {1, 1};
    gw::Text& hintLabel = hintText.addComponent<gw::Text>();
    hintLabel.fontSize = 36;
    hints.hintText = &hintLabel;
    // Beside the hint: the operator plays the step for the player.
    gw::Button& showMe =
        button(e, "ShowMe", &panel, pinned({1, 0.5f}, {-10, 0}, {170, thumbSized(e, 100)}),
               "Show me", {call(canvas, "ContextHints.ShowMe")});
    setLabel(showMe, 30);
    inputAction(showMe.gameObject(), "showme");
    hints.panel = &panel;
    gw::GameObject& diagram =
        widget(e, "HintDiagram", &canvas, pinned({1, 0.45f}, {-20, 0}, {520, 250}), false);
    diagram.addComponent<gw::Image>().sprite = "panel";
    hints.diagramTitle =
        &text(e, "DiagramTitle", &diagram, {{0.5f, 0.86f}, {}, {480, 50}}, "Sticks", 32);
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? 0.25f : 0.75f;
        image(e, side == 0 ? "DiagramLeftStick" : "DiagramRightStick", &diagram,
              {{x, 0.52f}, {}, {90, 90}}, "joystick");
        gw::Text& label = text(e, side == 0 ? "DiagramLeft" : "DiagramRight", &diagram,
                               {{x, 0.17f}, {}, {250, 80}}, "", 26);
        (side == 0 ? hints.diagramLeft : hints.diagramRight) = &label;
    }
    hints.diagram = &diagram;
    // An amber tile with the arrow beside the stick, so it reads over any ground.
    gw::Image& arrow =
        image(e, "HintArrow", &leftStick, {{1, 0.5f}, {80, 0}, {120, 120}}, "button", false);
    arrow.raycastTarget = false;
    icon(e, arrow.gameObject(), "arrow_up", {0.1f, 0.1f, 0.9f, 0.9f}).raycastTarget = false;
    hints.stickArrow = &arrow.gameObject();
    hints.drivingControls = &driving;
    hints.extraControls = &extra;
    hints.armControls = &arm;
    hints.bedControl = &bed;
    hints.bucketLoad = e.findIncludingInactive("BucketSand");
    // What the hints are about, for the panel to leave clear.
    if (level >= 1 && static_cast<std::size_t>(level) <= g.routes.size())
        hints.route = g.routes[static_cast<std::size_t>(level - 1)].allcheckPointParent;
    hints.bucket = findBelow(g.excavator, "Bucket");
    for (gw::GameObject* shown : {e.findIncludingInactive("parkingBar"), g.dumperControl12})
        if (shown) hints.keepClear.emplace_back(shown);
    if (hints.lifts) {
        hints.guideArrow = g.arrowEnd12;
        if (g.extraVehicles.size() > 2) hints.dumper = g.extraVehicles[2];
    } else if (hints.digs) {
        hints.dumper = g.dumper;
    }
    for (gw::GameObject* d : dialogs) hints.dialogs.emplace_back(d);
}

}  // namespace

void buildHud(gw::Engine& e, GameplayObjects& g) {
    // On a touch screen every control is a thumb in size and stands a finger from the next.
    const bool thumbs = forThumbs(e);
    auto tall = [&](float height) { return thumbSized(e, height); };
    gw::GameObject& canvas = fullPanel(e, "HUDCanvas", nullptr);
    g.canvas = &canvas;
    auto& hud = canvas.addComponent<UIManager>();
    // After the level manager: its setup has shown the level's objects when this one starts.
    canvas.addComponent<InLevelButtons>();
    canvas.addComponent<Controls>();
    canvas.addComponent<FPSDisplay>();
    // Each press drops a marker where the canvas stands, its bottom-left corner: the marker is
    // an empty place holder with nothing to draw, so no marks gather in the corner, and it
    // catches no finger.
    auto& cursors = canvas.addComponent<Cursors>();
    gw::GameObject& pressMarker = widget(e, "PressMarker", &canvas, {{0, 0}, {}, {40, 40}}, false);
    cursors.PointofI = &pressMarker;

    // --- in-level controls: hidden until the level starts
    // Inside the safe margin: nothing a finger presses near the screen's edge.
    gw::GameObject& controls = safePanel(e, "N_V_control", &canvas, false);
    g.controlsRoot = &controls;
    gw::GameObject& player = fullPanel(e, "Tuch_Off", &controls, false);
    g.playerControls = &player;

    gw::GameObject& driving = fullPanel(e, "VehicleControls", &player);
    // On the always-shown canvas, so it hears which vehicle the level setup picks.
    canvas.addComponent<GameController>();
    DrivingPanel drive =
        drivingPanel(e, driving, "SteeringWheel", {{&canvas}, g.excavator}, canvas);
    gw::Button& engineOnButton =
        button(e, "EngineOnButton", &driving,
               pinned({0.5f, 0}, {0, thumbs ? 465.f : 420.f}, {320, tall(120)}), "ENGINE", {}, {},
               {}, false);
    gw::GameObject& engineOn = engineOnButton.gameObject();
    gw::GameObject& gearBox =
        widget(e, "gearBox", &driving, pinned({1, 0}, {-403, 7}, {150, 280}), false);
    gearBox.addComponent<gw::Image>().sprite = "gearbox";
    gw::Button& toTools =
        button(e, "SwitchToTools", &driving, pinned({0, 0}, {0, 400}, {220, tall(110)}), "TOOLS",
               {call(canvas, "Generic_UI_Controllers.SwitchControls")});
    setLabel(toTools, 36, gw::TextAnchor::MiddleRight);
    icon(e, toTools.gameObject(), "tools", {0.06f, 0.12f, 0.4f, 0.88f});
    inputAction(toTools.gameObject(), "tools");

    gw::GameObject& tools = fullPanel(e, "VehicleToolControls", &player, false);
    gw::GameObject& bedControl = fullPanel(e, "DumperBedControl", &tools, false);
    joystick(e, "BedStick", &bedControl, {1, 0}, "Horizontal1", "Vertical1", "stick1");
    gw::GameObject& armControl = fullPanel(e, "ExcavatorArmControl", &tools, false);
    gw::GameObject& leftStick =
        joystick(e, "LeftStick", &armControl, {0, 0}, "Horizontal1", "Vertical1", "stick1");
    joystick(e, "RightStick", &armControl, {1, 0}, "Horizontal", "Vertical", "stick2");
    if (g.excavator)
        // Above the switch to driving; on a touch screen beside it.
        setLabel(button(e, "DriveModeButton", &armControl,
                        thumbs ? pinned({0, 0}, {245, 400}, {220, kThumb})
                               : pinned({0, 0}, {0, 530}, {220, 110}),
                        "TRACKS", {call(*g.excavator, "ExcavatorScript.DriveTogle")}),
                 36);
    gw::Button& toDriving =
        button(e, "SwitchToDriving", &tools, pinned({0, 0}, {0, 400}, {220, tall(110)}), "DRIVE",
               {call(canvas, "Generic_UI_Controllers.SwitchControls")});
    setLabel(toDriving, 36, gw::TextAnchor::MiddleRight);
    icon(e, toDriving.gameObject(), "wheel_icon", {0.06f, 0.12f, 0.4f, 0.88f});
    inputAction(toDriving.gameObject(), "tools");

    // The extra vehicles' panel: the same buttons drive whichever of the two is shown. Those
    // vehicles carry no tools, so the panel has no switch to them.
    gw::GameObject& extra = fullPanel(e, "NewdControl", &controls, false);
    DriveTargets extraTargets;
    for (std::size_t i = 0; i < 2 && i < g.extraVehicles.size(); ++i)
        extraTargets.trucks.push_back(g.extraVehicles[i]);
    DrivingPanel extraDrive = drivingPanel(e, extra, "Steering", extraTargets, canvas);
    g.extraControls = &extra;
    g.extraSteering = extraDrive.wheel;

    gw::GameObject& dumperHint =
        widget(e, "Dumpar_Control", &controls, pinned({0.5f, 1}, {0, -170}, {900, 90}), false);
    auto& hint = dumperHint.addComponent<gw::Text>();
    hint.text = "Lower the stone into the dumper";
    hint.fontSize = 44;
    g.dumperControl12 = &dumperHint;

    // The top right row: pause in the corner, then the camera and the reset.
    const float corner = tall(130);
    inputAction(iconButton(e, "CameraButton", &controls,
                           pinned({1, 1}, {thumbs ? -175.f : -150.f, 0}, {corner, corner}),
                           "camera", {call(*g.camera, "CameraControler.ChangeCamera")})
                    .gameObject(),
                "camera");
    gw::GameObject& pauseButton =
        iconButton(e, "PauseButton", &controls, pinned({1, 1}, {0, 0}, {corner, corner}), "pause",
                   {call(canvas, "Generic_UI_Controllers.GamePause", true)})
            .gameObject();
    inputAction(pauseButton, "pause");
    // In a running level the back key pauses, as a phone's back button does.
    // The level's own controls: the keys drive here, only its dialogs take a focus.
    backAndConfirm(canvas, &pauseButton, nullptr, false);
    // Dashboard: speed, gear and the rev counter of the vehicle the orbit camera looks at, at the
    // bottom centre above the banner's place.
    gw::GameObject& dash =
        widget(e, "Dashboard", &controls, pinned({0.5f, 0}, {0, 110}, {400, 170}));
    dash.addComponent<gw::Image>().sprite = "dashboard";
    auto& meter = dash.addComponent<GUIController>();
    meter.rpmNeedle =
        &image(e, "RpmNeedle", &dash, {{0.2f, 0.45f}, {}, {14, 110}}, "needle").gameObject();
    meter.speedUI = &text(e, "Speed", &dash, {{0.58f, 0.62f}, {}, {180, 80}}, "0", 60);
    meter.unitUI = &text(e, "Unit", &dash, {{0.58f, 0.22f}, {}, {180, 50}}, "km/h", 30);
    meter.gearUI = &text(e, "Gear", &dash, {{0.88f, 0.5f}, {}, {80, 90}}, "N", 56);
    // The axle toggles stand in the row above the dashboard, between ABS and AWD: copies of this
    // hidden one, one per axle of the vehicle shown. Each shows an axle and its number, lit while
    // the engine drives that axle; its label keeps the axle's state in words, undrawn.
    // On a touch screen each toggle has a slot a thumb and a finger wide (two axles), and ABS and
    // AWD stand out beyond the dashboard's corners.
    const gw::Vec2 axleSize = thumbs ? gw::Vec2{kThumb, kThumb} : gw::Vec2{110, 95};
    gw::GameObject& axleRow = widget(
        e, "AxleRow", &dash, {{0.5f, 1}, {0, 10}, {thumbs ? 350.f : 270.f, axleSize.y}, {0.5f, 0}});
    gw::Button& axle =
        button(e, "AxleButton", &axleRow, {{0.5f, 0.5f}, {}, axleSize}, "AXLE", {}, {}, {}, false);
    axle.gameObject().getComponent<gw::Text>()->setEnabled(false);
    icon(e, axle.gameObject(), "axle", {0.04f, 0.1f, 0.66f, 0.9f});
    text(e, AxleToggle::kNumber, &axle.gameObject(), {{0.8f, 0.5f}, {}, {thumbs ? 50.f : 40.f, 80}},
         "1", 44);
    axle.gameObject().addComponent<AxleToggle>().Show(0, true);
    meter.transaxleButtonPrefab = &axle.gameObject();
    meter.canvas = &axleRow;
    // ABS and AWD at the two ends of that row.
    const gw::Vec2 endSize = thumbs ? gw::Vec2{kThumb, kThumb} : gw::Vec2{130, 95};
    const float endOut = thumbs ? 75 : 10;
    setLabel(button(e, "AbsButton", &dash, {{0, 1}, {-endOut, 10}, endSize, {0.5f, 0}}, "ABS",
                    {call(dash, "GUIController.ToggleAbs", true)}),
             36);
    setLabel(button(e, "AwdButton", &dash, {{1, 1}, {endOut, 10}, endSize, {0.5f, 0}}, "AWD",
                    {call(dash, "GUIController.ToggleAwd", true)}),
             36);

    // Minimap below the top right row, and the full-screen map it opens.
    gw::GameObject& miniCanvas = widget(
        e, "MiniMapCanvas", &canvas, pinned({1, 1}, {-60, thumbs ? -210.f : -200.f}, {240, 240}));
    auto& map = canvas.addComponent<MapController>();
    gw::Button& miniButton = button(e, "MiniMapButton", &miniCanvas, {{0.5f, 0.5f}, {}, {240, 240}},
                                    "", {call(canvas, "MapController.zoom")});
    miniButton.gameObject().getComponent<gw::Image>()->sprite = "minimap";
    inputAction(miniButton.gameObject(), "map");
    gw::GameObject& cross =
        iconButton(e, "MapCross", &canvas,
                   pinned({1, 1}, {-60, thumbs ? -30.f : -40.f}, {corner, corner}), "close",
                   {call(canvas, "MapController.Cross")}, {}, {}, false)
            .gameObject();
    inputAction(cross, "map");
    backAndConfirm(cross, &cross, nullptr, false);
    map.mainCanvas = &controls;
    map.minimapCanvas = &miniCanvas;
    map.mapCamera = g.mapCamera;
    map.MainCamera = g.camera;
    map.crossBtn = &cross;

    // --- task slider and parking bar
    gw::GameObject& slider =
        widget(e, "TaskSlider", &canvas, pinned({0.5f, 1}, {0, -40}, {560, 44}), false);
    auto& taskSlider = slider.addComponent<gw::Slider>();
    gw::GameObject& parkingBar =
        widget(e, "parkingBar", &canvas, pinned({0.5f, 1}, {0, -110}, {560, 44}), false);
    image(e, "Fill", &parkingBar, {{0.5f, 0.5f}, {}, {560, 44}}, "bar").setFillAmount(0);
    text(e, "ParkingLabel", &parkingBar, pinned({0.5f, 0}, {0, -50}, {560, 50}), "Parking", 32);

    // --- dialogs
    gw::GameObject& objective = dialog(e, "ObjectiveDialoge", &canvas, "Objective");
    gw::Text& objectiveText =
        text(e, "ObjectiveText", &objective, {{0.5f, 0.52f}, {}, {900, 260}}, "", 48);
    gw::GameObject& objectiveOk =
        button(
            e, "ObjectiveOk", &objective, pinned({0.5f, 0}, {0, 40}, {300, tall(120)}), "OK",
            {call(canvas, "Generic_UI_Controllers.ObjectiveOk"), call(canvas, "UIManager.ValueGet"),
             call(canvas, "UIManager.TimerStart"), call(*g.levelRoot, "LevelManager.Arrow13Off")})
            .gameObject();
    backAndConfirm(objective, &objectiveOk, &objectiveOk);

    gw::GameObject& howTo =
        dialog(e, "HowToPlayDialoge", &canvas, "Choose your steering", {1100, 640});
    const char* schemes[] = {"Wheel", "Buttons", "Tilt"};
    const char* schemeArt[] = {"wheel_icon", "arrows", "tilt"};
    for (int i = 0; i < 3; ++i) {
        gw::Button& b =
            button(e, std::string(schemes[i]) + "Steer", &howTo,
                   {{0.2f + 0.3f * static_cast<float>(i), 0.42f}, {}, {290, 280}}, schemes[i],
                   {call(canvas, "Generic_UI_Controllers.SwitchSteer", i + 1)});
        setLabel(b, 44, gw::TextAnchor::LowerCenter);
        icon(e, b.gameObject(), schemeArt[i], {0.2f, 0.3f, 0.8f, 0.92f});
        // Keys and pads steer best with the buttons' scheme.
        if (i == 1) backAndConfirm(howTo, &b.gameObject(), &b.gameObject());
    }

    gw::GameObject& help = dialog(e, "helpScreen", &canvas, "Tool controls");
    text(e, "HelpText", &help, {{0.5f, 0.6f}, {}, {880, 200}},
         "Left stick: big arm and swing. Right stick: stick and bucket.", 44);
    {
        // The controls of the device in use: keys, a pad, or the fingers on a phone.
        const gw::Settings* settings = e.service<gw::Settings>();
        const gw::Settings& s = settings ? *settings : gw::Settings::defaults();
        gw::GameObject& keys =
            text(e, "KeysText", &help, {{0.5f, 0.3f}, {}, {900, 200}}, keyHelp(s), 28).gameObject();
        auto& byDevice = keys.addComponent<InputHelp>();
        byDevice.keysText = keyHelp(s);
        byDevice.padText = padHelp(s);
        byDevice.touchText =
            "Touch: hold a thumb on each stick and slide it; let go and the arm holds still.";
    }
    gw::GameObject& adbreak = dialog(e, "adbreak", &canvas, "Ad Break", {800, 420});
    adbreak.addComponent<PanelToggle>();
    gw::GameObject& adBreakClose =
        button(e, "AdBreakClose", &adbreak, pinned({0.5f, 0}, {0, 40}, {300, tall(120)}),
               "Continue", {call(adbreak, "PanelToggle.Hide")})
            .gameObject();
    backAndConfirm(adbreak, &adBreakClose, &adBreakClose);
    gw::GameObject& helpClose =
        iconButton(e, "HelpClose", &help, pinned({1, 1}, {-20, -20}, {tall(110), tall(110)}),
                   "close", {call(canvas, "Generic_UI_Controllers.helpScreenCross")})
            .gameObject();
    backAndConfirm(help, &helpClose, &helpClose);

    // The pause dialog holds the two pause panels; the dialog buttons show the newer one. The
    // pause is followed by the medium rectangle too, so it also stands to the right of it.
    // On a touch screen the dialog is taller, for its column of buttons a thumb tall.
    const float pauseHeight = thumbs ? 840 : 760;
    gw::GameObject& pause =
        dialog(e, "PauseDialoge", &canvas, "Paused", {1000, pauseHeight}, kBesideMrec);
    // The column's rows, from the top, as a share of the dialog's height.
    auto pauseRow = [&](int i) {
        return thumbs ? (640 - 175 * static_cast<float>(i)) / pauseHeight
                      : 0.68f - 0.17f * static_cast<float>(i);
    };
    const gw::Vec2 pauseChoice{440, tall(110)};
    gw::GameObject& newSetting = fullPanel(e, "NewSetting", &pause);
    newSetting.addComponent<PanelToggle>();
    gw::GameObject& resume =
        button(e, "Resume", &newSetting, {{0.5f, pauseRow(0)}, {}, pauseChoice}, "Resume",
               {call(canvas, "Generic_UI_Controllers.GamePause", false)})
            .gameObject();
    backAndConfirm(pause, &resume, &resume);
    button(e, "Restart", &newSetting, {{0.5f, pauseRow(1)}, {}, pauseChoice}, "Restart",
           {call(canvas, "Generic_UI_Controllers.GameRestart")});
    button(e, "MainMenu", &newSetting, {{0.5f, pauseRow(2)}, {}, pauseChoice}, "Main Menu",
           {call(canvas, "Generic_UI_Controllers.MainMenu")});
    // The steering schemes again: each sets the vehicle package's own switches (the argument
    // names the package's scheme) and the scheme the vehicle steers by and the HUD shows, named
    // as on the how-to-play dialog.
    struct PackageScheme {
        const char* name;
        const char* package;
        int scheme;  // as SwitchSteer takes it
        const char* label;
    };
    const PackageScheme package[] = {{"PackageWheel", "steering", 1, "Wheel"},
                                     {"PackageTilt", "tilt", 3, "Tilt"},
                                     {"PackageButtons", "LftRigjtBtns", 2, "Buttons"}};
    for (int i = 0; i < 3; ++i) {
        const PackageScheme& p = package[i];
        setLabel(button(e, p.name, &newSetting,
                        pinned({0.2f + 0.3f * static_cast<float>(i), 0}, {0, 40}, {260, tall(100)}),
                        p.label,
                        {call(canvas, "Controls.Button", std::string(p.package)),
                         call(canvas, "Generic_UI_Controllers.SwitchSteer", p.scheme)}),
                 40);
    }

    // The older pause panel: reached from the newer one, it runs its own small flow.
    gw::GameObject& oldSetting = fullPanel(e, "OldSetting", &pause, false);
    oldSetting.addComponent<PanelToggle>();
    auto& old = oldSetting.addComponent<GameControl>();
    setLabel(button(e, "ClassicPanel", &newSetting, pinned({1, 1}, {-20, -20}, {200, tall(100)}),
                    "Classic",
                    {call(oldSetting, "PanelToggle.Show"), call(newSetting, "PanelToggle.Hide")}),
             36);
    // Its pages cover the panel's middle, below the dialog's title; its own buttons stand in
    // the dialog's corners.
    gw::GameObject& oldObjective = page(e, "OldObjective", &oldSetting, {760, 480});
    text(e, "OldObjectiveText", &oldObjective, {{0.5f, 0.62f}, {}, {680, 200}},
         "Follow the checkpoints to the site.", 44);
    button(e, "OldObjectiveOk", &oldObjective, pinned({0.5f, 0}, {0, 30}, {260, tall(110)}), "OK",
           {call(oldSetting, "GameControl.objectiveok")});
    gw::GameObject& oldControls = page(e, "OldControls", &oldSetting, {760, 480});
    text(e, "OldControlsText", &oldControls, {{0.5f, 0.62f}, {}, {680, 200}},
         "Pedals on the right, steering on the left.", 44);
    button(e, "OldControlsOk", &oldControls, pinned({0.5f, 0}, {0, 30}, {260, tall(110)}), "OK",
           {call(oldSetting, "GameControl.ButtonControl")});
    gw::GameObject& oldPause = page(e, "OldPauseDialoge", &oldSetting, {600, 500});
    iconButton(e, "OldPauseButton", &oldSetting, pinned({0, 1}, {20, -20}, {tall(110), tall(110)}),
               "pause", {call(oldSetting, "GameControl.PauseButtonClicked", self(oldSetting))});
    const char* oldButtons[][3] = {{"OldResume", "Resume", "GameControl.ResumeButtonClicked"},
                                   {"OldRestart", "Restart", "GameControl.RestartButtonClicked"},
                                   {"OldNext", "Next", "GameControl.NextLevelButtonClicked"},
                                   {"OldMainMenu", "Menu", "GameControl.MainMenuClicked"}};
    // One column; on a touch screen two rows of two, a thumb tall.
    for (int i = 0; i < 4; ++i) {
        const float at = static_cast<float>(i);
        const Place place =
            thumbs ? Place{{i % 2 == 0 ? 0.25f : 0.75f, i < 2 ? 0.7f : 0.3f}, {}, {270, kThumb}}
                   : Place{{0.5f, 0.83f - 0.22f * at}, {}, {380, 96}};
        button(e, oldButtons[i][0], &oldPause, place, oldButtons[i][1],
               {call(oldSetting, oldButtons[i][2], self(oldSetting))});
    }
    gw::GameObject& oldRate = page(e, "OldRateus", &oldSetting, {760, 420});
    text(e, "OldRateText", &oldRate, {{0.5f, 0.7f}, {}, {680, 120}}, "Do you like the game?", 44);
    button(e, "OldLike", &oldRate, pinned({0.28f, 0}, {0, 40}, {280, tall(110)}), "Like",
           {call(oldSetting, "GameControl.ButtonLike")});
    button(e, "OldNoLike", &oldRate, pinned({0.72f, 0}, {0, 40}, {280, tall(110)}), "Not now",
           {call(oldSetting, "GameControl.Button_NoLike")});
    setLabel(button(e, "OldRate", &oldSetting, pinned({1, 0}, {-20, 20}, {180, tall(100)}), "Rate",
                    {call(oldRate, "PanelToggle.Show")}),
             40);
    oldRate.addComponent<PanelToggle>();
    setLabel(button(e, "Back", &oldSetting, pinned({1, 1}, {-20, -20}, {180, tall(100)}), "Back",
                    {call(newSetting, "PanelToggle.Show"), call(oldSetting, "PanelToggle.Hide")}),
             40);
    old.ObjectiveDialoge = &oldObjective;
    old.controldialoge = &oldControls;
    old.generalcontrols = &controls;
    old.pauseDialoge = &oldPause;
    old.PauseDialoge = &oldPause;
    old.Rateus = &oldRate;
    g.newSetting = &newSetting;
    g.oldSetting = &oldSetting;

    gw::GameObject& complete = dialog(e, "GameCompleteDialoge", &canvas, "Level Complete",
                                      {880, thumbs ? 700.f : 600.f}, kBesideMrec);
    // Three buttons along the foot; on a touch screen a thumb tall and a finger apart.
    const gw::Vec2 footButton{thumbs ? 230.f : 240.f, tall(120)};
    image(e, "Trophy", &complete, {{0.13f, 0.6f}, {}, {150, 150}}, "trophy");
    buildLevelResults(e, g, canvas, complete);
    gw::GameObject& next = button(e, "NextLevel", &complete, pinned({0.8f, 0}, {0, 40}, footButton),
                                  "Next", {call(canvas, "Generic_UI_Controllers.NextLevel")})
                               .gameObject();
    button(e, "Replay", &complete, pinned({0.5f, 0}, {0, 40}, footButton), "Replay",
           {call(canvas, "Generic_UI_Controllers.GameCompleteRestart")});
    gw::GameObject& completeMenu =
        button(e, "Menu", &complete, pinned({0.2f, 0}, {0, 40}, footButton), "Menu",
               {call(canvas, "Generic_UI_Controllers.MainMenu")})
            .gameObject();
    backAndConfirm(complete, &completeMenu, &next);
    // Failing and running out of time offer the same two ways on; a failure is followed by the
    // medium rectangle, running out of time is not.
    auto retryDialog = [&](const std::string& name, const std::string& title, float shift,
                           const std::string& art) -> gw::GameObject& {
        gw::GameObject& d = dialog(e, name, &canvas, title, {880, thumbs ? 660.f : 600.f}, shift);
        image(e, "Symbol", &d, {{0.5f, 0.55f}, {}, {200, 200}}, art);
        gw::GameObject& retry =
            button(e, "Retry", &d, pinned({0.7f, 0}, {0, 40}, {280, tall(120)}), "Retry",
                   {call(canvas, "Generic_UI_Controllers.GameRestart")})
                .gameObject();
        gw::GameObject& menu = button(e, "Menu", &d, pinned({0.3f, 0}, {0, 40}, {280, tall(120)}),
                                      "Menu", {call(canvas, "Generic_UI_Controllers.MainMenu")})
                                   .gameObject();
        backAndConfirm(d, &menu, &retry);
        return d;
    };
    gw::GameObject& fail = retryDialog("GameFailDialoge", "Level Failed", kBesideMrec, "failed");
    gw::GameObject& timeUp = retryDialog("TimeUpDialoge", "Time Up", 0, "clock");
    gw::GameObject& rate = dialog(e, "RateUsDialoge", &canvas, "Enjoying the game?");
    gw::GameObject& stars = widget(e, "Stars", &rate, {{0.5f, 0.55f}, {}, {700, 130}});
    for (int i = 0; i < 5; ++i)
        image(e, "Star" + std::to_string(i + 1), &stars,
              {{0.1f + 0.2f * static_cast<float>(i), 0.5f}, {}, {120, 120}}, "star");
    const char* rateButtons[][3] = {{"RateOk", "Rate", "Generic_UI_Controllers.RateUsOk"},
                                    {"RateLater", "Later", "Generic_UI_Controllers.RateUsLater"},
                                    {"RateStore", "Store", "Generic_UI_Controllers.RateUs"}};
    gw::GameObject* rateChoice[3] = {};
    for (int i = 0; i < 3; ++i)
        rateChoice[i] =
            &button(e, rateButtons[i][0], &rate,
                    pinned({0.2f + 0.3f * static_cast<float>(i), 0}, {0, 40}, {260, tall(120)}),
                    rateButtons[i][1], {call(canvas, rateButtons[i][2])})
                 .gameObject();
    // Both keys answer "later": rating leaves the game for the store page and ends the asking
    // for good, which only a deliberate press should do.
    backAndConfirm(rate, rateChoice[1], rateChoice[1]);

    buildHints(e, g, canvas, leftStick,
               {&objective, &howTo, &help, &adbreak, &pause, &complete, &fail, &timeUp, &rate},
               driving, extra, armControl, bedControl);
    setLabel(button(e, "HintsAgain", &newSetting, pinned({0, 1}, {20, -20}, {200, tall(100)}),
                    "Hints", {call(canvas, "ContextHints.ShowAgain")}),
             36);
    gw::Button& showMeInPause =
        button(e, "ShowMeButton", &newSetting,
               pinned({0, 1}, {20, thumbs ? -195.f : -130.f}, {200, tall(100)}), "Show me",
               {call(canvas, "Generic_UI_Controllers.GamePause", false),
                call(canvas, "ContextHints.ShowMe")});
    setLabel(showMeInPause, 32);
    inputAction(showMeInPause.gameObject(), "showme");

    // The fade of the parking cut scene covers everything.
    gw::GameObject& fade = fullPanel(e, "FadeInOut", &canvas, false);
    fade.addComponent<gw::Image>().color = {0, 0, 0, 0.8f};
    g.fade = &fade;

    hud.nextButton = &next;
    hud.taskSliderVal = &taskSlider;
    hud.EngineOnButton = &engineOn;
    hud.SteerButtons = drive.steerButtons;
    hud.SteeringWheel = drive.wheel;
    hud.BrakeButton = drive.brake;
    hud.HandBrakeButton = drive.handBrake;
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
    hud.otherDrivingPanels = {extraDrive.layout};

    // The soil gauge, last of the level's controls and of the result dialogs' contents, so
    // nothing built before it moves.
    auto& gauge = canvas.addComponent<SoilGauge>();
    gw::GameObject& soil =
        widget(e, "SoilGauge", &controls, pinned({0, 1}, {0, -90}, {340, 170}), false);
    auto& back = soil.addComponent<gw::Image>();
    back.color = {0.08f, 0.09f, 0.11f, 0.6f};
    back.raycastTarget = false;
    auto row = [&](const std::string& name, float top, gw::Ref<gw::Text>& label,
                   gw::Ref<gw::Image>& bar) {
        gw::Text& t = text(e, name + "Label", &soil, pinned({0, 1}, {16, top}, {310, 44}), "", 30);
        t.alignment = gw::TextAnchor::MiddleLeft;
        t.raycastTarget = false;
        label = &t;
        gw::Image& groove =
            image(e, name + "Groove", &soil, pinned({0, 1}, {16, top - 44}, {308, 14}), "");
        groove.color = {0.25f, 0.25f, 0.27f, 1};
        groove.raycastTarget = false;
        gw::Image& fill =
            image(e, name + "Bar", &soil, pinned({0, 1}, {16, top - 44}, {308, 14}), "bar");
        fill.setFillAmount(0);
        fill.raycastTarget = false;
        bar = &fill;
    };
    row("Bucket", -8, gauge.bucketLabel, gauge.bucketBar);
    row("Bed", -70, gauge.bedLabel, gauge.bedBar);
    gw::Text& depth = text(e, "DepthLabel", &soil, pinned({0, 1}, {16, -128}, {310, 38}), "", 28);
    depth.alignment = gw::TextAnchor::MiddleLeft;
    depth.raycastTarget = false;
    gauge.depthLabel = &depth;
    gauge.panel = &soil;
    for (gw::GameObject* result : {&complete, &fail}) {
        gw::Text& line = text(e, "SoilResult", result,
                              pinned({0.5f, 0}, {0, thumbs ? 196.f : 168.f}, {820, 46}), "", 30);
        line.raycastTarget = false;
        gauge.results.emplace_back(&line);
    }
}

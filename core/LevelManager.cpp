// Level setup at scene start, the vehicle start pose and the checkpoint route.
#include "core/LevelManager.h"

#include <climits>
#include <cstddef>
#include <string>

#include "core/EventManager.h"
#include "core/LevelTable.h"
#include "core/VehicleBody.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/store.h"

namespace {

// Builds the running level from its row in the level table. Start reads the stored level number,
// shows the matching site and raises the vehicle switch; the switched vehicle comes back through
// GetVehiclePos, which remembers its parent in `vehicles` and moves it to the site's start marker.
// A digging setup with a delayed freeze reads that parent, so the switch has to come first there.
// After the setup the task targets are summed and the first checkpoint is shown, and
// NextCheckPointOnFunc then walks the route by its counter.
constexpr int kDumper = 0;
constexpr int kExcavator = 1;

// A list entry the scene did not provide reads as missing, like a missing reference.
gw::GameObject* entry(const std::vector<gw::Ref<gw::GameObject>>& list, std::size_t i) {
    return i < list.size() ? list[i].get() : nullptr;
}

void show(gw::GameObject* o, bool visible) {
    if (o) o->setActive(visible);
}
void show(const gw::Ref<gw::GameObject>& o, bool visible) {
    show(o.get(), visible);
}

void takeWorldPose(gw::GameObject* o, const gw::GameObject* from) {
    if (!o || !from) return;
    o->transform().setPosition(from->transform().position());
    o->transform().setRotation(from->transform().rotation());
}

// The dumper's tipping belongs to the site work; it is reached by class name so the level
// flow needs none of its code.
void disableTipping(gw::GameObject* dumper) {
    if (!dumper) return;
    // Finding the component ends the descent on this branch only; the caller's loop still visits
    // the siblings, so a component on another branch is switched off too.
    if (auto* c = dumper->findComponent("DumperToolWorking")) {
        c->setEnabled(false);
        return;
    }
    for (auto* ch : dumper->children()) disableTipping(ch);
}

void raiseToolControls() {
    // This event also reaches VehicleManager::FreezeVehicle, which locks the body of the vehicle
    // last switched to. A later switch would release it again, so a digging level has to switch
    // vehicles before this runs.
    EventManager::SwitchToolControlsEvent.Raise(true);
    EventManager::ToolSelectEvent.Raise(1);
    EventManager::DumperUpperColliderEvent.Raise(true);
    EventManager::HowToplayDialogeEvent.Raise(false);
}

// An extra vehicle of the later levels, placed on its marker and shown, with the marker.
gw::GameObject* placeExtraVehicle(LevelManager& lm, std::size_t marker, std::size_t vehicle) {
    gw::GameObject* pos = entry(lm.NewLevelsPos, marker);
    gw::GameObject* extra = entry(lm.NewDumper, vehicle);
    show(pos, true);
    takeWorldPose(extra, pos);
    show(extra, true);
    return extra;
}

void followExtraVehicle(LevelManager& lm, gw::GameObject* extra) {
    show(lm.Follow_Cam, true);
    vehiclebody::aimCameras(lm.Follow_Cam.get(), extra);
}

gw::GameObject* levelChildOf(const LevelManager& lm, int levelno);

void setupDigging(LevelManager& lm, int levelno, bool delayedFreeze) {
    gw::GameObject* site = levelChildOf(lm, levelno);
    gw::GameObject* dumperPos = site ? site->findChild("dumperpos") : nullptr;
    gw::GameObject* dumper = entry(lm.Player, kDumper);
    // Without the delay the marker's local pose is copied, which matches the marker in the world
    // only when both parents have the same frame. The delayed way copies the world pose and needs
    // no such match.
    if (!delayedFreeze) {
        if (dumper && dumperPos) {
            dumper->transform().setLocalPosition(dumperPos->transform().localPosition());
            dumper->transform().setLocalRotation(dumperPos->transform().localRotation());
        }
        disableTipping(dumper);
        vehiclebody::freeze(dumper);
    } else {
        // Invoked by name, a second from now. FreezeDumper finds the dumper again through
        // `vehicles`, so the same child 0 is posed here and locked there.
        lm.Invoke("FreezeDumper", 1.0f);
        gw::GameObject* parent = lm.vehicles.get();
        gw::GameObject* first = parent && parent->childCount() > 0 ? parent->child(0) : nullptr;
        takeWorldPose(first, dumperPos);
        disableTipping(dumper);
    }
    show(dumper, true);
    raiseToolControls();
}

// The vehicle index of the vehicle switch.
int vehicleIndex(levels::Vehicle v, gw::Engine& e) {
    switch (v) {
        case levels::Vehicle::Dumper:
            return kDumper;
        case levels::Vehicle::Excavator:
            return kExcavator;
        case levels::Vehicle::Random:
            return e.device().random().range(0, 2);
        case levels::Vehicle::None:
            break;
    }
    return -1;
}

void raiseLoad(levels::Load load) {
    switch (load) {
        case levels::Load::Sand:
            EventManager::DumperSandScaleEvent.Raise();
            break;
        case levels::Load::Pipes:
            EventManager::DumperpipesEvent.Raise(true);
            break;
        case levels::Load::Stones:
            EventManager::DumperStonesEvent.Raise(true);
            break;
        case levels::Load::None:
            break;
    }
}

void showStoneLoading(LevelManager& lm) {
    show(lm.arrowEnd12, true);
    show(lm.Dumpar_Control, true);
    show(lm.Dummy_Dumper, true);
}

void setupExtraVehicle(LevelManager& lm, const levels::ExtraVehicle& x) {
    const auto site = static_cast<std::size_t>(x.site);
    // The first marker is hidden before placeExtraVehicle shows the level's own one, so a row that
    // used marker 0 would still end up with it visible. Built-in level 13 hides marker 0 and then
    // shows marker 1.
    if (x.hidesFirstMarker) show(entry(lm.NewLevelsPos, 0), false);
    // Exactly one of the three siteShown tests holds, so the site is shown once: in the built-in
    // rows, level 12 before its dumper is placed, level 11 between placing and camera, level 13
    // after the camera.
    if (x.siteShown == levels::SiteShown::BeforeVehicle) show(entry(lm.NewLevels, site), true);
    gw::GameObject* extra = placeExtraVehicle(lm, static_cast<std::size_t>(x.marker),
                                              static_cast<std::size_t>(x.vehicleSlot));
    if (x.siteShown == levels::SiteShown::BeforeCamera) show(entry(lm.NewLevels, site), true);
    if (x.driven) followExtraVehicle(lm, extra);
    if (x.siteShown == levels::SiteShown::AfterCamera) show(entry(lm.NewLevels, site), true);
    if (x.showsStones) show(lm.Stones, true);
}

void furtherSetup(LevelManager& lm, const levels::LevelRules& row, int levelno) {
    raiseLoad(row.load);
    if (row.dig != levels::WaitingDumper::None)
        setupDigging(lm, levelno, row.dig == levels::WaitingDumper::FrozenAfterASecond);
    if (row.loadsStones) showStoneLoading(lm);
    if (row.extra) setupExtraVehicle(lm, *row.extra);
}

// The level's site: child levelno - 1 of the level root, when there is one. A level number
// of 0 or below addresses no child at all.
gw::GameObject* levelChildOf(const LevelManager& lm, int levelno) {
    const gw::GameObject& root = lm.gameObject();
    // The lower bound is needed because 0 would pass the upper one and then turn into a huge
    // index. With 15 children, level 15 gives child 14 and level 16 gives null.
    if (levelno < 1 || static_cast<std::size_t>(levelno) > root.childCount()) return nullptr;
    return root.child(static_cast<std::size_t>(levelno - 1));
}

}  // namespace

void LevelManager::OnEnable() {
    int levelno = engine().store().getInt("levelno");
    if (levels::table().showsFollowCamera(levelno)) show(Follow_Cam, true);
    // The subscription has to be in place before Start raises the vehicle switch, or the first
    // vehicle would get no start pose and its parent would not be remembered.
    EventManager::SwitchVehicleControlsEvent.Subscribe(this, &LevelManager::GetVehiclePos);
}

void LevelManager::OnDisable() {
    EventManager::SwitchVehicleControlsEvent.Unsubscribe(this, &LevelManager::GetVehiclePos);
}

void LevelManager::Start() {
    gw::Store& store = engine().store();
    std::string mode = store.getString("Mode_selection");
    if (mode == "RainyMode") {
        show(Rain, true);
        show(DimLight, true);
        show(HightLight, false);
        show(rainEnv, true);
        EventManager::RainAndThunderSoundEvent.Raise(true);
    }
    if (mode == "CareerMode") {
        show(Rain, false);
        show(DimLight, false);
        show(HightLight, true);
        show(CarrierEnv, true);
    }
    show(N_V_control, true);

    instance = this;
    engine().setTimeScale(1);

    dumperTasks = excavatorTasks = dumperTotalTasks = excavatorTotalTasks = totalTasks = 0;

    int levelno = store.getInt("levelno");
    show(levelChildOf(*this, levelno), true);

    // A number that is no level gets the free drive's row, so there is always a row to work from;
    // its targets then add up to 1000 + 1000 = 2000.
    const levels::LevelRules& row = levels::table().rulesFor(levelno);
    EventManager::ObjectiveDialogeEvent.Raise(true, row.objective);
    auto raiseVehicle = [&] {
        if (row.hidesSteering) show(Steering, false);
        if (row.vehicle == levels::Vehicle::None) return;
        EventManager::VehicleChangeEvent.Raise(vehicleIndex(row.vehicle, engine()));
    };
    // One of these two calls runs. Built-in level 7 needs the early one, since its setup reads the
    // `vehicles` that the switch fills in; level 12 takes the late one and switches to the
    // excavator after the parked dumper is out.
    if (!row.vehicleLast) raiseVehicle();
    furtherSetup(*this, row, levelno);
    if (row.vehicleLast) raiseVehicle();
    dumperTotalTasks = row.dumperTasks;
    excavatorTotalTasks = row.excavatorTasks;

    totalTasks = dumperTotalTasks + excavatorTotalTasks;
    vehicleSounds = engine().findIncludingInactive("All Audio Sources");
    AllCheckPointOffOnStart();
}

void LevelManager::GetVehiclePos(gw::GameObject* vehicle) {
    if (!vehicle) return;
    // Remembered before the site is looked up, so a level number with no site still records the
    // parent, though the vehicle keeps its pose.
    vehicles = vehicle->parent();
    gw::GameObject* site = levelChildOf(*this, engine().store().getInt("levelno"));
    if (!site) return;
    takeWorldPose(vehicle, site->findChild("vehiclepos"));
}

void LevelManager::FreezeDumper() {
    gw::GameObject* parent = vehicles.get();
    if (parent && parent->childCount() > 0) vehiclebody::freeze(parent->child(0));
}

void LevelManager::Arrow13Off() {
    if (levels::table().rulesFor(engine().store().getInt("levelno")).loadsStones)
        Invoke("arrowOff", 4.0f);
}

void LevelManager::arrowOff() {
    show(arrowEnd12, false);
}

void LevelManager::SetMode(eModeState) {}

namespace {
// The running level's route parent, or none for a level number without an entry.
gw::GameObject* routeOf(const std::vector<CheckPointClass>& routes, int levelno) {
    if (levelno < 1 || static_cast<std::size_t>(levelno) > routes.size()) return nullptr;
    return routes[static_cast<std::size_t>(levelno - 1)].allcheckPointParent.get();
}
}  // namespace

void LevelManager::AllCheckPointOffOnStart() {
    gw::GameObject* route = routeOf(checkPointParents, engine().store().getInt("levelno"));
    if (!route) return;
    for (auto* cp : route->children()) cp->setActive(false);
    // Child 0 is left showing, which matches the counter's start at 0.
    if (route->childCount() > 0) route->child(0)->setActive(true);
}

void LevelManager::NextCheckPointOnFunc() {
    // Stepping first makes the first call reveal child 1, as child 0 is shown from the start. With
    // three checkpoints the second call reveals child 2 and the third finds nothing. The counter
    // steps even without a route, and stops at INT_MAX rather than overflow.
    if (checkPointCounter < INT_MAX) ++checkPointCounter;
    gw::GameObject* route = routeOf(checkPointParents, engine().store().getInt("levelno"));
    if (!route) return;
    if (static_cast<std::size_t>(checkPointCounter) < route->childCount())
        route->child(static_cast<std::size_t>(checkPointCounter))->setActive(true);
}

void LevelManager::Describe(gw::ClassBuilder<LevelManager>& c) {
    GW_FIELD(c, instance);
    GW_FIELD(c, dumperTasks);
    GW_FIELD(c, excavatorTasks);
    GW_FIELD(c, dumperTotalTasks);
    GW_FIELD(c, excavatorTotalTasks);
    GW_FIELD(c, totalTasks);
    GW_FIELD(c, Player);
    GW_FIELD(c, NewDumper);
    GW_FIELD(c, Follow_Cam);
    GW_FIELD(c, NewLevels);
    GW_FIELD(c, NewLevelsPos);
    GW_FIELD(c, Stones);
    GW_FIELD(c, NewdControl);
    GW_FIELD(c, Dumpar_Control);
    GW_FIELD(c, Dummy_Dumper);
    GW_FIELD(c, rainEnv);
    GW_FIELD(c, CarrierEnv);
    GW_FIELD(c, Steering);
    GW_FIELD(c, NewSetting);
    GW_FIELD(c, OldSetting);
    GW_FIELD(c, N_V_control);
    GW_FIELD(c, Tuch_Off);
    GW_FIELD(c, Rain);
    GW_FIELD(c, DimLight);
    GW_FIELD(c, HightLight);
    GW_FIELD(c, arrowEnd12);
    GW_FIELD(c, chkPointParticle);
    GW_FIELD(c, checkPointCounter);
    GW_FIELD(c, vehicleSounds);
    GW_FIELD(c, vehicles);
    // Invoke names FreezeDumper and arrowOff as strings, so a rename has to change the string
    // there as well as here.
    c.op("NextCheckPointOnFunc", &LevelManager::NextCheckPointOnFunc);
    c.op("Arrow13Off", &LevelManager::Arrow13Off);
    c.op("arrowOff", &LevelManager::arrowOff);
    c.op("FreezeDumper", &LevelManager::FreezeDumper);
    // Widgets bind the mode's number.
    c.op("SetMode",
         [](LevelManager& level, int mode) { level.SetMode(static_cast<eModeState>(mode)); });
}

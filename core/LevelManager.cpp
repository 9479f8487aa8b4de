// Level setup at scene start, the vehicle start pose and the checkpoint route.
#include "core/LevelManager.h"

#include <array>
#include <climits>
#include <cstddef>
#include <string>

#include "core/EventManager.h"
#include "core/VehicleBody.h"
#include "platform/class_wide.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/store.h"

gw::Ref<LevelManager> LevelManager::instance;
GW_CLASS_WIDE(LevelManager::instance);
int LevelManager::dumperTasks = 0;
GW_CLASS_WIDE(LevelManager::dumperTasks);
int LevelManager::excavatorTasks = 0;
GW_CLASS_WIDE(LevelManager::excavatorTasks);
int LevelManager::dumperTotalTasks = 0;
GW_CLASS_WIDE(LevelManager::dumperTotalTasks);
int LevelManager::excavatorTotalTasks = 0;
GW_CLASS_WIDE(LevelManager::excavatorTotalTasks);
int LevelManager::totalTasks = 0;
GW_CLASS_WIDE(LevelManager::totalTasks);

namespace {

constexpr int kDumper = 0;
constexpr int kExcavator = 1;
// Vehicle column of the table: no vehicle event, or a random one of the two.
constexpr int kNoVehicle = -1;
constexpr int kRandomVehicle = -2;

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
    if (auto* c = dumper->findComponent("DumperToolWorking")) {
        c->setEnabled(false);
        return;
    }
    for (auto* ch : dumper->children()) disableTipping(ch);
}

void raiseToolControls() {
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
    if (!delayedFreeze) {
        if (dumper && dumperPos) {
            dumper->transform().setLocalPosition(dumperPos->transform().localPosition());
            dumper->transform().setLocalRotation(dumperPos->transform().localRotation());
        }
        disableTipping(dumper);
        vehiclebody::freeze(dumper);
    } else {
        lm.Invoke("FreezeDumper", 1.0f);
        gw::GameObject* parent = lm.vehicles.get();
        gw::GameObject* first = parent && parent->childCount() > 0 ? parent->child(0) : nullptr;
        takeWorldPose(first, dumperPos);
        disableTipping(dumper);
    }
    show(dumper, true);
    raiseToolControls();
}

struct LevelRow {
    const char* objective;
    bool hideSteering;
    int vehicle;
    // The vehicle event comes after the further setup instead of before it.
    bool vehicleLast;
    int dumperTotal;
    int excavatorTotal;
    void (*further)(LevelManager&, int levelno);
};

void none(LevelManager&, int) {}

constexpr const char* kDig = "Dig up the surface and pour it into dumper truck";
constexpr const char* kSand = "Drive the dumper truck and dump the sand on another site.";
constexpr const char* kOtherSite = "Drive the Excavator for other Construction site";

const std::array<LevelRow, 15> kLevels = {{
    {"Park the Dumper truck on contruction site.", true, kDumper, false, 1, 0, none},
    {"Park the Excavator machine on contruction site.", true, kExcavator, false, 0, 1, none},
    {kDig, true, kExcavator, false, 0, 1,
     [](LevelManager& lm, int n) { setupDigging(lm, n, false); }},
    {kSand, true, kDumper, false, 2, 0,
     [](LevelManager&, int) { EventManager::DumperSandScaleEvent.Raise(); }},
    {kOtherSite, true, kExcavator, false, 0, 1, none},
    {"Drive Dumper with Concrete Pipes", true, kDumper, false, 1, 0,
     [](LevelManager&, int) { EventManager::DumperpipesEvent.Raise(true); }},
    {kDig, true, kExcavator, false, 0, 1,
     [](LevelManager& lm, int n) { setupDigging(lm, n, true); }},
    {kSand, true, kDumper, false, 2, 0,
     [](LevelManager&, int) { EventManager::DumperSandScaleEvent.Raise(); }},
    {kOtherSite, true, kExcavator, false, 0, 1, none},
    {"Drive Dumper with Concrete Pipes and Stones ", true, kDumper, false, 1, 0,
     [](LevelManager&, int) { EventManager::DumperStonesEvent.Raise(true); }},
    {"Park the New Dumper on Material site ", false, kNoVehicle, false, 1, 0,
     [](LevelManager& lm, int) {
         gw::GameObject* extra = placeExtraVehicle(lm, 0, 0);
         // This level shows its site before the camera, unlike 13 to 15.
         show(entry(lm.NewLevels, 0), true);
         followExtraVehicle(lm, extra);
     }},
    {"Pick up Stone and put it into Dumper Truck.", true, kExcavator, true, 0, 0,
     [](LevelManager& lm, int) {
         show(lm.arrowEnd12, true);
         show(lm.Dumpar_Control, true);
         show(lm.Dummy_Dumper, true);
         show(entry(lm.NewLevels, 3), true);
         gw::GameObject* pos = entry(lm.NewLevelsPos, 4);
         show(pos, true);
         takeWorldPose(entry(lm.NewDumper, 2), pos);
         show(entry(lm.NewDumper, 2), true);
     }},
    {"Park the Mixture Machine on Plant site ", false, kNoVehicle, false, 1, 0,
     [](LevelManager& lm, int) {
         show(entry(lm.NewLevelsPos, 0), false);
         followExtraVehicle(lm, placeExtraVehicle(lm, 1, 1));
         show(entry(lm.NewLevels, 1), true);
     }},
    {"Drive Dumper Loaded with  Stones  ", false, kNoVehicle, false, 1, 0,
     [](LevelManager& lm, int) {
         followExtraVehicle(lm, placeExtraVehicle(lm, 3, 0));
         show(entry(lm.NewLevels, 4), true);
         show(lm.Stones, true);
     }},
    {"Park the Mixture Truck on Construction site ", false, kNoVehicle, false, 1, 0,
     [](LevelManager& lm, int) {
         show(entry(lm.NewLevelsPos, 0), false);
         followExtraVehicle(lm, placeExtraVehicle(lm, 2, 1));
         show(entry(lm.NewLevels, 2), true);
     }},
}};

const LevelRow kFreeDrive = {"Drive CareFully and Explore the dangerous track!",
                             false,
                             kRandomVehicle,
                             false,
                             1000,
                             1000,
                             none};

const LevelRow& rowFor(int levelno) {
    if (levelno >= 1 && levelno <= static_cast<int>(kLevels.size()))
        return kLevels[static_cast<std::size_t>(levelno - 1)];
    return kFreeDrive;
}

// The level's site: child levelno - 1 of the level root, when there is one. A level number
// of 0 or below addresses no child at all.
gw::GameObject* levelChildOf(const LevelManager& lm, int levelno) {
    const gw::GameObject& root = lm.gameObject();
    if (levelno < 1 || static_cast<std::size_t>(levelno) > root.childCount()) return nullptr;
    return root.child(static_cast<std::size_t>(levelno - 1));
}

}  // namespace

void LevelManager::OnEnable() {
    int levelno = engine().store().getInt("levelno");
    if (levelno <= 10 || levelno == 12) show(Follow_Cam, true);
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

    const LevelRow& row = rowFor(levelno);
    EventManager::ObjectiveDialogeEvent.Raise(true, row.objective);
    auto raiseVehicle = [&] {
        if (row.hideSteering) show(Steering, false);
        if (row.vehicle == kNoVehicle) return;
        int v =
            row.vehicle == kRandomVehicle ? engine().device().random().range(0, 2) : row.vehicle;
        EventManager::VehicleChangeEvent.Raise(v);
    };
    if (!row.vehicleLast) raiseVehicle();
    row.further(*this, levelno);
    if (row.vehicleLast) raiseVehicle();
    dumperTotalTasks = row.dumperTotal;
    excavatorTotalTasks = row.excavatorTotal;

    totalTasks = dumperTotalTasks + excavatorTotalTasks;
    vehicleSounds = engine().findIncludingInactive("All Audio Sources");
    AllCheckPointOffOnStart();
}

void LevelManager::GetVehiclePos(gw::GameObject* vehicle) {
    if (!vehicle) return;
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
    if (engine().store().getInt("levelno") == 12) Invoke("arrowOff", 4.0f);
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
    if (route->childCount() > 0) route->child(0)->setActive(true);
}

void LevelManager::NextCheckPointOnFunc() {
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
    c.op("NextCheckPointOnFunc", &LevelManager::NextCheckPointOnFunc);
    c.op("Arrow13Off", &LevelManager::Arrow13Off);
    c.op("arrowOff", &LevelManager::arrowOff);
    c.op("FreezeDumper", &LevelManager::FreezeDumper);
    // Widgets bind the mode's number.
    c.op("SetMode",
         [](LevelManager& level, int mode) { level.SetMode(static_cast<eModeState>(mode)); });
}

#include "ui/GhostRun.h"

#include "core/EventManager.h"
#include "core/LevelTable.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "platform/visuals.h"
#include "vehicle/LevelVehicles.h"

namespace {

bool isLevel(int level) {
    return levels::table().isLevel(level);
}

}  // namespace

std::string GhostRun::GhostKey(int level) {
    return "ghost" + std::to_string(level);
}

void GhostRun::link(bool on) {
    if (on)
        EventManager::ObjectiveDialogeEvent.Subscribe(this, &GhostRun::ObjectiveShown);
    else
        EventManager::ObjectiveDialogeEvent.Unsubscribe(this, &GhostRun::ObjectiveShown);
}

void GhostRun::OnEnable() {
    link(true);
}

void GhostRun::OnDisable() {
    link(false);
}

void GhostRun::Start() {
    // The level as it was chosen: the outcome manager advances "levelno" on completion.
    level_ = engine().store().getInt("levelno");
    if (show && isLevel(level_)) loadBest();
}

void GhostRun::loadBest() {
    const std::string key = GhostKey(level_);
    gw::Store& store = engine().store();
    if (!store.hasKey(key)) return;
    std::string why;
    best_ = GhostTrack::Parse(store.getString(key), &why);
    if (!best_) {
        engine().log().log("ghost: store entry \"" + key + "\" ignored: " + why);
        return;
    }
    gw::GameObject& box = engine().createObject("Ghost", parent.get());
    auto& mesh = box.addComponent<gw::MeshRenderer>();
    mesh.size = kSize;
    mesh.center = {0, kSize.y / 2, 0};
    mesh.castShadows = false;
    mesh.material().color = kColor;
    box.setActive(false);  // until the clock starts
    ghost_ = &box;
}

// The vehicle the level drives: a player vehicle by the saved index, or the extra vehicle.
gw::GameObject* GhostRun::drivenVehicle() const {
    return levelvehicles::drivenVehicle(level_);
}

void GhostRun::ObjectiveShown(bool isActive, std::string) {
    // Both runs count from the first OK, as the level's time does.
    if (isActive || clockStarted_) return;
    clockStarted_ = true;
    startedAt_ = engine().time().time;
}

void GhostRun::Update() {
    if (!clockStarted_ || done_) return;
    const double t = engine().time().time - startedAt_;
    if (const gw::GameObject* vehicle = drivenVehicle())
        recording_.Record(t, {vehicle->transform().position(), vehicle->transform().rotation()});
    if (gw::GameObject* box = ghost_.get()) {
        if (const auto pose = best_->PoseAt(t)) {
            box->transform().setPosition(pose->position);
            box->transform().setRotation(pose->rotation);
            box->setActive(true);
        }
    }
}

void GhostRun::SaveBest() {
    done_ = true;
    if (!isLevel(level_) || recording_.empty()) return;
    engine().store().setString(GhostKey(level_), recording_.ToText());
}

void GhostRun::Describe(gw::ClassBuilder<GhostRun>& c) {
    GW_FIELD(c, show);
    GW_FIELD(c, parent);
    c.op("SaveBest", &GhostRun::SaveBest);
}

// The probe's ray looks up from inside the ground, so digging lasts only while the surface is
// still above the probe: once the crater has sunk below it, the ray misses and digging stops.
#include "sitework/ExcavatorDigging.h"

#include <string>

#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "platform/terrain.h"
#include "sitework/ExcavatorToolsWorking.h"
#include "sitework/SoilLedger.h"

void ExcavatorDigging::Start() {
    // The probe object's children are, by scene convention: effect, bucket colliders, sand.
    auto& self = gameObject();
    particles = self.child(0);
    toolColliders = self.child(1);
    sand = self.child(2);
}

void ExcavatorDigging::Update() {
    const auto* world = engine().service<gw::PhysicsWorld>();
    hit = {};
    const gw::Vec3 from = transform().position();
    const bool hitSomething = world && MayBeUnderGround(from) &&
                              world->raycast(from, gw::Vec3::up(), gw::kInfinity, &hit);
    gw::GameObject* hitObject = hitSomething ? hit.gameObject() : nullptr;
    if (hitObject && hitObject->compareTag("terrain")) {
        engine().log("hit obj : " + hitObject->tag());
        hitPoint = hit.point;
        SetDigging(true);
        if (ExcavatorToolsWorking::isShovelUp)
            if (auto* s = sand.get()) s->setActive(true);
    } else {
        SetDigging(false);
    }
    PourIfOpened();
}

// The vertical ray can meet the ground only where the probe is under the surface at its own
// spot, so higher up it is not cast; near the surface it is, so the ray alone decides there.
bool ExcavatorDigging::MayBeUnderGround(gw::Vec3 from) const {
    const gw::Terrain* ground = gw::Terrain::active(engine());
    return !ground || from.y < ground->sampleHeight(from) + kSurfaceMargin;
}

void ExcavatorDigging::SetDigging(bool digging) {
    isdigg = digging;
    digging_ = digging;
}

void ExcavatorDigging::OnDisable() {
    // Another probe that still digs writes the flag again in its next frame.
    if (digging_) SetDigging(false);
}

void ExcavatorDigging::PourIfOpened() {
    if (ExcavatorToolsWorking::isShovelUp || !Shown(sand)) return;
    if (auto* p = particles.get()) p->setActive(true);
    // One call per frame that meets this: the later ones keep the bucket clear for a while.
    Invoke("StopParticles", kStopParticlesDelay);
}

void ExcavatorDigging::SetToolCollidersTrigger(bool trigger) {
    auto* holder = toolColliders.get();
    if (!holder) return;
    for (auto* child : holder->children())
        if (auto* box = child->getComponent<gw::BoxCollider>()) box->setIsTrigger(trigger);
}

void ExcavatorDigging::OnTriggerEnter(gw::Collider& other) {
    const std::string tag = other.gameObject().tag();
    engine().log("Excavator trigger with : " + tag);
    if (tag != "terrain") return;
    auto* holder = toolColliders.get();
    if (!holder) return;
    const std::vector<gw::GameObject*> colliders = holder->children();
    for (auto* child : colliders) {
        // Triggers let the bucket into the ground without pushing the machine.
        if (auto* box = child->getComponent<gw::BoxCollider>()) box->setIsTrigger(true);
        engine().log(gameObject().name());
        if (gameObject().name() == kProbeName && ExcavatorToolsWorking::isShovelUp) {
            SetDigging(true);
            if (auto* s = sand.get()) s->setActive(true);
        } else {
            SetDigging(false);
        }
        PourIfOpened();
    }
}

void ExcavatorDigging::OnTriggerStay(gw::Collider& other) {
    if (!other.gameObject().compareTag("dumpertrigger")) return;
    if (!Shown(sand) || ExcavatorToolsWorking::isShovelUp || fillingSand) return;
    // Counted once: fillingSand holds until StopParticles has emptied the bucket.
    fillingSand = true;
    if (auto* ledger = SoilLedger::instance.get()) ledger->PourIntoBed();
    EventManager::ShowSliderBar.Raise(true);
    ++LevelManager::excavatorTasks;
    EventManager::fillUpDumperSandEvent.Raise();
    EventManager::SliderFill.Raise(LevelManager::totalTasks, LevelManager::excavatorTasks);
    if (LevelManager::dumperTasks + LevelManager::excavatorTasks >= LevelManager::totalTasks) {
        EventManager::ShowSliderBar.Raise(false);
        Invoke("LevelComplete", kLevelCompleteDelay);
    }
}

void ExcavatorDigging::OnTriggerExit(gw::Collider& other) {
    if (other.gameObject().compareTag("terrain")) SetToolCollidersTrigger(false);
}

void ExcavatorDigging::StopParticles() {
    if (auto* s = sand.get()) s->setActive(false);
    if (auto* p = particles.get()) p->setActive(false);
    fillingSand = false;
    // Whatever the bucket still held was poured beside the bed.
    if (auto* ledger = SoilLedger::instance.get()) ledger->EmptyBucket();
}

void ExcavatorDigging::LevelComplete() {
    EventManager::GameCompleteEvent.Raise();
}

void ExcavatorDigging::Describe(gw::ClassBuilder<ExcavatorDigging>& c) {
    c.op("StopParticles", &ExcavatorDigging::StopParticles);
    c.op("LevelComplete", &ExcavatorDigging::LevelComplete);
    GW_FIELD(c, hitPoint);
    GW_FIELD(c, isdigg);
    GW_FIELD(c, particles);
    GW_FIELD(c, toolColliders);
    GW_FIELD(c, sand);
    GW_FIELD(c, fillingSand);
}

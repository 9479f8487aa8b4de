// Unloading is stepped in 0.01 s of game time: the end-of-level time stop freezes it, and the
// steps share `counter`, so a second unload started during the first ends with it.
#include "sitework/DumperToolWorking.h"

#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/visuals.h"
#include "platform/wiring.h"
#include "sitework/SoilLedger.h"

// Turns the lever axis into bed and bar angles and unloads the bed once it stands at 20 degrees or
// more with a visible load. Update tilts both parts before it tests the bed, so the test sees this
// frame's angle. Sand goes through Unload, a chain of timed steps that lowers the heap, feeds the
// SoilLedger and counts the delivery at its end, while stones count at once. Both add to
// LevelManager's dumperTasks, whose sum with excavatorTasks settles the outcome.
float DumperToolWorking::NextTiltAngle(float stored, float speed, float dt, float axis,
                                       float upper) {
    // At speed 25, a 0.02 s frame with a full lever adds 0.5 degrees: 54.8 would become 55.3 and
    // is held at an upper of 55.
    const float next = stored + speed * dt * axis;
    if (next > upper) return upper;
    if (next < 0.0f) return 0.0f;
    return next;
}

void DumperToolWorking::Start() {
    instance = this;
}

void DumperToolWorking::Update() {
    if (!gameObject().compareTag("NewPlayer")) return;
    const float axis = engine().input().axis("Vertical1");
    Tilt(dumperBack.get(), dumperBackSpeed, kBedLimit, axis);
    Tilt(dumperBackBar.get(), dumperBackBarSpeed, kBarLimit, axis);
    UnloadTrigger();
}

void DumperToolWorking::Tilt(gw::GameObject* part, float speed, float upper, float axis) {
    if (!part) return;
    const gw::Vec3 e = part->transform().localEulerAngles();
    const float next = NextTiltAngle(e.x, speed, engine().time().deltaTime, axis, upper);
    part->transform().setLocalEulerAngles({next, e.y, 0});
}

void DumperToolWorking::UnloadTrigger() {
    auto* bed = dumperBack.get();
    if (!GW_WIRED(bed)) return;
    const float angle = bed->transform().localEulerAngles().x;
    // ActivateParticles doubles as a latch: it is set here and cleared only when the bed drops
    // below 20 degrees, so holding the bed up does not start an unload every frame.
    if (angle >= kUnloadAngle && !ActivateParticles && (Shown(dumperSand) || Shown(DumperStones))) {
        ActivateParticles = true;
        if (auto* p = dumperParticles.get()) p->setActive(true);
        Invoke("Sand", kSandDelay);
        if (Shown(dumperSand)) {
            if (auto* ledger = SoilLedger::instance.get()) ledger->BeginTip(kUnloadSteps);
            StartSequence(Unload(kFirstEnd));
            return;
        }
        ++LevelManager::dumperTasks;
        if (LevelManager::dumperTasks + LevelManager::excavatorTasks >= LevelManager::totalTasks) {
            Invoke("LevelComplete", kCompleteDelay);
        } else if (angle >= kSpillFailAngle) {
            EventManager::GameFailEvent.Raise();
        }
    } else if (ActivateParticles && angle < kUnloadAngle) {
        ActivateParticles = false;
        if (auto* p = dumperParticles.get()) p->setActive(false);
    }
}

gw::Sequence DumperToolWorking::Unload(float value) {
    co_await gw::WaitSeconds(kStep);
    fillingSpeedCounter = -kStep;
    counter -= kStep;
    if (auto* sand = dumperSand.get()) {
        gw::Vec3 s = sand->transform().localScale();
        s.y += fillingSpeedCounter;
        sand->transform().setLocalScale(s);
    }
    // Must come before counter is reset below: the second argument marks the last step with the
    // same test that ends the chain.
    if (auto* ledger = SoilLedger::instance.get()) ledger->TipStep(DropPoint(), counter <= value);
    if (counter <= value) {
        counter = 1;
        // Ends an overlapping unload too. Its waiting step would otherwise resume with counter
        // back at 1, run a whole further unload and count a second delivery.
        StopAllSequences();
        ++LevelManager::dumperTasks;
        // With totalTasks 2 and excavatorTasks 0, parking has already counted 1 and this makes 2,
        // so the level completes after 4 s. Tipped before parking, the sum is 1 and the level
        // fails at once.
        if (LevelManager::dumperTasks + LevelManager::excavatorTasks < LevelManager::totalTasks) {
            // Dropped before its drop point.
            EventManager::GameFailEvent.Raise();
        } else {
            Invoke("LevelComplete", kCompleteDelay);
        }
        co_return;
    }
    StartSequence(Unload(kLaterEnd));
}

void DumperToolWorking::Sand() {
    auto* o = OutsideSand.get();
    if (!o) return;
    o->setActive(true);
    // The tipped soil lies in the terrain itself: the heap is not drawn over it a second time.
    const auto* ledger = SoilLedger::instance.get();
    if (ledger && ledger->tipped > 0)
        if (auto* look = o->getComponent<gw::MeshRenderer>()) look->setEnabled(false);
}

// Where the load lands: under the heap of unloaded sand, else behind the bed.
gw::Vec3 DumperToolWorking::DropPoint() const {
    // Only a missing heap falls through. An inactive one still gives its position, which the first
    // steps need because Sand shows it 1.5 s later.
    if (const auto* o = OutsideSand.get()) return o->transform().position();
    if (const auto* bed = dumperBack.get()) return bed->transform().position();
    return transform().position();
}

void DumperToolWorking::LevelComplete() {
    EventManager::GameCompleteEvent.Raise();
}

void DumperToolWorking::Describe(gw::ClassBuilder<DumperToolWorking>& c) {
    c.op("Sand", &DumperToolWorking::Sand);
    c.op("LevelComplete", &DumperToolWorking::LevelComplete);
    GW_FIELD(c, instance);
    GW_FIELD(c, dumperBack);
    GW_FIELD(c, dumperBackBar);
    GW_FIELD(c, dumperBackSpeed);
    GW_FIELD(c, dumperBackBarSpeed);
    GW_FIELD(c, ActivateParticles);
    GW_FIELD(c, fillingSpeedCounter);
    GW_FIELD(c, counter);
    GW_FIELD(c, dumperSand);
    GW_FIELD(c, dumperParticles);
    GW_FIELD(c, OutsideSand);
    GW_FIELD(c, DumperStones);
}

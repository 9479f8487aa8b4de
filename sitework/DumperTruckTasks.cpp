// A fill is stepped in 0.01 s of game time and every running fill adds to the one shared
// `counter`: a second pour during a fill ends together with the first.
#include "sitework/DumperTruckTasks.h"

#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "sitework/SoilLedger.h"

// Applies loading events to the truck's visible load and turns what the truck touches into level
// progress. The handlers subscribed here show, hide or grow the load, with Fill doing so in timed
// steps, while the trigger and collision callbacks deal with parking zones, water, checkpoints and
// stones. Parking and stones add to LevelManager's dumperTasks, the same count DumperToolWorking
// raises when the bed is emptied, so a level can need both.
void DumperTruckTasks::OnEnable() {
    EventManager::fillUpDumperSandEvent.Subscribe(this, &DumperTruckTasks::DumperSandFilling);
    EventManager::DumperUpperColliderEvent.Subscribe(this, &DumperTruckTasks::DumperUpperCollider);
    EventManager::DumperSandScaleEvent.Subscribe(this, &DumperTruckTasks::DumperSandScale);
    EventManager::DumperStonesEvent.Subscribe(this, &DumperTruckTasks::DumperStones);
    EventManager::DumperpipesEvent.Subscribe(this, &DumperTruckTasks::Dumperpipes);
}

// Mirrors OnEnable pair by pair; a handler added there but not here would stay subscribed after
// the truck is disabled.
void DumperTruckTasks::OnDisable() {
    EventManager::fillUpDumperSandEvent.Unsubscribe(this, &DumperTruckTasks::DumperSandFilling);
    EventManager::DumperUpperColliderEvent.Unsubscribe(this,
                                                       &DumperTruckTasks::DumperUpperCollider);
    EventManager::DumperSandScaleEvent.Unsubscribe(this, &DumperTruckTasks::DumperSandScale);
    EventManager::DumperStonesEvent.Unsubscribe(this, &DumperTruckTasks::DumperStones);
    EventManager::DumperpipesEvent.Unsubscribe(this, &DumperTruckTasks::Dumperpipes);
}

void DumperTruckTasks::DumperSandFilling() {
    StartSequence(Fill(kFillEnd));
}

// Each step adds 0.01 to counter and to all three scale axes, then starts the next, so a fill
// grows the load by about 0.31 per axis. Overlapping pours share those 31 steps: the load grows no
// larger than from one, only faster.
gw::Sequence DumperTruckTasks::Fill(float value) {
    co_await gw::WaitSeconds(kStep);
    if (auto* s = DumperSand.get()) s->setActive(true);
    if (auto* s = escavatorSand.get()) s->setActive(false);
    fillingSpeedCounter = kStep;
    counter += kStep;
    if (auto* s = DumperSand.get()) {
        gw::Vec3 scale = s->transform().localScale();
        scale.x += fillingSpeedCounter;
        scale.y += fillingSpeedCounter;
        scale.z += fillingSpeedCounter;
        s->transform().setLocalScale(scale);
    }
    // In 32-bit floats thirty steps of 0.01 stay just below 0.3: a fill is 31 steps.
    if (counter >= value) {
        counter = 0;
        // Without this, the waiting step of an overlapping pour would resume against the zeroed
        // counter and run another whole fill.
        StopAllSequences();
        co_return;
    }
    StartSequence(Fill(kFillEnd));
}

void DumperTruckTasks::DumperUpperCollider(bool show) {
    if (auto* o = UperCollider.get()) o->setActive(show);
}

// Jumps to full scale in one go and leaves counter alone, so a fill still running would keep
// adding on top.
void DumperTruckTasks::DumperSandScale() {
    if (auto* s = DumperSand.get()) {
        s->setActive(true);
        s->transform().setLocalScale(gw::Vec3::one());
    }
    if (auto* ledger = SoilLedger::instance.get()) ledger->LoadBed();
}

void DumperTruckTasks::DumperStones(bool show) {
    if (auto* o = stones.get()) o->setActive(show);
}

void DumperTruckTasks::Dumperpipes(bool show) {
    if (auto* o = pipes.get()) o->setActive(show);
}

void DumperTruckTasks::Stop() {
    if (auto* body = gameObject().getComponent<gw::Rigidbody>()) body->setIsKinematic(true);
}

// With totalTasks 2 and excavatorTasks 0, parking makes the sum 1: the truck is frozen and the bed
// lever takes over, its unload supplying the second task. With totalTasks 1 the work is already
// done, so the zone stays active and is handed to AutoParkEvent.
void DumperTruckTasks::Park(gw::GameObject& zone) {
    zone.setTag("Untagged");  // a zone reacts once
    ++LevelManager::dumperTasks;
    if (LevelManager::dumperTasks + LevelManager::excavatorTasks < LevelManager::totalTasks) {
        // The load still has to be dropped here: hand over to the bed lever.
        zone.setActive(false);
        Stop();
        EventManager::SwitchToolControlsEvent.Raise(true);
        EventManager::ObjectiveDialogeEvent.Raise(true, "Now drop all sands here");
        EventManager::ToolSelectEvent.Raise(0);
    } else {
        Stop();
        EventManager::AutoParkEvent.Raise(&gameObject(), &zone);
    }
}

void DumperTruckTasks::ReachCheckPoint(gw::GameObject& checkPoint) {
    // Hidden before the level advances, so nothing NextCheckPointOnFunc switches on is switched
    // off again here. Without a LevelManager the checkpoint still disappears and sounds.
    checkPoint.setActive(false);
    LevelManager* level = LevelManager::instance.get();
    if (level)
        if (auto* effect = level->chkPointParticle.get()) effect->Play();
    EventManager::CheckPointSoundEvent.Raise();
    if (level) level->NextCheckPointOnFunc();
}

void DumperTruckTasks::OnTriggerEnter(gw::Collider& other) {
    // Each test reads the zone's tag as it is now, after the one before may have changed it.
    gw::GameObject& zone = other.gameObject();
    if (zone.compareTag("parking")) Park(zone);
    if (zone.compareTag("water")) {
        zone.setTag("Untagged");
        EventManager::GameFailEvent.Raise();
    }
    if (zone.compareTag("CheckPoint")) ReachCheckPoint(zone);
}

void DumperTruckTasks::OnCollisionEnter(const gw::Collision& collision) {
    gw::GameObject* other = collision.gameObject;
    if (!other || !other->compareTag("stone")) return;
    // The new tag also keeps BucketGrip from picking this stone up again, since StoneInCup skips
    // objects not tagged "stone".
    other->setTag("Untagged");  // counted once
    ++LevelManager::dumperTasks;
    if (LevelManager::dumperTasks + LevelManager::excavatorTasks >= LevelManager::totalTasks)
        EventManager::GameCompleteEvent.Raise();
}

void DumperTruckTasks::Describe(gw::ClassBuilder<DumperTruckTasks>& c) {
    c.op("DumperSandFilling", &DumperTruckTasks::DumperSandFilling);
    c.op("DumperUpperCollider", &DumperTruckTasks::DumperUpperCollider);
    c.op("DumperSandScale", &DumperTruckTasks::DumperSandScale);
    c.op("DumperStones", &DumperTruckTasks::DumperStones);
    c.op("Dumperpipes", &DumperTruckTasks::Dumperpipes);
    GW_FIELD(c, DumperSand);
    GW_FIELD(c, escavatorSand);
    GW_FIELD(c, fillingSpeedCounter);
    GW_FIELD(c, counter);
    GW_FIELD(c, UperCollider);
    GW_FIELD(c, stones);
    GW_FIELD(c, pipes);
}

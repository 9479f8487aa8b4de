// No task counter is consulted: an excavator's parking always ends the level.
#include "sitework/ExcavatorTasks.h"

#include "core/EventManager.h"
#include "core/LevelManager.h"

// Reacts to the zones an excavator enters: parking freezes the body and raises auto parking, water
// fails the level, and a checkpoint is switched off before the route moves on.
void ExcavatorTasks::ReachCheckPoint(gw::GameObject& checkPoint) {
    checkPoint.setActive(false);
    EventManager::CheckPointSoundEvent.Raise();
    LevelManager* level = LevelManager::instance.get();
    if (!level) return;
    if (auto* effect = level->chkPointParticle.get()) effect->Play();
    level->NextCheckPointOnFunc();
}

void ExcavatorTasks::OnTriggerEnter(gw::Collider& other) {
    gw::GameObject& zone = other.gameObject();
    if (zone.compareTag("parking")) {
        // Clearing the tag makes the zone react once, and the tag tests below then no longer match
        // it.
        zone.setTag("Untagged");
        if (auto* body = gameObject().getComponent<gw::Rigidbody>()) body->setIsKinematic(true);
        EventManager::AutoParkEvent.Raise(&gameObject(), &zone);
    }
    if (zone.compareTag("water")) {
        zone.setTag("Untagged");
        EventManager::GameFailEvent.Raise();
    }
    if (zone.compareTag("CheckPoint")) ReachCheckPoint(zone);
}

void ExcavatorTasks::Describe(gw::ClassBuilder<ExcavatorTasks>&) {}

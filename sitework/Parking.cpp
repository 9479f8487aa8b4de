// The body is looked up from this object upwards, since the collider usually sits below it.
#include "sitework/Parking.h"

#include "core/EventManager.h"
#include "sitework/ExcavatorTasks.h"

void Parking::OnTriggerEnter(gw::Collider& other) {
    gw::GameObject& zone = other.gameObject();
    if (zone.compareTag("parking")) {
        zone.setTag("Untagged");
        if (auto* body = gameObject().getComponentInParent<gw::Rigidbody>())
            body->setIsKinematic(true);
        EventManager::AutoParkEvent.Raise(&gameObject(), &zone);
    }
    if (zone.compareTag("CheckPoint")) ExcavatorTasks::ReachCheckPoint(zone);
}

void Parking::Describe(gw::ClassBuilder<Parking>&) {}

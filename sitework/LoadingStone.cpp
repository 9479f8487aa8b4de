// Stones are not consumed here: each later entry completes again, and the outcome manager acts
// on the first completion only.
#include "sitework/LoadingStone.h"

#include <climits>

#include "core/EventManager.h"

void LoadingStone::OnTriggerEnter(gw::Collider& other) {
    if (!other.gameObject().compareTag("stone")) return;
    // Saturate rather than overflow if stones keep going in and out for a very long time.
    count = count > INT_MAX - kPerStone ? INT_MAX : count + kPerStone;
    EventManager::ShowSliderBar.Raise(true);
    EventManager::SliderFill.Raise(kTarget, count);
    if (count >= kTarget) {
        EventManager::ShowSliderBar.Raise(false);
        EventManager::GameCompleteEvent.Raise();
    }
}

void LoadingStone::Describe(gw::ClassBuilder<LoadingStone>& c) {
    GW_FIELD(c, count);
}

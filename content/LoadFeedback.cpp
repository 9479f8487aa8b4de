// Sits on the camera object, beside both views; hears each pour into the bed on the bus.
#include "content/LoadFeedback.h"

#include "core/EventManager.h"
#include "kit/vehicle_kit.h"
#include "platform/device.h"
#include "platform/store.h"
#include "services/settings.h"

void LoadFeedback::OnEnable() {
    EventManager::fillUpDumperSandEvent.Subscribe(this, &LoadFeedback::Landed);
}

void LoadFeedback::OnDisable() {
    EventManager::fillUpDumperSandEvent.Unsubscribe(this, &LoadFeedback::Landed);
}

void LoadFeedback::Landed() {
    const gw::Settings* settings = engine().service<gw::Settings>();
    if (settings && !settings->controls.feedback) return;
    if (gw::AudioSource* knock = thud.get()) knock->Play();
    // The player's own switch in the settings dialog ("vibration" = 1 is off) stills what moves;
    // the knock is a sound and follows the sound switch.
    if (engine().store().getInt("vibration") == 1) return;
    if (auto* follow = gameObject().getComponent<gw::FollowCamera>())
        follow->shake(shakeMetres, shakeSeconds);
    if (auto* orbit = gameObject().getComponent<gw::OrbitCamera>())
        orbit->shake(shakeMetres, shakeSeconds);
    engine().device().vibrate(buzzStrength, buzzSeconds);
}

void LoadFeedback::Describe(gw::ClassBuilder<LoadFeedback>& c) {
    GW_FIELD(c, shakeMetres);
    GW_FIELD(c, shakeSeconds);
    GW_FIELD(c, buzzStrength);
    GW_FIELD(c, buzzSeconds);
    GW_FIELD(c, thud);
}

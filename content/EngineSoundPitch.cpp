// Reads the revs from the controller the driving buttons write to; a machine without one (the
// tracked excavator) keeps its idle note.
#include "content/EngineSoundPitch.h"

#include <cmath>

#include "platform/physics/wheeled_vehicle.h"
#include "platform/wiring.h"
#include "vehicle/GameController.h"

float EngineSoundPitch::PitchFor(float rpm, float minRpm, float maxRpm) const {
    if (!std::isfinite(rpm) || !(maxRpm > minRpm)) return idlePitch;
    const float t = gw::clampf((rpm - minRpm) / (maxRpm - minRpm), 0, 1);
    return idlePitch + (topPitch - idlePitch) * t;
}

void EngineSoundPitch::Update() {
    auto* source = gameObject().getComponent<gw::AudioSource>();
    if (!GW_WIRED(source)) return;
    float pitch = idlePitch;
    if (auto* buttons = engine().findComponent<GameController>())
        if (gw::WheeledVehicleController* car = buttons->carControls.get())
            pitch = PitchFor(car->engineRpm(), car->minRpm, car->maxRpm);
    source->pitch = pitch;
}

void EngineSoundPitch::Describe(gw::ClassBuilder<EngineSoundPitch>& c) {
    GW_FIELD(c, idlePitch);
    GW_FIELD(c, topPitch);
}

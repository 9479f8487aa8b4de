// How far a pad's trigger or stick holds a driving control. The on-screen pedals and turn
// buttons are all or nothing; held from a pad they get its amount every frame: a half-pressed
// trigger is half throttle. On the desktop the turn buttons also hold the "Horizontal" axis the
// driving input reads there, so a finger or key on them steers as on a phone.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "vehicle/GameController.h"

class AnalogDrive : public gw::Component {
    GW_COMPONENT(AnalogDrive)
public:
    // The objects whose GameController the panel's buttons drive.
    std::vector<gw::Ref<gw::GameObject>> drivers;

    void Race(float amount);
    void Reverse(float amount);
    void SteerLeft(float amount);
    void SteerRight(float amount);

    static void Describe(gw::ClassBuilder<AnalogDrive>& c);

private:
    void Throttle(float demand);
    void Steer(const char* source, float demand);
};

// A mark on a mode's card, shown while that mode is the saved one: the mode selection tells
// which mode its Play button goes on with.
#pragma once

#include <string>

#include "platform/objects.h"

class ChosenModeMark : public gw::Component {
    GW_COMPONENT(ChosenModeMark)
public:
    std::string mode;  // "CareerMode" or "RainyMode"
    gw::Ref<gw::GameObject> mark;

    void Start() override;

    static void Describe(gw::ClassBuilder<ChosenModeMark>& c);
};

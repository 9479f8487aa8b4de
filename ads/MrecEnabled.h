// Put on a panel that carries the MREC: the MREC is asked for while the panel is shown.
#pragma once

#include "platform/objects.h"

class MrecEnabled : public gw::Component {
    GW_COMPONENT(MrecEnabled)
public:
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(gw::ClassBuilder<MrecEnabled>& c);
};

// Lets a button show or hide a panel of the scene: the component sits on the panel itself.
#pragma once

#include "platform/objects.h"

class PanelToggle : public gw::Component {
    GW_COMPONENT(PanelToggle)
public:
    void Show();
    void Hide();

    static void Describe(gw::ClassBuilder<PanelToggle>& c);
};

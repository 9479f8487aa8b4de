// Makes one of the level's two main vehicles (its children: 0 dumper, 1 excavator) the
// player's, and holds its body still while the player works the vehicle's tool.
#pragma once

#include "platform/objects.h"

class VehicleManager : public gw::Component {
    GW_COMPONENT(VehicleManager)
public:
    // The terrain object that levels 5 and 7 move, and where it goes.
    gw::Ref<gw::GameObject> Terain;
    gw::Ref<gw::GameObject> Postion;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(gw::ClassBuilder<VehicleManager>& c);

private:
    void ChangeVehicle(int index);
    void FreezeVehicle(bool temp);

    gw::Ref<gw::GameObject> currentVehicle;
};

// Points the minimap at a vehicle and lights that vehicle's map marker.
#pragma once

#include "kit/vehicle_kit.h"
#include "platform/objects.h"

class MiniMapManager : public gw::Component {
    GW_COMPONENT(MiniMapManager)
public:
    gw::Ref<gw::MiniMap> target;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    // Levels with an extra vehicle raise no switch: follow that vehicle once the setup shows it.
    void Update() override;

    static void Describe(gw::ClassBuilder<MiniMapManager>& c);

private:
    void setTarget(gw::GameObject* vehicle);

    int extraVehicleLevel = 0;  // the running level when it has an extra vehicle still to follow
};

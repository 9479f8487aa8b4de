// Points the minimap at a vehicle and lights that vehicle's map marker.
#pragma once

#include "platform/engine.h"
#include "platform/vehicle_kit.h"

class MiniMapManager : public gw::Component {
    GW_COMPONENT(MiniMapManager)
public:
    gw::Ref<gw::MiniMap> target;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(gw::ClassBuilder<MiniMapManager>& c);

private:
    void setTarget(gw::GameObject* vehicle);
};

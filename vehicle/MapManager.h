// An older listener of the minimap-target event, kept on the scene; it takes no action.
#pragma once

#include "platform/objects.h"

class MapManager : public gw::Component {
    GW_COMPONENT(MapManager)
public:
    void OnEnable() override;
    void OnDisable() override;

    // Deliberately empty: MiniMapManager does the retargeting.
    void SetTarget(gw::GameObject* vehicle);

    static void Describe(gw::ClassBuilder<MapManager>& c);
};

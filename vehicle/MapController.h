// The full-screen map: opened from the minimap with the game paused, closed by its cross button.
#pragma once

#include "platform/objects.h"

class MapController : public gw::Component {
    GW_COMPONENT(MapController)
public:
    gw::Ref<gw::GameObject> mainCanvas;
    gw::Ref<gw::GameObject> minimapCanvas;
    gw::Ref<gw::GameObject> mapCamera;
    gw::Ref<gw::GameObject> MainCamera;
    gw::Ref<gw::GameObject> crossBtn;

    void Start() override;
    void zoom();
    void Cross();

    static void Describe(gw::ClassBuilder<MapController>& c);
};

// The full-screen map: opened from the minimap with the game paused, closed by its cross button.
// The minimap goes with the driving controls once the level is over (the machine parked or the
// level complete).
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

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void zoom();
    void Cross();

    static void Describe(gw::ClassBuilder<MapController>& c);

private:
    void Parked(gw::GameObject* vehicle, gw::GameObject* zone);
    void LevelComplete();
};

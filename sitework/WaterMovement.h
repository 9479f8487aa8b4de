// Scrolls the water surface's texture sideways on game time, so it stops with the game.
#pragma once

#include <memory>

#include "platform/objects.h"
#include "platform/visuals.h"

class WaterMovement : public gw::Component {
    GW_COMPONENT(WaterMovement)
public:
    std::shared_ptr<gw::Material> water;

    static constexpr float kStep = 0.01f;
    static constexpr float kRate = 0.03f;

    void Start() override;
    void Move();

    static void Describe(gw::ClassBuilder<WaterMovement>& c);
};

// Points the cameras at whichever vehicle becomes the player's, so the levels that do not aim
// the cameras themselves still follow, and show the dashboard of, the machine being driven.
#pragma once

#include "platform/objects.h"

class FollowCameraTarget : public gw::Component {
    GW_COMPONENT(FollowCameraTarget)
public:
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(gw::ClassBuilder<FollowCameraTarget>& c);

private:
    void Aim(gw::GameObject* vehicle);
};

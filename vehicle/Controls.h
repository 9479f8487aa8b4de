// Maps a steering-scheme name to the vehicle kit's two global steering switches.
#pragma once

#include <string>

#include "platform/objects.h"
#include "platform/session.h"

class Controls : public gw::Component {
    GW_COMPONENT(Controls)
public:
    // Kept per game (the engine's session), reached through the names below.
    struct ClassWide {
        gw::Ref<Controls> instance;
    };
    // The Controls whose scene started last.
    static constexpr gw::PerGame<&ClassWide::instance> instance{};

    void Start() override;
    // "steering", "tilt" or "LftRigjtBtns", compared exactly; any other text changes nothing.
    void Button(const std::string& My_Control);

    static void Describe(gw::ClassBuilder<Controls>& c);
};

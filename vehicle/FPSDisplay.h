// A frame-time readout in the top-left corner, smoothed over recent frames.
#pragma once

#include <string>

#include "platform/objects.h"

class FPSDisplay : public gw::Component {
    GW_COMPONENT(FPSDisplay)
public:
    void Update() override;
    void OnGUI() override;

    // "{0:0.0} ms ({1:0.} fps)" for a frame time in seconds; no frame measured yet reads 0 fps.
    static std::string FormatReadout(float frameSeconds);

    static void Describe(gw::ClassBuilder<FPSDisplay>& c);

private:
    float deltaTime = 0;
    // The readout last drawn and the frame time it reads: the smoothed time settles, and the
    // text is formatted again only when it moves.
    std::string readout_;
    float readoutFor_ = -1;
};

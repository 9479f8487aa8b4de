// A frame-time readout in the top-left corner, smoothed over recent frames.
#pragma once

#include <cmath>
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
    // The two rounded numbers the readout shows (always finite); -0 and 0 print differently, so
    // they count as different.
    struct Shown {
        double ms = 0, fps = 0;
        friend bool operator==(Shown a, Shown b) {
            return a.ms == b.ms && a.fps == b.fps && std::signbit(a.ms) == std::signbit(b.ms) &&
                   std::signbit(a.fps) == std::signbit(b.fps);
        }
    };
    static Shown ShownFor(float frameSeconds);

    float deltaTime = 0;
    // The readout last drawn, the frame time it reads and the numbers it shows: the text is
    // formatted again only when the shown numbers move.
    std::string readout_;
    float readoutFor_ = -1;
    Shown shown_;
};

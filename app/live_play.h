// Play in the window that a script can replay: the operator's attract mode (`play --autopilot`)
// and recorded play (`play --record`). The game runs as a scripted run does (a fresh game of
// its own, the built-in settings, the given seed), driven frame by frame in real time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backends/sdl_window.h"
#include "platform/device_event.h"
#include "platform/engine.h"

struct LivePlayOptions {
    gw::WindowOptions window;
    int level = 0;  // 0: from the launch screen (the attract mode: from level 1, on and on)
    bool rain = false;
    bool autopilot = false;
    std::uint64_t seed = 1;
    long long frames = 0;    // 0: until the window closes or the game quits
    double frameTime = 0;    // 0: real time; else every frame lasts this long
    std::string record;      // the recording's path, or empty
    std::string screenshot;  // with frames: a picture of the last frame
    std::string transcript;  // the run's transcript's path, or empty
    bool stats = false;      // print the frame rate and the passes' times
};

// The player's devices for a run's `device` lines, as the window's live input uses them.
std::function<std::unique_ptr<gw::DeviceEvents>(gw::Engine&)> playerDevices();

// The exit status: 0, or 1 when the operator lost a level or a file could not be written, 2
// when no window opens.
int playLive(const LivePlayOptions& options);

// The device events go straight to the player's devices.
#include "backends/input/sdl_input.h"

#include <string>

namespace gw {

SdlInput::SdlInput(Engine& engine, const ControlSettings& settings)
    : devices_(engine, settings),
      events_(
          engine, [this](const DeviceEvent& e) { devices_.apply(e); },
          [&engine](const std::string& line) { engine.log(line); }) {
    reportUnknownKeys(settings, [&engine](const std::string& line) { engine.log(line); });
}

}  // namespace gw

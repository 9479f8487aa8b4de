// The device events go straight to the player's devices.
#include "backends/input/sdl_input.h"

#include <string>

#include "platform/device.h"

namespace gw {

// devices_ is declared before events_, so the target of the sink exists before events_ is built
// and outlives it.
SdlInput::SdlInput(Engine& engine, const ControlSettings& settings)
    : engine_(engine),
      devices_(engine, settings),
      events_(
          engine, [this](const DeviceEvent& e) { devices_.apply(e); },
          [&engine](const std::string& line) { engine.log(line); }) {
    reportUnknownKeys(settings, [&engine](const std::string& line) { engine.log(line); });
    engine.device().setVibrator([this](float s, float t) { events_.rumble(s, t); });
}

SdlInput::~SdlInput() {
    // The vibrator callback captures this, so it is emptied before the members are destroyed.
    engine_.device().setVibrator({});
}

}  // namespace gw

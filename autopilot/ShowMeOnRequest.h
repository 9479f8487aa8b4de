// "Show me" in the game's own window: when the player asks for it (the hints' Show me button,
// its key or pad button), the operator plays the level's next step through the player's controls
// at once, outside any script, then lets go; a press of the player's hands the controls back
// right away.
#pragma once

#include <memory>

#include "autopilot/ShowMe.h"

namespace gw {
class Engine;
}

namespace autopilot {

class ShowMeOnRequest {
public:
    // Before each frame: starts a step when one was asked for, plays the one going on.
    void frame(gw::Engine& e);
    // Between two frames, at every press of the player's.
    void playerPressed(gw::Engine& e);
    bool showing() const { return showMe_ != nullptr; }

private:
    std::unique_ptr<ShowMe> showMe_;
};

}  // namespace autopilot

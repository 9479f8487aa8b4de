#include "autopilot/ShowMeOnRequest.h"

#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "ui/ContextHints.h"

namespace autopilot {

void ShowMeOnRequest::frame(gw::Engine& e) {
    gw::GameObject* canvas = e.find("HUDCanvas");
    ContextHints* hints = canvas ? canvas->getComponent<ContextHints>() : nullptr;
    // Asked again while showing: the request waits until this step is over.
    if (hints && !showMe_ && hints->TakeShowMeRequest())
        showMe_ = std::make_unique<ShowMe>(e.store().getInt("levelno"));
    if (!showMe_) return;
    std::vector<std::string> lines;
    // Without the level's HUD (another scene) there is nothing to show.
    const bool going = hints && showMe_->act(e, lines);
    for (const std::string& line : lines) playDirectly(e, line);
    if (!going) {
        showMe_->takeOverNow(e);
        showMe_.reset();
    }
}

void ShowMeOnRequest::playerPressed(gw::Engine& e) {
    if (!showMe_) return;
    showMe_->takeOverNow(e);
    showMe_.reset();
}

}  // namespace autopilot

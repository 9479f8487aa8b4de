// The window's focus events are the ones SdlDeviceEvents reads as the focus; the combined focus
// reaches it as the window events it reads.
#include "backends/web/page_focus.h"

#include <SDL2/SDL.h>

#include <optional>

namespace gw::web {

namespace {

// The window's focus an event reports: lost (false), gained (true), or none.
std::optional<bool> windowFocusOf(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    return false;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    return true;
                default:
                    return std::nullopt;
            }
        case SDL_APP_WILLENTERBACKGROUND:
            return false;
        case SDL_APP_DIDENTERFOREGROUND:
            return true;
        default:
            return std::nullopt;
    }
}

}  // namespace

bool PageFocus::handle(const SDL_Event& event) {
    const std::optional<bool> has = windowFocusOf(event);
    if (!has) return false;
    window_ = *has;
    settle();
    return true;
}

void PageFocus::setCovered(bool covered) {
    covered_ = covered;
    settle();
}

void PageFocus::leftFullScreen() {
    if (!heard_) return;
    tell(false);
    tell(true);
}

void PageFocus::settle() {
    const bool now = window_ && !covered_;
    if (now == heard_) return;
    heard_ = now;
    tell(now);
}

void PageFocus::tell(bool focused) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    input_.handle(e);
}

}  // namespace gw::web

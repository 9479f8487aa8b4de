// The game's focus in the browser: the window's own, as SDL reports it, and the page covering
// the game (the "turn your phone" hint while the phone is held upright), which hides it as
// another window in front would. The game's input hears the focus lost while either holds, and
// gained once neither does, through the same window events as on the desktop: a running level
// pauses, the sound goes quiet and comes back, and coming back resumes nothing by itself.
#pragma once

#include "backends/input/sdl_input.h"

namespace gw::web {

class PageFocus {
public:
    explicit PageFocus(SdlInput& input) : input_(input) {}

    // Takes the window's SDL event before the input does: true when it was the window's focus
    // (handled here; the input hears the focus only as both sources give it).
    bool handle(const SDL_Event& event);
    // Whether the page covers the game now; asked each frame.
    void setCovered(bool covered);

    // The page left full screen (the back gesture, Esc): on a phone the browser's own interface
    // comes over the game, so the input hears the focus lost and at once regained, as when
    // another window came and went (a running level pauses and waits for the player).
    void leftFullScreen();

    // The focus the input heard last.
    bool focused() const { return heard_; }

private:
    void settle();
    void tell(bool focused);

    SdlInput& input_;
    bool window_ = true;
    bool covered_ = false;
    bool heard_ = true;
};

}  // namespace gw::web

// The browser's focus: the window's focus events and the page covering the game (the "turn your
// phone" hint) heard by the game's input as one focus, lost while either holds it back and
// gained only once neither does; and in a running level the hint pauses it as the window's focus
// loss does, the level staying paused when the focus comes back.
#include "backends/web/page_focus.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "../../content/GameWorld.h"
#include "platform/objects.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "services/settings.h"

namespace {

struct Focus : GameWorld {
    gw::SdlInput input{engine, gw::Settings::defaults().controls};
    gw::web::PageFocus focus{input};
    std::string heard;  // one letter for each focus the input heard: L lost, G gained

    Focus() {
        input.onFocus([this](bool has) { heard += has ? 'G' : 'L'; });
    }
    // The window's event through the page's focus first, as the browser build hands them on.
    void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        if (!focus.handle(e)) input.handle(e);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            input.update();
            engine.frame(1.0 / 60.0);
        }
    }
};

// Steps: c the page covers the game, u it no longer does, l the window's focus lost, g gained,
// f the page left full screen; heard, for each step, what the input heard then: L lost, G gained, .
// nothing.
struct SequenceCase {
    const char* steps;
    const char* heard;
};

TEST(PageFocus, TheWindowsFocusAndTheCoveringHintMakeOneFocus) {
    const SequenceCase cases[] = {
        {"cu", "LG"},
        {"lg", "LG"},
        // Covered, then the window's focus goes and comes back: still covered.
        {"clgu", "L..G"},
        // The window's focus gone, covered and uncovered meanwhile: gained with the window.
        {"lcug", "L..G"},
        {"clug", "L..G"},
        // Asked each frame: the same answer again is no news.
        {"ccuu", "L.G."},
        {"llgg", "L.G."},
        {"cucu", "LGLG"},
        // Leaving full screen is a focus lost and regained at once; with the focus already
        // gone it is no news, and the focus comes back only as it would have.
        {"f", "LG"},
        {"ff", "LGLG"},
        {"cfu", "L.G"},
        {"lfg", "L.G"},
    };
    for (const auto& c : cases) {
        Focus f;
        std::string heard;
        for (const char* s = c.steps; *s; ++s) {
            f.heard.clear();
            switch (*s) {
                case 'c':
                    f.focus.setCovered(true);
                    break;
                case 'u':
                    f.focus.setCovered(false);
                    break;
                case 'l':
                    f.window(SDL_WINDOWEVENT_FOCUS_LOST);
                    break;
                case 'g':
                    f.window(SDL_WINDOWEVENT_FOCUS_GAINED);
                    break;
                case 'f':
                    f.focus.leftFullScreen();
                    break;
            }
            heard += f.heard.empty() ? "." : f.heard;
        }
        EXPECT_EQ(heard, c.heard) << c.steps;
        EXPECT_TRUE(f.focus.focused()) << c.steps;
    }
}

TEST(PageFocus, OtherWindowEventsGoToTheInput) {
    Focus f;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    EXPECT_FALSE(f.focus.handle(e));
    e.type = SDL_KEYDOWN;
    EXPECT_FALSE(f.focus.handle(e));
}

TEST(PageFocus, TheHintOverARunningLevelPausesItAndItStaysPausedWhenTurnedBack) {
    Focus f;
    f.engine.store().setInt("levelno", 1);
    f.engine.store().setString("Mode_selection", "CareerMode");
    f.load(4, 3);
    for (int i = 0; i < 5 && gw::topDialog(f.engine) &&
                    gw::topDialog(f.engine)->gameObject().name() != "HUDCanvas";
         ++i) {
        f.input.controls().keyDown("Return");
        f.frames(1);
        f.input.controls().keyUp("Return");
        f.frames(1);
    }
    ASSERT_EQ(f.engine.timeScale(), 1.0f);
    ASSERT_EQ(f.engine.find("PauseDialoge"), nullptr);
    f.focus.setCovered(true);
    f.frames(60);
    EXPECT_EQ(f.engine.timeScale(), 0.0f);
    EXPECT_NE(f.engine.find("PauseDialoge"), nullptr);
    f.focus.setCovered(false);
    f.frames(60);
    EXPECT_EQ(f.heard, "LG");
    EXPECT_EQ(f.engine.timeScale(), 0.0f);
    EXPECT_NE(f.engine.find("PauseDialoge"), nullptr);
}

}  // namespace

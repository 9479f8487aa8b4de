// The mode selection's tick marks the saved mode, the one its Play button goes on with; nothing
// saved yet (or anything unknown) is the career.
#include "content/ChosenModeMark.h"

#include <gtest/gtest.h>

#include "GameWorld.h"
#include "ScreenViews.h"
#include "platform/store.h"

namespace {

TEST(ChosenModeMark, TheSavedModesCardCarriesTheTick) {
    const struct {
        const char* saved;  // null: never saved
        bool career, rain;
    } cases[] = {
        {nullptr, true, false},
        {"CareerMode", true, false},
        {"RainyMode", false, true},
        {"Sunny", true, false},
    };
    for (const auto& c : cases) {
        GameWorld w;
        if (c.saved) w.engine.store().setString("Mode_selection", c.saved);
        w.load(2);
        auto shown = [&](const char* path) {
            gw::GameObject* o = screens::findPath(w, path);
            EXPECT_NE(o, nullptr) << path;
            return o && o->activeInHierarchy();
        };
        const char* saved = c.saved ? c.saved : "(none)";
        EXPECT_EQ(shown("ModeSelection/CareerButton/Chosen"), c.career) << saved;
        EXPECT_EQ(shown("ModeSelection/RainButton/Chosen"), c.rain) << saved;
    }
}

}  // namespace

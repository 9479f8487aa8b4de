// The main menu's dialogs and the medium rectangle: a dialog that carries the ad stands beside
// it, clear of it; one that hides the ad (the exit dialog) stands in the middle of the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameWorld.h"
#include "backends/ad_card.h"
#include "platform/ui.h"
#include "services/ads_sdk.h"

namespace {

bool mrecShown(GameWorld& w) {
    for (const gw::AdViewState& v : w.services.ads().views())
        if (v.format == gw::AdFormat::Mrec && v.visible()) return true;
    return false;
}

bool overlap(const gw::Rect& a, const gw::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST(MenuDialogs, StandBesideTheMediumRectangleOnlyWhileItIsShown) {
    struct Case {
        const char* opens;  // the main menu's operation
        const char* dialog;
        bool mrec;  // the ad is shown with the dialog
    } cases[] = {
        {"MainMenuScipt.SettingBtn", "SettingDialoge", true},
        {"MainMenuScipt.ExitBtn", "ExitDialoge", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        GameWorld w;
        w.engine.device().setScreenSize(1920, 1080);
        // From the launch scene, which starts the ads, to the menu once they are loaded.
        w.load(0);
        for (int i = 0; i < 600 && !w.services.ads().isInitialized(); ++i) w.engine.runFrames(1);
        w.engine.runFrames(300);
        w.load(1, 60);
        gw::Component* menu = w.engine.findComponent("MainMenuScipt");
        ASSERT_NE(menu, nullptr);
        w.engine.registry().call(*menu, c.opens, {}, w.engine.log());
        w.engine.runFrames(30);
        gw::GameObject* d = w.engine.find(c.dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(mrecShown(w), c.mrec);
        const gw::Rect r = d->getComponent<gw::RectTransform>()->screenRect();
        const gw::Rect mrec =
            gw::adViewRect(gw::AdFormat::Mrec, gw::AdPosition::CenterLeft, 1920, 1080);
        if (c.mrec)
            EXPECT_FALSE(overlap(r, mrec));
        else
            EXPECT_LT(std::fabs(r.center().x - 960), 1.0f)
                << "off the middle by " << r.center().x - 960;
    }
}

}  // namespace

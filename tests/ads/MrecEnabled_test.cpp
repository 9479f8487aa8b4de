#include "ads/MrecEnabled.h"

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "tests/ads/AdsScene.h"

namespace {

using gw::AdFormat;

// Two panels of a menu that each carry the MREC, both hidden when the scene starts.
class MrecEnabledTest : public AdsScene {
protected:
    // Scenes are numbered in the order they are added: the base SetUp() takes 0 to 2, so it must
    // run first for this one to be 3.
    static constexpr int kPanels = 3;

    void SetUp() override {
        AdsScene::SetUp();
        engine.scenes().add("Panels", [this](gw::Engine& e) {
            auto& canvas = e.createObject("Canvas");
            for (gw::GameObject** p : {&exitPanel, &settingsPanel}) {
                *p = &e.createObject(p == &exitPanel ? "ExitPanel" : "SettingsPanel", &canvas);
                (*p)->addComponent<MrecEnabled>();
                (*p)->setActive(false);
            }
        });
    }
    void openPanels() {
        launchAndLoad();
        engine.loadSceneNow(kPanels);
        engine.frame(kDt);
    }
    bool mrecShown() { return viewShown(AdFormat::Mrec, ids().mrecAdUnitId); }

    gw::GameObject* exitPanel = nullptr;
    gw::GameObject* settingsPanel = nullptr;
};

TEST_F(MrecEnabledTest, ShowingAHostShowsTheMrecAndHidingItHidesItEvenWithAnotherUp) {
    openPanels();
    EXPECT_FALSE(mrecShown());
    exitPanel->setActive(true);
    EXPECT_TRUE(mrecShown());
    settingsPanel->setActive(true);
    exitPanel->setActive(false);
    EXPECT_FALSE(mrecShown()) << "the last host to close decides, not the count of open ones";
    exitPanel->setActive(true);
    EXPECT_TRUE(mrecShown());
}

TEST_F(MrecEnabledTest, LeavingTheSceneWithAHostUpHidesTheMrec) {
    openPanels();
    settingsPanel->setActive(true);
    ASSERT_TRUE(mrecShown());
    // No panel is deactivated here; unloading the scene alone must hide the MREC.
    engine.loadSceneNow(kMenu);
    EXPECT_FALSE(mrecShown());
}

TEST_F(MrecEnabledTest, WithAdsRemovedAHostShowsNothing) {
    // Stored before openPanels() launches, so the manager starts with the flag already set.
    engine.store().setInt("remove_ads", 1);
    openPanels();
    exitPanel->setActive(true);
    EXPECT_FALSE(mrecShown());
    exitPanel->setActive(false);
    EXPECT_FALSE(mrecShown());
}

TEST_F(MrecEnabledTest, AHostWithoutAManagerIsHarmless) {
    openPanels();
    // Dropped only after openPanels(), since launching creates the manager.
    AdsManager::instance.reset();
    exitPanel->setActive(true);
    exitPanel->setActive(false);
    EXPECT_FALSE(mrecShown());
}

}  // namespace

// Opening and closing the full-screen map: the exact order of its steps, the time scale, the
// banner, and the minimap hidden at start in the levels without one.
#include "vehicle/MapController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "core/LevelManager.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "services/game_services.h"
#include "tests/support/engine_test.h"

namespace {

// Opens and closes the map and checks what happens to the canvases, cameras, time scale and
// banner. Probes on the shown and hidden objects and a listener on the engine's trace write to one
// journal, so the order across them can be compared. The probes are created inside the scene and
// reach that journal through this pointer, which stays null until the scene is built and has run a
// frame; start-up changes are therefore not recorded.
std::vector<std::string>* gJournal = nullptr;

// Notes its object being shown or hidden.
class ShowProbe : public gw::Component {
    GW_COMPONENT(ShowProbe)
public:
    void OnEnable() override { note("on"); }
    void OnDisable() override { note("off"); }

private:
    void note(const char* what) {
        if (gJournal) gJournal->push_back(gameObject().name() + " " + what);
    }
};

struct MapFixture : gwtest::EngineTest {
    gw::GameServices services{engine, gw::Settings::defaults()};
    MapController* map = nullptr;
    LevelManager* level = nullptr;
    gw::GameObject* minimap = nullptr;
    std::vector<std::string> journal;

    void SetUp() override {
        EngineTest::SetUp();
        engine.store().setInt("levelno", 1);
    }
    // The probes and the trace listener both write into the fixture's journal, so they are
    // detached before the engine is torn down, when objects may still be disabled.
    void TearDown() override {
        gJournal = nullptr;
        engine.trace().setListener(nullptr);
        EngineTest::TearDown();
    }

    void build() {
        gwtest::loadScene(
            engine,
            [this](gw::Engine& e) {
                e.createObject("ads").addComponent<AdsManager>();
                auto probed = [&e](const char* name, bool shown) {
                    auto& o = e.createObject(name);
                    o.addComponent<ShowProbe>();
                    o.setActive(shown);
                    return &o;
                };
                auto* controls = probed("N_V_control", true);
                auto& lmObj = e.createObject("level");
                lmObj.setActive(false);
                level = &lmObj.addComponent<LevelManager>();
                level->N_V_control = controls;
                auto& m = e.createObject("map").addComponent<MapController>();
                m.mainCanvas = probed("mainCanvas", true);
                m.minimapCanvas = minimap = probed("minimapCanvas", true);
                m.mapCamera = probed("mapCamera", false);
                m.MainCamera = probed("MainCamera", true);
                m.crossBtn = probed("crossBtn", false);
                map = &m;
            },
            "L");
        LevelManager::instance = level;
        // One frame lets the start-up work run, including hiding the minimap, before recording
        // begins.
        engine.runFrames(1);
        gJournal = &journal;
        engine.trace().setListener([this](std::string_view kind, std::string_view details) {
            std::string d(details);
            // Other trace kinds and ads without a banner are dropped, since they would shift the
            // positions the tests compare.
            if (kind == "timescale" || (kind == "ad" && d.find("banner") != std::string::npos))
                journal.push_back(std::string(kind) + " " + d);
        });
    }
};

// Opening makes seven changes in a fixed order, with the time scale last of them, and only then
// hides the banner. Closing follows the same object order with each state reversed.
TEST_F(MapFixture, OpenAndCloseInOrder) {
    build();
    map->zoom();
    EXPECT_EQ(engine.timeScale(), 0.f);
    ASSERT_GE(journal.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 7),
              (std::vector<std::string>{"N_V_control off", "mapCamera on", "minimapCanvas off",
                                        "MainCamera off", "crossBtn on", "mainCanvas off",
                                        "timescale 0"}));
    EXPECT_EQ(journal[7].rfind("ad hide banner", 0), 0u) << journal[7];

    journal.clear();
    map->Cross();
    EXPECT_EQ(engine.timeScale(), 1.f);
    ASSERT_GE(journal.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 7),
              (std::vector<std::string>{"N_V_control on", "mapCamera off", "minimapCanvas on",
                                        "MainCamera on", "crossBtn off", "mainCanvas on",
                                        "timescale 1"}));
    bool shown = false;
    // The banner must be shown somewhere after the seven steps; other banner entries may come
    // before it.
    for (std::size_t i = 7; i < journal.size(); ++i)
        shown = shown || journal[i].rfind("ad show banner", 0) == 0;
    EXPECT_TRUE(shown);
}

// Closing writes a time scale of 1 and does not restore the value found on opening, so a 0 set
// beforehand is lost.
TEST_F(MapFixture, ClosingAfterAPauseResumes) {
    build();
    engine.setTimeScale(0);
    map->zoom();
    map->Cross();
    EXPECT_EQ(engine.timeScale(), 1.f);
}

TEST_F(MapFixture, WorksWithoutLevelManagerOrAdManager) {
    build();
    LevelManager::instance.reset();
    engine.destroy(AdsManager::instance->gameObject());
    // Lets the destruction take effect, so the map runs with neither manager present.
    engine.runFrames(1);
    map->zoom();
    EXPECT_EQ(engine.timeScale(), 0.f);
    map->Cross();
    EXPECT_EQ(engine.timeScale(), 1.f);
}

TEST_F(MapFixture, MinimapHiddenAtStartInLevelsWithoutOne) {
    struct Case {
        int levelno;
        bool minimapShown;
    } cases[] = {{1, true}, {3, false}, {7, false}, {12, false}, {11, true}, {13, true}};
    for (const auto& c : cases) {
        // The level number has to be stored before build, by whose first frame the minimap is
        // hidden or left shown.
        engine.store().setInt("levelno", c.levelno);
        build();
        EXPECT_EQ(minimap->activeSelf(), c.minimapShown) << c.levelno;
        // Closing shows the minimap whatever the level, so one open and close undoes the start-up
        // hiding in levels 3, 7 and 12.
        map->zoom();
        map->Cross();
        EXPECT_TRUE(minimap->activeSelf()) << "shown from then on, level " << c.levelno;
        TearDown();
    }
}

TEST_F(MapFixture, MapAndCrossButtonsCallByName) {
    build();
    auto& mapButton = engine.createObject("map button").addComponent<gw::Button>();
    mapButton.onClick.push_back({&map->gameObject(), "MapController.zoom", {}});
    // crossBtn is hidden until the map opens, so the map button is clicked first.
    auto& cross = map->crossBtn->addComponent<gw::Button>();
    cross.onClick.push_back({&map->gameObject(), "MapController.Cross", {}});
    mapButton.click();
    EXPECT_TRUE(map->crossBtn->activeSelf());
    EXPECT_EQ(engine.timeScale(), 0.f);
    cross.click();
    EXPECT_FALSE(map->crossBtn->activeSelf());
    EXPECT_EQ(engine.timeScale(), 1.f);
}

}  // namespace

// The hints in context on a first play of the first drive, the first dig and the first stone
// lift: each shows at its moment, goes once done and stays gone in a later run of the game
// (kept in the store's file); the pause dialog's button brings them back.
#include "ui/ContextHints.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../content/GameWorld.h"
#include "hooks/game_hooks.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/visuals.h"
#include "tests/support/scripts.h"
#include "ui/ScreenBox.h"

namespace {

const char* const kLevel1 = R"(store-string unlockvideo "false"
store-int unlocklevelno 12
store-int levelno 1
store-string Mode_selection "CareerMode"
scene 4
frames 3
expect active name:HintPanel no
click name:ObjectiveOk
click name:ButtonsSteer
frames 2
)";

const char* const kLevel3 = R"(store-int levelno 3
scene 4
frames 3
click name:ObjectiveOk
click name:HelpClose
frames 2
)";

const char* const kLevel12 = R"(store-int levelno 12
scene 4
frames 3
click name:ObjectiveOk
click name:ButtonsSteer
frames 2
)";

// The first play: each hint with the keys of the default key map (no device used yet on a
// desktop), gone once done.
const std::string kFirstPlay = std::string(kLevel1) + R"(expect active name:HintPanel yes
expect text name:HintText "Hold W/Up to drive, A/Left and D/Right to steer. Follow the checkpoints."
teleport name:DumperTruck path:Levels/Level1/CheckPoints/CheckPoint1
frames 3
expect active name:HintPanel no
expect store hint_drive 1
)" + kLevel3 + R"(expect active name:HintPanel yes
expect text name:HintText "I and K move the boom."
expect active name:HintDiagram yes
expect text name:DiagramTitle "Arm keys"
axis Vertical1 1
wait 0.5
expect store hint_boom 1
expect text name:HintText "Hold I: push up to curl the bucket and fill it."
wait 2
axis Vertical1 0
frames 2
expect store hint_fill 1
expect text name:HintText "Swing over the bed and open the bucket to pour: J/L swing, Keypad 6/O opens."
axis Vertical1 -1
wait 2.5
axis Vertical1 0
axis Horizontal1 1
wait 3.6
axis Horizontal1 0
axis Horizontal 1
until event fillUpDumperSandEvent within 5
axis Horizontal 0
frames 2
expect store hint_pour 1
expect active name:HintPanel no
expect active name:HintDiagram no
)" + kLevel12 + R"(expect active name:HintPanel yes
expect text name:HintText "Press T to work the arm."
click name:SwitchToTools
frames 2
click name:HelpClose
frames 2
expect store hint_tools 1
expect text name:HintText "Swing to a stone (J/L) and dig in just short of it (I): it rolls into the bucket. Lift it out with K."
teleport path:Levels/Level12/Stone1 name:DiggingProbe
frames 2
expect store hint_stone 1
expect text name:HintText "Swing over the dumper's bed and lower the stone onto it, then open the bucket (Keypad 6/O)."
teleport path:Levels/Level12/Stone1 name:StoneLoadingZone
frames 3
expect active name:GameCompleteDialoge yes
expect active name:HintPanel no
expect store hint_drop 1
)";

// The same levels again in a later run of the game: no hint at any of those moments.
const std::string kSecondPlay = std::string(kLevel1) + R"(expect active name:HintPanel no
)" + kLevel3 + R"(expect active name:HintPanel no
expect active name:HintDiagram no
axis Vertical1 1
wait 2.5
axis Vertical1 0
expect active name:BucketSand yes
frames 2
expect active name:HintPanel no
)" + kLevel12 + R"(expect active name:HintPanel no
click name:SwitchToTools
frames 2
click name:HelpClose
frames 2
expect active name:HintPanel no
)";

// Then the pause dialog's button: the first hint of the level is back.
const std::string kShownAgain = std::string(kLevel1) + R"(expect active name:HintPanel no
click name:PauseButton
click name:HintsAgain
click name:Resume
frames 2
expect store hint_boom 0
expect active name:HintPanel yes
expect text name:HintText "Hold W/Up to drive, A/Left and D/Right to steer. Follow the checkpoints."
)";

TEST(ContextHints, ShownOnAFirstPlayGoneOnceDoneAndAfterARestart) {
    const std::filesystem::path store = std::filesystem::temp_directory_path() /
                                        ("gw_hints_test_" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(store);
    gw::scenario::RunOptions options;
    options.storePath = store.string();
    const struct {
        const char* what;
        const std::string& script;
    } runs[] = {
        {"first play", kFirstPlay}, {"second play", kSecondPlay}, {"shown again", kShownAgain}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        const auto r = gwtest::runScriptText(run.script, gameHooks(), options);
        EXPECT_EQ(r.failed, 0) << gwtest::transcriptText(r);
        EXPECT_GT(r.passed, 0);
    }
    std::filesystem::remove(store);
}

// The hint names the controls in the player's hands, and changes with them.
TEST(ContextHints, NameTheControlsOfTheDeviceUsedLast) {
    GameWorld world;
    gw::Engine& e = world.engine;
    e.store().setString("unlockvideo", "false");
    e.store().setInt("levelno", 3);
    e.store().setString("Mode_selection", "CareerMode");
    world.load(4);
    for (const char* name : {"ObjectiveOk", "HelpClose"})
        e.find(name)->getComponent<gw::Button>()->click();
    // The diagram names one key a direction (the shortest), so its labels fit under the sticks.
    const struct {
        gw::InputDevice device;
        const char* text;
        const char* rightStick;
    } cases[] = {
        {gw::InputDevice::Keyboard, "I and K move the boom.", "Y/H stick\nU/O bucket"},
        {gw::InputDevice::Pad, "The right stick up and down moves the boom.",
         "up/down boom\nsideways bucket"},
        {gw::InputDevice::Touch, "The left stick up and down moves the boom.",
         "up/down stick\nsideways bucket"},
        {gw::InputDevice::Mouse, "I and K move the boom.", "Y/H stick\nU/O bucket"},
    };
    for (const auto& c : cases) {
        e.input().setLastDevice(c.device);
        e.runFrames(2, 1.0 / 60);
        gw::GameObject* text = e.find("HintText");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getComponent<gw::Text>()->text, c.text);
        gw::GameObject* right = e.find("DiagramRight");
        ASSERT_NE(right, nullptr);
        EXPECT_EQ(right->getComponent<gw::Text>()->text, c.rightStick) << c.text;
        EXPECT_EQ(e.find("HintArrow") != nullptr, c.device == gw::InputDevice::Touch) << c.text;
    }
}

// "Show me" beside the hint costs a star at the level's end, whatever the time.
TEST(ContextHints, ShowMeCostsAStar) {
    const auto r = gwtest::runScriptText(std::string(kLevel1) + R"(expect active name:ShowMe yes
click name:ShowMe
teleport name:DumperTruck path:Levels/Level1/ParkingZone
frames 440
expect active name:GameCompleteDialoge yes
expect store stars1 2
)",
                                         gameHooks());
    EXPECT_EQ(r.failed, 0) << gwtest::transcriptText(r);
}

}  // namespace

namespace {

// The hint panel leaves clear what the hint is about (the next gate, the bucket, the dumper's
// bed, the stones and the arrow over them), at every step of a first play of levels 1, 3 and 12,
// in the desktop's layout and the touch screen's, and covers none of the level's controls.
struct Step {
    const char* what;
    ContextHints::Hint hint;          // the hint up after the step
    std::vector<const char*> clicks;  // buttons pressed first
    const char* axis = nullptr;       // then an axis held
    float value = 0;
    double seconds = 0;       // for this long (released after)
    bool aboutAPlace = true;  // the hint is about something in the world
};

struct Layout {
    const char* name;
    int width, height;
    bool touch;
};

std::string text(const gw::Rect& r) {
    return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) +
           " " + std::to_string(static_cast<int>(r.width)) + "x" +
           std::to_string(static_cast<int>(r.height));
}

bool below(const gw::GameObject* o, const gw::GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// What is wrong with where the panel stands now.
std::vector<std::string> placementFaults(gw::Engine& e, const ContextHints& hints, bool about) {
    std::vector<std::string> faults;
    gw::GameObject* panel = e.find("HintPanel");
    if (!panel) return {"no hint panel on screen"};
    const gw::Rect r = panel->getComponent<gw::RectTransform>()->screenRect();
    const gw::Camera* cam = gw::screenCamera(e);
    if (!cam) return {"no camera shows the screen"};
    const int w = e.device().screenWidth(), h = e.device().screenHeight();
    if (r.x < 0 || r.y < 0 || r.x + r.width > w || r.y + r.height > h)
        faults.push_back("panel " + text(r) + " leaves the screen");
    const auto targets = hints.targetsOf(hints.shown());
    if (targets.empty() && about) faults.push_back("the hint is about nothing shown");
    if (!targets.empty() && !about) faults.push_back("the hint is about " + targets[0]->name());
    for (gw::GameObject* t : targets) {
        const auto box = gw::screenBoxOf(*t, *cam, w, h);
        if (!box) {
            faults.push_back(t->name() + " is not drawn");
        } else if (gw::overlaps(*box, r)) {
            faults.push_back("panel " + text(r) + " covers " + t->name() + " at " + text(*box));
        }
    }
    for (gw::Component* c : e.allComponents())
        if (auto* b = dynamic_cast<gw::Button*>(c);
            b && b->isActiveAndEnabled() && !below(&b->gameObject(), panel))
            if (auto* rt = b->gameObject().getComponent<gw::RectTransform>();
                rt && gw::overlaps(rt->screenRect(), r))
                faults.push_back("panel " + text(r) + " covers the button " +
                                 b->gameObject().name());
    return faults;
}

void play(gw::Engine& e, const Step& s) {
    for (const char* name : s.clicks) {
        gw::GameObject* o = e.find(name);
        ASSERT_NE(o, nullptr) << name;
        o->getComponent<gw::Button>()->click();
    }
    e.runFrames(3, 1.0 / 60);
    if (s.axis) {
        e.input().setAxis(s.axis, s.value);
        e.runFrames(static_cast<int>(s.seconds * 60), 1.0 / 60);
        e.input().setAxis(s.axis, 0);
        e.runFrames(2, 1.0 / 60);
    }
}

}  // namespace

TEST(ContextHints, ThePanelLeavesTheWorkItTeachesClear) {
    using H = ContextHints::Hint;
    const struct {
        int level;
        std::vector<Step> steps;
    } levels[] = {
        {1, {{"at the start", H::Drive, {"ObjectiveOk", "ButtonsSteer"}}}},
        {3,
         {{"at the start", H::Boom, {"ObjectiveOk", "HelpClose"}, nullptr, 0, 0, false},
          {"boom moved", H::Fill, {}, "Vertical1", 1, 0.5},
          {"bucket filled", H::Pour, {}, "Vertical1", 1, 2},
          {"boom raised", H::Pour, {}, "Vertical1", -1, 2.5},
          {"swung over the bed", H::Pour, {}, "Horizontal1", 1, 3.6}}},
        {12,
         {{"at the start", H::Tools, {"ObjectiveOk", "ButtonsSteer"}},
          {"arm controls shown", H::Boom, {"SwitchToTools", "HelpClose"}, nullptr, 0, 0, false},
          {"boom moved", H::Stone, {}, "Vertical1", 1, 0.5}}},
    };
    const Layout layouts[] = {{"desktop", 1280, 720, false}, {"touch", 1292, 678, true}};
    for (const Layout& layout : layouts)
        for (const auto& l : levels) {
            GameWorld world;
            gw::Engine& e = world.engine;
            e.device().setTouchScreen(layout.touch);
            e.device().setScreenSize(layout.width, layout.height);
            e.store().setString("unlockvideo", "false");
            e.store().setInt("unlocklevelno", 12);
            e.store().setInt("levelno", l.level);
            e.store().setString("Mode_selection", "CareerMode");
            world.load(4);
            auto* hints = e.findComponent<ContextHints>();
            ASSERT_NE(hints, nullptr);
            for (const Step& s : l.steps) {
                SCOPED_TRACE(std::string(layout.name) + ", level " + std::to_string(l.level) +
                             ", " + s.what);
                play(e, s);
                ASSERT_EQ(hints->shown(), s.hint);
                std::string all;
                for (const std::string& f : placementFaults(e, *hints, s.aboutAPlace))
                    all += "\n  " + f;
                EXPECT_TRUE(all.empty()) << all;
            }
        }
}

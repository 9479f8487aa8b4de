// The interface as painted: the play button where its rectangle is, a pressed button darker and
// smaller, the objective's words inside its dialog, the parking bar's fill growing, and the
// stand-in ads unmistakable. Painted in software from the same draw list the GL pass draws.
// With GW_SCREENSHOT_DIR set, every screen is also written there as a PNG at three shapes, and
// as laid out for a touch screen on a small phone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "ScreenViews.h"
#include "backends/ad_card.h"
#include "backends/input/widget_focus.h"
#include "backends/pixmap_png.h"
#include "backends/ui_draw_list.h"
#include "platform/input.h"
#include "platform/toast.h"
#include "platform/ui.h"
#include "platform/virtual_joystick.h"

namespace {

using screens::findPath;

gw::art::Rgba pixel(const gw::art::Pixmap& p, gw::Vec2 screen) {
    // Screen points count from the bottom, pixmap rows from the top.
    return p.at(static_cast<int>(screen.x), p.height - 1 - static_cast<int>(screen.y));
}

float brightness(gw::art::Rgba c) {
    return 0.3f * c.r + 0.6f * c.g + 0.1f * c.b;
}

// Pixels inside a screen rectangle for which `test` holds.
int countIn(const gw::art::Pixmap& p, gw::Rect r, bool (*test)(gw::art::Rgba)) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            n += test(p.at(x, p.height - 1 - y));
    return n;
}

bool amber(gw::art::Rgba c) {
    return c.r > 0.8f && c.g > 0.4f && c.g < 0.85f && c.b < 0.3f;
}
bool green(gw::art::Rgba c) {
    return c.g > 0.5f && c.r < 0.5f && c.b < 0.5f;
}
bool light(gw::art::Rgba c) {
    return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
}
bool adYellow(gw::art::Rgba c) {
    return c.r > 0.9f && c.g > 0.7f && c.b < 0.3f;
}

gw::Rect rectOf(GameWorld& w, const std::string& path) {
    gw::GameObject* o = findPath(w, path);
    return o ? o->getComponent<gw::RectTransform>()->screenRect() : gw::Rect{};
}

TEST(ScreenPictures, PlayButtonIsDrawnAtItsRectAndLooksPressedWhenHeld) {
    GameWorld w;
    screens::open(w, {"main menu", 1, {}, ""});
    gw::GameObject* play = findPath(w, "MainMenu/PlayButton");
    ASSERT_NE(play, nullptr);
    const gw::Rect r = play->getComponent<gw::RectTransform>()->screenRect();
    const gw::art::Pixmap idle = gw::ui2d::rasterize(gw::ui2d::buildDrawList(w.engine));
    // The button's face fills its rectangle, and the screen beside it is not the button.
    EXPECT_GT(countIn(idle, r, amber), static_cast<int>(r.width * r.height * 0.5f));
    EXPECT_FALSE(amber(pixel(idle, {r.x - 30, r.y + r.height / 2})));
    EXPECT_TRUE(amber(pixel(idle, {r.x + 40, r.y + 20})));

    // Held: the menu shrinks it to 0.8 about its centre and the pressed tint darkens it.
    play->getComponent<gw::Button>()->press();
    // (the press also starts the loading cover, which is not what this looks at)
    findPath(w, "MainMenu/loadingIngame")->setActive(false);
    gw::ui2d::DrawOptions held;
    held.pressed = play;
    const gw::art::Pixmap pressed = gw::ui2d::rasterize(gw::ui2d::buildDrawList(w.engine, held));
    EXPECT_LT(brightness(pixel(pressed, {r.x + 100, r.y + r.height / 2})),
              brightness(pixel(idle, {r.x + 100, r.y + r.height / 2})) - 0.1f);
    EXPECT_FALSE(amber(pixel(pressed, {r.x + 20, r.y + 10}))) << "the corner left the shrunk face";
}

// The focused control is drawn larger inside a ring of a white band between dark ones, so it
// stands out on the light backdrop, on a dark dialog and on the mode cards alike; the mouse
// over a button lights it; a pad's glyphs sit beside a dialog's buttons.
TEST(ScreenPictures, TheFocusedControlStandsOutInItsRing) {
    const struct {
        screens::View view;
        const char* control;
    } cases[] = {
        {{"main menu", 1, {}, ""}, "MainMenu/PlayButton"},
        {{"settings", 1, {"MainMenu/SettingDialoge"}, "MainMenu/SettingDialoge"},
         "MainMenu/SettingDialoge/Music/MusicButton"},
        {{"mode selection", 2, {}, ""}, "ModeSelection/RainButton"},
        {{"pause", 4, {"HUDCanvas/PauseDialoge"}, "HUDCanvas/PauseDialoge"},
         "HUDCanvas/PauseDialoge/NewSetting/Restart"},
    };
    for (const auto& c : cases) {
        GameWorld w;
        screens::open(w, c.view);
        gw::GameObject* control = findPath(w, c.control);
        ASSERT_NE(control, nullptr) << c.control;
        const gw::Rect r = control->getComponent<gw::RectTransform>()->screenRect();
        const gw::art::Pixmap plain = gw::ui2d::rasterize(gw::ui2d::buildDrawList(w.engine));
        gw::ui2d::DrawOptions o;
        o.focused = control;
        const gw::art::Pixmap ringed = gw::ui2d::rasterize(gw::ui2d::buildDrawList(w.engine, o));
        // The white band just outside the grown control, along its top and bottom edges.
        const float grownHalf = r.height * gw::ui2d::kFocusGrowth / 2;
        for (float side : {1.f, -1.f}) {
            const gw::Vec2 band{r.center().x, r.center().y + side * (grownHalf + 7)};
            EXPECT_TRUE(light(pixel(ringed, band))) << c.control << " " << side;
            EXPECT_FALSE(light(pixel(plain, band))) << c.control << " " << side;
        }
        // The control's own face reaches past its rectangle's edge.
        const gw::Vec2 past{r.x + r.width / 2, r.y + r.height + 2};
        EXPECT_GT(std::fabs(brightness(pixel(ringed, past)) - brightness(pixel(plain, past))), 0.1f)
            << c.control;
    }
}

TEST(ScreenPictures, TheMouseLightsTheButtonUnderItAndAPadShowsItsGlyphs) {
    GameWorld w;
    screens::open(w, {"mode selection", 2, {}, ""});
    const gw::Rect yes = rectOf(w, "ModeSelection/PlayButton");
    gw::ui2d::DrawOptions o;
    const gw::art::Pixmap plain = gw::ui2d::rasterize(gw::ui2d::buildDrawList(w.engine, o));
    o.hovered = findPath(w, "ModeSelection/PlayButton");
    const gw::art::Pixmap hovered = gw::ui2d::rasterize(gw::ui2d::buildDrawList(w.engine, o));
    const gw::Vec2 face{yes.x + 30, yes.y + yes.height / 2};
    EXPECT_GT(brightness(pixel(hovered, face)), brightness(pixel(plain, face)) + 0.03f);

    gw::WidgetFocus focus(w.engine);
    focus.update();
    const struct {
        gw::InputKind input;
        std::vector<std::string> labels;
    } inputs[] = {
        {gw::InputKind::Pad, {"A", "B"}},
        {gw::InputKind::Keyboard, {"Enter", "Esc"}},
        {gw::InputKind::Touch, {}},
        {gw::InputKind::Mouse, {}},
    };
    for (const auto& in : inputs) {
        focus.setLastInput(in.input);
        gw::ui2d::DrawOptions withFocus;
        gw::addFocusDrawing(w.engine, withFocus);
        std::vector<std::string> labels;
        for (const auto& g : withFocus.glyphs) labels.push_back(g.label);
        EXPECT_EQ(labels, in.labels) << static_cast<int>(in.input);
        // The ring shows for keys and pads only.
        EXPECT_EQ(withFocus.focused != nullptr, !in.labels.empty()) << static_cast<int>(in.input);
    }
}

// The axle toggles of the dashboard: the driven axle's lit amber, the free one's not, and both
// beneath the level-complete dialog, as the rest of the level's controls are.
TEST(ScreenPictures, AxleTogglesLitWhenDrivenAndBeneathTheResultDialog) {
    GameWorld w;
    screens::open(w, {"driving", 4, screens::driving(), ""});
    w.engine.device().setScreenSize(1920, 1080);
    std::vector<gw::GameObject*> toggles;
    if (gw::GameObject* row = findPath(w, "HUDCanvas/N_V_control/Dashboard/AxleRow"))
        for (gw::GameObject* c : row->children())
            if (c->activeSelf() && c->name() == "AxleButton(Clone)") toggles.push_back(c);
    // The truck drives its rear axle only.
    ASSERT_EQ(toggles.size(), 2u);
    auto amberShare = [](const gw::art::Pixmap& p, const gw::GameObject& o) {
        const gw::Rect r = o.getComponent<gw::RectTransform>()->screenRect();
        return static_cast<float>(countIn(p, r, amber)) / (r.width * r.height);
    };
    const gw::art::Pixmap playing = gw::ui2d::rasterize(gw::ui2d::buildDrawList(w.engine));
    EXPECT_LT(amberShare(playing, *toggles[0]), 0.1f) << "the free axle looks driven";
    EXPECT_GT(amberShare(playing, *toggles[1]), 0.5f) << "the driven axle is not lit";

    // Drawn before the dialog (and its shade over the level) begins, so it covers them.
    gw::GameObject* dialog = findPath(w, "HUDCanvas/GameCompleteDialoge");
    screens::showPath(w, "HUDCanvas/GameCompleteDialoge");
    const gw::ui2d::DrawList list = gw::ui2d::buildDrawList(w.engine);
    auto within = [](const gw::GameObject* o, const gw::GameObject& root) {
        for (; o; o = o->parent())
            if (o == &root) return true;
        return false;
    };
    std::size_t dialogStart = list.quads.size(), lastToggle = 0;
    for (std::size_t i = 0; i < list.quads.size(); ++i) {
        const gw::GameObject* source = list.quads[i].source;
        if (within(source, *dialog)) dialogStart = std::min(dialogStart, i);
        for (const gw::GameObject* t : toggles)
            if (within(source, *t)) lastToggle = std::max(lastToggle, i + 1);
    }
    ASSERT_LT(dialogStart, list.quads.size()) << "the dialog is not drawn";
    EXPECT_GT(lastToggle, 0u) << "the toggles are not drawn";
    EXPECT_LE(lastToggle, dialogStart) << "an axle toggle is drawn over the dialog";
}

// The middle of the knob drawn on a stick.
std::optional<gw::Vec2> knobOf(const gw::ui2d::DrawList& list, const gw::GameObject& stick) {
    for (const gw::ui2d::Quad* q : list.of(stick))
        if (q->texture.sprite == "joystick_knob")
            return gw::Vec2{(q->corners[0].x + q->corners[2].x) / 2,
                            (q->corners[0].y + q->corners[2].y) / 2};
    return std::nullopt;
}

// A stick's knob shows where its named axes stand, whoever feeds them (the attract mode's
// operator holds the axes, not a finger on the stick).
TEST(ScreenPictures, AStickShowsItsKnobWhereItsAxesStand) {
    GameWorld w;
    w.engine.store().setInt("levelno", 3);
    w.engine.store().setString("Mode_selection", "CareerMode");
    w.load(4, 3);
    gw::VirtualJoystick* arm = nullptr;
    for (gw::GameObject* root : w.engine.roots()) {
        auto visit = [&](auto& self, gw::GameObject& o) -> void {
            if (auto* j = o.getComponent<gw::VirtualJoystick>();
                j && o.activeInHierarchy() && j->verticalAxis == "Vertical1")
                arm = j;
            for (gw::GameObject* c : o.children()) self(self, *c);
        };
        visit(visit, *root);
    }
    ASSERT_NE(arm, nullptr) << "no arm stick on screen in level 3";
    const gw::Vec2 centre =
        arm->gameObject().getComponent<gw::RectTransform>()->screenRect().center();
    const auto still = knobOf(gw::ui2d::buildDrawList(w.engine), arm->gameObject());
    ASSERT_TRUE(still);
    EXPECT_NEAR(still->x, centre.x, 0.5f);
    EXPECT_NEAR(still->y, centre.y, 0.5f);

    w.engine.input().setAxis("Vertical1", 0.5f, "script");
    w.engine.input().setAxis(arm->horizontalAxis, -0.5f, "script");
    const auto held = knobOf(gw::ui2d::buildDrawList(w.engine), arm->gameObject());
    ASSERT_TRUE(held);
    EXPECT_GT(held->y, centre.y + 10);
    EXPECT_LT(held->x, centre.x - 5);
    // Never past the ring, however far the axes go.
    w.engine.input().setAxis("Vertical1", 1, "script");
    w.engine.input().setAxis(arm->horizontalAxis, -1, "script");
    const auto full = knobOf(gw::ui2d::buildDrawList(w.engine), arm->gameObject());
    ASSERT_TRUE(full);
    const float reach = std::hypot(full->x - centre.x, full->y - centre.y);
    EXPECT_NEAR(reach,
                std::hypot(held->x - centre.x, held->y - centre.y) * (1 / std::hypot(0.5f, 0.5f)),
                1.0f);
}

TEST(ScreenPictures, ObjectiveWordsAreInsideTheirDialog) {
    GameWorld w;
    w.engine.store().setInt("levelno", 1);
    w.load(4);
    gw::GameObject* label = findPath(w, "HUDCanvas/ObjectiveDialoge/ObjectiveText");
    ASSERT_NE(label, nullptr);
    ASSERT_FALSE(label->getComponent<gw::Text>()->text.empty());
    const gw::Rect dialog = rectOf(w, "HUDCanvas/ObjectiveDialoge");
    const gw::ui2d::DrawList list = gw::ui2d::buildDrawList(w.engine);
    auto glyphs = list.of(*label);
    ASSERT_GT(glyphs.size(), 10u);
    for (const gw::ui2d::Quad* q : glyphs)
        for (gw::Vec2 c : q->corners) EXPECT_TRUE(dialog.contains(c));
    // And they show: light letters on the dark dialog where the text's box is.
    const gw::art::Pixmap p = gw::ui2d::rasterize(list);
    EXPECT_GT(countIn(p, label->getComponent<gw::RectTransform>()->screenRect(), light), 500);
}

TEST(ScreenPictures, ParkingBarFillGrows) {
    GameWorld w;
    screens::open(w, {"parking", 4, {"HUDCanvas/parkingBar"}, ""});
    gw::GameObject* fill = findPath(w, "HUDCanvas/parkingBar/Fill");
    ASSERT_NE(fill, nullptr);
    const gw::Rect bar = fill->getComponent<gw::RectTransform>()->screenRect();
    int last = -1;
    for (float amount : {0.f, 0.25f, 0.6f, 1.f}) {
        fill->getComponent<gw::Image>()->setFillAmount(amount);
        const int g = countIn(gw::ui2d::rasterize(gw::ui2d::buildDrawList(w.engine)), bar, green);
        EXPECT_GT(g, last) << amount;
        last = g;
    }
    EXPECT_GT(last, static_cast<int>(bar.width * bar.height * 0.6f));
}

TEST(ScreenPictures, TestAdsAreOnScreenWhenTheServiceShowsThem) {
    GameWorld w;
    screens::open(w, {"main menu", 1, {}, ""});
    gw::StandInAdsSdk& ads = w.services.ads();
    ads.initialize();
    for (int i = 0; i < 200 && !ads.isInitialized(); ++i) w.engine.runFrames(1);
    ads.createBanner("0123456789abcdef", gw::AdPosition::BottomCenter);
    ads.showBanner("0123456789abcdef");
    ads.loadInterstitial("fedcba9876543210");
    for (int i = 0; i < 200 && !ads.isInterstitialReady("fedcba9876543210"); ++i)
        w.engine.runFrames(1);
    ASSERT_TRUE(ads.isInterstitialReady("fedcba9876543210"));
    gw::ui2d::DrawOptions o;
    o.ads = &ads;
    const int W = w.engine.device().screenWidth(), H = w.engine.device().screenHeight();
    const gw::Rect banner =
        gw::adViewRect(gw::AdFormat::Banner, gw::AdPosition::BottomCenter, W, H);
    const gw::art::Pixmap withBanner = gw::ui2d::rasterize(gw::ui2d::buildDrawList(w.engine, o));
    EXPECT_GT(countIn(withBanner, banner, adYellow), 200) << "the banner's frame and AD badge";

    ads.showInterstitial("fedcba9876543210");
    ASSERT_TRUE(ads.adOnScreen().has_value());
    const gw::art::Pixmap full = gw::ui2d::rasterize(gw::ui2d::buildDrawList(w.engine, o));
    const gw::Rect screen{0, 0, static_cast<float>(W), static_cast<float>(H)};
    EXPECT_GT(countIn(full, screen, adYellow), W * H / 100) << "TEST AD, frame and badge";
    // The play button is covered.
    const gw::Rect play = rectOf(w, "MainMenu/PlayButton");
    EXPECT_EQ(countIn(full, play, amber), 0);
    // The close control is drawn and closes the ad through the service.
    const gw::Rect close = gw::ui2d::fullscreenAdCloseRect(W, H);
    EXPECT_TRUE(
        light(pixel(full, {close.x + close.width * 0.5f, close.y + close.height * 0.5f})) ||
        light(pixel(full, {close.x + close.width * 0.36f, close.y + close.height * 0.36f})));
    EXPECT_TRUE(ads.closeAdOnScreen());
    EXPECT_FALSE(ads.adOnScreen().has_value());
}

// Every screen as a picture, for people to look at; written only when asked for.
TEST(ScreenPictures, EveryScreenAsAPicture) {
    const char* dir = std::getenv("GW_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "set GW_SCREENSHOT_DIR to write the pictures";
    const struct {
        int w, h;
        const char* name;
        bool touch;
    } shapes[] = {{1920, 1080, "16x9", false},
                  {1024, 768, "4x3", false},
                  {2400, 1080, "20x9", false},
                  {1292, 678, "touch_740x360_notch", true}};
    for (const screens::View& v : screens::views())
        for (bool touch : {false, true}) {
            GameWorld w;
            gw::ToastDisplay toasts(w.engine);
            w.engine.device().setTouchScreen(touch);
            screens::open(w, v);
            // As a player with a pad sees it: the focus on the screen's default control, the pad's
            // glyphs beside the dialog's buttons; on the touch screen as fingers see it.
            gw::WidgetFocus focus(w.engine);
            focus.setLastInput(touch ? gw::InputKind::Touch : gw::InputKind::Pad);
            std::string file;
            for (char c : v.name) file += (c == ' ' || c == ',') ? '_' : c;
            for (const auto& s : shapes) {
                if (s.touch != touch) continue;
                w.engine.device().setScreenSize(s.w, s.h);
                gw::ui2d::DrawOptions o;
                o.ads = &w.services.ads();
                focus.update();
                gw::addFocusDrawing(w.engine, o);
                const auto pic = gw::ui2d::rasterize(gw::ui2d::buildDrawList(w.engine, o),
                                                     {0.36f, 0.45f, 0.52f, 1});
                EXPECT_TRUE(gw::art::writePng(
                    std::string(dir) + "/ui_" + file + "_" + s.name + ".png", pic));
            }
        }
}

}  // namespace

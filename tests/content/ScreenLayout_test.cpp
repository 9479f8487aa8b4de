// Every screen of the game at phone and desktop shapes, checked on the widget trees: the controls
// a player can reach lie inside the screen's safe area, are large enough for a finger and do not
// overlap one another or the ads at their places, and every text fits its box in the real font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "ScreenViews.h"
#include "backends/ad_card.h"
#include "backends/font.h"
#include "content/InputHelp.h"
#include "core/EventManager.h"
#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace {

using screens::findPath;
using screens::View;
using screens::views;

// Width and height in pixels, given as they stand to the device's setScreenSize.
struct Screen {
    int w, h;
};
// Desktop windows, phones turned on their side (1688x780 is a 844x390 phone's canvas at two pixels
// per CSS pixel) and a tablet.
const Screen kScreens[] = {{800, 450},   {1280, 720}, {1920, 1080},
                           {2400, 1080}, {1688, 780}, {1024, 768}};

// The share of each screen edge that holds nothing interactive, and the smallest touch target.
constexpr float kSafeShare = 0.02f;
// Taken from the screen's height alone: a 1080-high screen asks for 75.6 pixels on a control's
// shorter side, a 450-high one for 31.5.
constexpr float kTouchShare = 0.07f;

// Goes parent first, then children in order, hidden objects included. The visitor cannot cut a
// branch short, so layoutFaults tests each object's own visibility.
void forEach(gw::GameObject& o, const std::function<void(gw::GameObject&)>& visit) {
    visit(o);
    for (gw::GameObject* c : o.children()) forEach(*c, visit);
}

// The walk starts at b itself, so an object counts as its own ancestor; that keeps a dialog's root
// among the objects checked when it is the modal. A null b gives false.
bool isAncestor(const gw::GameObject& a, const gw::GameObject* b) {
    for (; b; b = b->parent())
        if (b == &a) return true;
    return false;
}

// The screen box of a widget, its rotation included.
gw::Rect bounds(const gw::RectTransform& rt) {
    // The result is upright and encloses all corners, so a turned widget gets a box larger than
    // itself: a 100x100 square at 45 degrees measures about 141x141.
    auto c = rt.worldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const gw::Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Each side is the nearer far edge minus the farther near edge, negative when the boxes are apart.
// (400,500 200x120) and (500,560 200x120) share 100 by 60, so 6000. Both signs are tested before
// multiplying, because two negative sides would give a positive area.
float overlapArea(const gw::Rect& a, const gw::Rect& b) {
    float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// Rounds to whole pixels. The fixture test below matches this text literally, so a change of
// format has to be made there too.
std::string describe(const gw::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.width, r.height);
    return buf;
}

// A lock (and the video button on it) lies over its level's button on purpose: the locked level
// cannot be pressed.
bool coversOnPurpose(const gw::GameObject& a, const gw::GameObject& b) {
    // Compares what follows the two prefixes, so "Lock3" covers "Level3" but not "Level4". The
    // prefix tests come first and guarantee that substr starts within each name; an empty lock
    // name fails the first one.
    auto covers = [](const std::string& lock, const std::string& level) {
        return lock.rfind("Lock", 0) == 0 && level.rfind("Level", 0) == 0 &&
               lock.substr(4) == level.substr(5);
    };
    // Climbs from the object to the nearest one whose name starts with "Lock", so a button nested
    // in a lock is matched by that lock's name.
    auto lockOf = [](const gw::GameObject& o) -> std::string {
        for (const gw::GameObject* p = &o; p; p = p->parent())
            if (p->name().rfind("Lock", 0) == 0) return p->name();
        return {};
    };
    // Both orders are tried, since the pair arrives in tree order and either one may be the lock.
    return covers(lockOf(a), b.name()) || covers(lockOf(b), a.name());
}

// The object is borrowed from the engine and used only within one layoutFaults call; the box is
// kept so that the pair check need not measure again.
struct Control {
    gw::GameObject* object;
    gw::Rect rect;
};

// Every fault of one view at the engine's current screen size, one line each.
std::vector<std::string> layoutFaults(GameWorld& w, const View& v) {
    gw::Engine& e = w.engine;
    const float W = static_cast<float>(e.device().screenWidth());
    const float H = static_cast<float>(e.device().screenHeight());
    const float scale = gw::canvasScale(e);
    gw::GameObject* modal = v.modal.empty() ? nullptr : findPath(w, v.modal);
    std::vector<std::string> faults;
    std::vector<Control> controls;
    int texts = 0;
    const gw::text::Font* font = gw::text::Font::shared();
    if (!font) return {"the interface font is not installed"};

    std::vector<gw::Rect> ads;
    if (v.banner)
        ads.push_back(gw::adViewRect(gw::AdFormat::Banner, gw::AdPosition::BottomCenter,
                                     e.device().screenWidth(), e.device().screenHeight()));
    if (v.mrec)
        ads.push_back(gw::adViewRect(gw::AdFormat::Mrec, gw::AdPosition::CenterLeft,
                                     e.device().screenWidth(), e.device().screenHeight()));

    for (gw::GameObject* root : e.roots())
        forEach(*root, [&](gw::GameObject& o) {
            if (!o.activeInHierarchy()) return;
            if (modal && !isAncestor(*modal, &o)) return;
            auto* rt = o.getComponent<gw::RectTransform>();
            if (!rt) return;
            const std::string at = o.path();
            if (auto* t = o.getComponent<gw::Text>(); t && t->isActiveAndEnabled()) {
                ++texts;
                gw::Rect r = rt->screenRect();
                const float px = static_cast<float>(t->fontSize) * scale;
                gw::text::Box box = gw::text::textBox({r.x, r.y, r.width, r.height}, px);
                gw::text::TextLayout lay = font->layout(t->text, px, box.width);
                if (!lay.fits(box.width, box.height))
                    faults.push_back(
                        at + ": \"" + t->text + "\" needs " + std::to_string(int(lay.width)) + "x" +
                        std::to_string(int(lay.height())) + " in " +
                        std::to_string(int(box.width)) + "x" + std::to_string(int(box.height)));
            }
            auto* b = o.getComponent<gw::Button>();
            auto* trig = o.getComponent<gw::EventTrigger>();
            // A control the keys work (the steering wheel) counts before its first frame too,
            // when it has not yet set up the pointer events it answers.
            auto* keys = o.getComponent<gw::InputAction>();
            const bool pressable = (b && b->isActiveAndEnabled() && b->interactable) ||
                                   (trig && trig->isActiveAndEnabled()) ||
                                   (keys && keys->isActiveAndEnabled());
            if (!pressable) return;
            gw::Rect r = bounds(*rt);
            if (r.x < kSafeShare * W - 0.5f || r.y < kSafeShare * H - 0.5f ||
                r.x + r.width > (1 - kSafeShare) * W + 0.5f ||
                r.y + r.height > (1 - kSafeShare) * H + 0.5f)
                faults.push_back(at + " " + describe(r) + " reaches the screen's edge");
            if (std::min(r.width, r.height) < kTouchShare * H - 0.5f)
                faults.push_back(at + " " + describe(r) + " is too small to press");
            for (const gw::Rect& ad : ads)
                if (overlapArea(r, ad) > 0) faults.push_back(at + " lies under an ad");
            controls.push_back({&o, r});
        });
    if (modal && !modal->activeInHierarchy()) faults.push_back(v.modal + " is not shown");
    if (controls.empty() && texts == 0) faults.push_back("nothing on the screen");
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Control &a = controls[i], &b = controls[j];
            if (isAncestor(*a.object, b.object) || isAncestor(*b.object, a.object)) continue;
            if (coversOnPurpose(*a.object, *b.object)) continue;
            if (overlapArea(a.rect, b.rect) > 1)
                faults.push_back(a.object->path() + " " + describe(a.rect) + " overlaps " +
                                 b.object->path() + " " + describe(b.rect));
        }
    return faults;
}

TEST(ScreenLayout, EveryScreenFitsEveryScreenShape) {
    for (const View& v : views()) {
        SCOPED_TRACE(v.name);
        // A new world for each view keeps shown objects and setup changes from leaking into the
        // next one; the screen shapes share it, since only the size changes.
        GameWorld w;
        screens::open(w, v);
        // showPath quietly ignores a path it cannot find, so without this check a renamed object
        // would leave the view tested without it.
        for (const std::string& path : v.show)
            ASSERT_NE(screens::findPath(w, path), nullptr) << path;
        for (const Screen& s : kScreens) {
            w.engine.device().setScreenSize(s.w, s.h);
            std::vector<std::string> faults = layoutFaults(w, v);
            std::string all;
            for (const std::string& f : faults) all += "\n  " + f;
            EXPECT_TRUE(faults.empty()) << s.w << "x" << s.h << all;
        }
    }
}

// Phones turned on their side, in the canvas's device pixels (two per CSS pixel): every control
// is at least 48 CSS pixels both ways (about 9 mm, a thumb) with 8 CSS pixels between
// neighbours. 844x390 whole and with a notch, 740x360 with a notch (the canvas inside the safe
// area: 47 px left and right, 21 px below).
struct Phone {
    const char* name;
    int w, h;
};
const Phone kPhones[] = {{"844x390", 1688, 780},
                         {"844x390 with a notch", 1500, 738},
                         {"740x360 with a notch", 1292, 678}};
constexpr float kDevicePerCss = 2;
constexpr float kThumbCss = 48;
constexpr float kGapCss = 8;

float gapBetween(const gw::Rect& a, const gw::Rect& b) {
    const float dx = std::max({0.0f, b.x - (a.x + a.width), a.x - (b.x + b.width)});
    const float dy = std::max({0.0f, b.y - (a.y + a.height), a.y - (b.y + b.height)});
    return std::max(dx, dy);
}

std::vector<std::string> thumbFaults(GameWorld& w, const View& v) {
    std::vector<std::string> faults;
    gw::GameObject* modal = v.modal.empty() ? nullptr : findPath(w, v.modal);
    std::vector<Control> controls;
    for (gw::GameObject* root : w.engine.roots())
        forEach(*root, [&](gw::GameObject& o) {
            if (!o.activeInHierarchy()) return;
            if (modal && !isAncestor(*modal, &o)) return;
            auto* rt = o.getComponent<gw::RectTransform>();
            if (!rt) return;
            auto* b = o.getComponent<gw::Button>();
            auto* trig = o.getComponent<gw::EventTrigger>();
            auto* keys = o.getComponent<gw::InputAction>();
            const bool pressable = (b && b->isActiveAndEnabled() && b->interactable) ||
                                   (trig && trig->isActiveAndEnabled()) ||
                                   (keys && keys->isActiveAndEnabled());
            if (!pressable) return;
            const gw::Rect r = bounds(*rt);
            if (std::min(r.width, r.height) < kThumbCss * kDevicePerCss - 0.5f)
                faults.push_back(o.path() + " " + describe(r) + " is smaller than a thumb");
            controls.push_back({&o, r});
        });
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Control &a = controls[i], &b = controls[j];
            if (isAncestor(*a.object, b.object) || isAncestor(*b.object, a.object)) continue;
            if (coversOnPurpose(*a.object, *b.object)) continue;
            if (overlapArea(a.rect, b.rect) > 1) continue;  // told by the general check
            if (gapBetween(a.rect, b.rect) < kGapCss * kDevicePerCss - 0.5f)
                faults.push_back(a.object->path() + " " + describe(a.rect) + " is too close to " +
                                 b.object->path() + " " + describe(b.rect));
        }
    return faults;
}

// On a touch screen the game lays its screens out for thumbs; each of them still fits the phone
// (inside its safe area, clear of the ads, nothing overlapping, every text in its box).
TEST(ScreenLayout, EveryControlTakesAThumbOnATouchScreen) {
    for (const View& v : views()) {
        SCOPED_TRACE(v.name);
        GameWorld w;
        w.engine.device().setTouchScreen(true);
        screens::open(w, v);
        for (const Phone& p : kPhones) {
            w.engine.device().setScreenSize(p.w, p.h);
            std::vector<std::string> faults = thumbFaults(w, v);
            for (const std::string& f : layoutFaults(w, v)) faults.push_back(f);
            std::string all;
            for (const std::string& f : faults) all += "\n  " + f;
            EXPECT_TRUE(faults.empty()) << p.name << all;
        }
    }
}

// The thumb check itself, on the smallest phone: a control a little short of a thumb, two thumb
// sized ones a few pixels apart, and two set well apart.
TEST(ScreenLayout, ThumbFaultsOfASmallFixtureAreReported) {
    GameWorld w;
    w.load(1);
    gw::GameObject& probe = w.engine.createObject("Probe");
    auto add = [&](const std::string& name, gw::Vec2 at, gw::Vec2 size) {
        gw::GameObject& o = w.engine.createObject(name, &probe);
        auto& rt = o.addComponent<gw::RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        o.addComponent<gw::Button>();
    };
    // At 1292x678 a reference pixel is 0.65 device pixels: 150 is a thumb, 140 is not, and 20
    // between two controls is 13 device pixels, short of 16.
    add("Short", {100, 500}, {300, 140});
    add("Left", {600, 500}, {150, 150});
    add("Right", {770, 500}, {150, 150});
    add("Apart", {1200, 500}, {150, 150});
    w.engine.device().setScreenSize(1292, 678);
    const View v{"probe", 1, {}, "Probe"};
    std::string all;
    for (const std::string& f : thumbFaults(w, v)) all += f + "\n";
    EXPECT_NE(all.find("Probe/Short (65,325 195x91) is smaller than a thumb"), std::string::npos)
        << all;
    EXPECT_NE(all.find("Probe/Left (390,325 97x97) is too close to Probe/Right"), std::string::npos)
        << all;
    EXPECT_EQ(all.find("Probe/Apart"), std::string::npos) << all;
}

// The checks themselves: a control at the edge, two overlapping ones, one too small, one under
// the banner and a label too long for its button are each reported.
TEST(ScreenLayout, FaultsOfASmallFixtureAreReported) {
    GameWorld w;
    w.load(1);
    gw::GameObject& probe = w.engine.createObject("Probe");
    auto add = [&](const std::string& name, gw::Vec2 at, gw::Vec2 size, const std::string& label) {
        gw::GameObject& o = w.engine.createObject(name, &probe);
        auto& rt = o.addComponent<gw::RectTransform>();
        // Anchors and pivot at zero make the position the lower left corner, so the numbers below
        // can be compared with the reported boxes.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        o.addComponent<gw::Button>();
        auto& t = o.addComponent<gw::Text>();
        t.text = label;
        t.fontSize = 44;
    };
    add("AtTheEdge", {5, 500}, {200, 120}, "A");
    add("First", {400, 500}, {200, 120}, "B");
    add("Second", {500, 560}, {200, 120}, "C");
    add("Tiny", {900, 500}, {60, 60}, "");
    add("UnderBanner", {900, 10}, {200, 120}, "D");
    add("Wordy", {1200, 500}, {200, 120}, "Far too long a label");
    // At this size the expected boxes carry the same numbers as the calls above.
    w.engine.device().setScreenSize(1920, 1080);
    // Naming the probe as the modal keeps the loaded menu out of the result, and the view's
    // default banner is what UnderBanner lies under.
    const View v{"probe", 1, {}, "Probe"};
    std::string all;
    for (const std::string& f : layoutFaults(w, v)) all += f + "\n";
    // Each text is searched for within the whole report, so additional faults do no harm:
    // UnderBanner, at y 10, is also below the 21.6 pixel margin.
    for (const char* expected :
         {"AtTheEdge (5,500 200x120) reaches the screen's edge", "First (400,500 200x120) overlaps",
          "Tiny (900,500 60x60) is too small", "UnderBanner lies under an ad",
          "Wordy: \"Far too long a label\" needs"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << " in\n" << all;
}

// Texts the game writes at run time, in their widest forms.
TEST(ScreenLayout, TextsSetWhilePlayingFitTheirBoxes) {
    GameWorld w;
    const gw::text::Font* font = gw::text::Font::shared();
    ASSERT_NE(font, nullptr);
    auto fits = [&](const std::string& path, const std::string& content) {
        gw::GameObject* o = findPath(w, path);
        ASSERT_NE(o, nullptr) << path;
        auto* t = o->getComponent<gw::Text>();
        if (!t) t = o->getComponentInChildren<gw::Text>(true);
        ASSERT_NE(t, nullptr) << path;
        auto* rt = t->gameObject().getComponent<gw::RectTransform>();
        for (const Screen& s : kScreens) {
            w.engine.device().setScreenSize(s.w, s.h);
            gw::Rect r = rt->screenRect();
            const float px = static_cast<float>(t->fontSize) * gw::canvasScale(w.engine);
            gw::text::Box box = gw::text::textBox({r.x, r.y, r.width, r.height}, px);
            EXPECT_TRUE(font->layout(content, px, box.width).fits(box.width, box.height))
                << path << " \"" << content << "\" at " << s.w << "x" << s.h;
        }
    };
    // Every level's objective, in both modes.
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        w.engine.store().setInt("levelno", level);
        w.load(4);
        auto* label = findPath(w, "HUDCanvas/ObjectiveDialoge/ObjectiveText");
        ASSERT_NE(label, nullptr);
        const std::string objective = label->getComponent<gw::Text>()->text;
        EXPECT_FALSE(objective.empty());
        fits("HUDCanvas/ObjectiveDialoge/ObjectiveText", objective);
    }
    const std::string dash = "HUDCanvas/N_V_control/Dashboard/";
    fits(dash + "Speed", "188");
    fits(dash + "Unit", "km/h");
    fits(dash + "Unit", "mph");
    fits(dash + "Gear", "R");
    // The tool help for each device.
    if (auto* help = findPath(w, "HUDCanvas/helpScreen/KeysText"))
        if (auto* byDevice = help->getComponent<InputHelp>())
            for (const std::string& t :
                 {byDevice->keysText, byDevice->padText, byDevice->touchText})
                fits("HUDCanvas/helpScreen/KeysText", t);
    // An axle toggle shows its axle's number; its label's words are not drawn.
    fits(dash + "AxleRow/AxleButton/Number", "9");
}

}  // namespace

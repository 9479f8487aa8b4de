// Widget geometry and bound calls.
#include "platform/ui.h"

#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/engine.h"

namespace {

// Its two operations write to got in the order they run, so a button's calls can be checked
// afterwards, both which ones arrived and in what sequence.
class Target : public gw::Component {
    GW_COMPONENT(Target)
public:
    std::vector<std::string> got;
    void Say(std::string s) { got.push_back(s); }
    void Poke() { got.push_back("poke"); }
    // The strings given here are the part after "Target." in a bound call. Renaming one means
    // changing the onClick entries and the expected log lines below too.
    static void Describe(gw::ClassBuilder<Target>& c) {
        c.op("Say", &Target::Say);
        c.op("Poke", &Target::Poke);
    }
};

TEST(RectTransform, AnchorsPivotAndRotationGiveScreenCorners) {
    gw::Engine engine;  // 1920 x 1080 screen
    auto& o = engine.createObject("wheel");
    auto& rt = o.addComponent<gw::RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};  // bottom left corner of the screen
    rt.pivot = {0.5f, 0.5f};
    rt.anchoredPosition = {200, 150};
    rt.sizeDelta = {100, 50};
    gw::Rect r = rt.screenRect();
    // With both anchors on one point, sizeDelta is the size itself. The pivot sits in the middle,
    // so the left edge is 200 - 0.5 * 100 = 150 and the bottom 150 - 0.5 * 50 = 125.
    EXPECT_EQ(r, (gw::Rect{150, 125, 100, 50}));
    rt.localRotationZ = 90;
    auto c = rt.worldCorners();
    // The corner lies (-50, -25) from the pivot. A quarter turn counterclockwise makes that (25,
    // -50), hence (225, 100).
    EXPECT_NEAR(c[0].x, 225, 1e-3);  // bottom left swings to the right of the pivot
    EXPECT_NEAR(c[0].y, 100, 1e-3);
    // A stretched child fills its parent.
    auto& kid = engine.createObject("kid", &o);
    auto& krt = kid.addComponent<gw::RectTransform>();
    krt.anchorMin = {0, 0};
    krt.anchorMax = {1, 1};
    krt.sizeDelta = {0, 0};
    // The parent is still turned by 90 degrees, yet the upright rectangle is expected: screenRect
    // leaves rotation out, and worldCorners takes it in.
    EXPECT_EQ(krt.screenRect(), (gw::Rect{150, 125, 100, 50}));
}

TEST(CanvasScale, WidgetsScaleWithTheScreenMatchingWidthAndHeightEvenly) {
    struct Case {
        int w, h;
        float scale;
    };
    // The scale is the geometric mean of width / 1920 and height / 1080. For 2400 x 1080 that is
    // sqrt(1.25 * 1) = 1.118034; for 1024 x 768 it is sqrt(0.53333 * 0.71111) = 0.61584.
    const Case cases[] = {
        {1920, 1080, 1.0f},      {960, 540, 0.5f},        {3840, 2160, 2.0f},
        {2400, 1080, 1.118034f}, {1024, 768, 0.6158403f}, {0, 0, 1.0f},  // no screen yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_NEAR(gw::canvasScale(c.w, c.h), c.scale, 1e-5);
        if (c.w <= 0) continue;
        gw::Engine engine;
        engine.device().setScreenSize(c.w, c.h);
        // Bottom right corner, 50 reference units in from both edges.
        auto& o = engine.createObject("brake");
        auto& rt = o.addComponent<gw::RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {1, 0};
        rt.anchoredPosition = {-50, 50};
        rt.sizeDelta = {200, 100};
        gw::Rect r = rt.screenRect();
        const float s = c.scale;
        // At 960 x 540 the scale is 0.5, so the right edge belongs at 960 - 25 = 935.
        EXPECT_NEAR(r.x + r.width, static_cast<float>(c.w) - 50 * s, 1e-2);
        EXPECT_NEAR(r.y, 50 * s, 1e-2);
        EXPECT_NEAR(r.width, 200 * s, 1e-2);
        EXPECT_NEAR(r.height, 100 * s, 1e-2);
        // A child stretched over its parent keeps the parent's screen rectangle.
        auto& kid = engine.createObject("label", &o);
        auto& krt = kid.addComponent<gw::RectTransform>();
        krt.anchorMin = {0, 0};
        krt.anchorMax = {1, 1};
        krt.sizeDelta = {0, 0};
        gw::Rect k = krt.screenRect();
        EXPECT_NEAR(k.x, r.x, 1e-2);
        EXPECT_NEAR(k.width, r.width, 1e-2);
        // Placing a pivot on a screen pixel lands on that pixel whatever the scale.
        rt.setPivotPosition({300, 200});
        EXPECT_NEAR(rt.pivotPosition().x, 300, 1e-2);
        EXPECT_NEAR(rt.pivotPosition().y, 200, 1e-2);
    }
}

TEST(Widgets, FillAndSliderClampAndButtonCallsInOrder) {
    gw::Engine engine;
    std::vector<std::string> log;
    engine.log().setSink([&](std::string_view l) { log.emplace_back(l); });
    auto& o = engine.createObject("ui");
    auto& img = o.addComponent<gw::Image>();
    img.setFillAmount(1.7f);
    EXPECT_EQ(img.fillAmount(), 1.0f);
    img.setFillAmount(-2);
    EXPECT_EQ(img.fillAmount(), 0.0f);
    auto& s = o.addComponent<gw::Slider>();
    s.maxValue = 3;
    // The limit is raised first, so that 2 lies within the range and comes back unchanged.
    s.setValue(2);
    EXPECT_EQ(s.value(), 2);
    auto& t = engine.createObject("t").addComponent<Target>();
    auto& b = o.addComponent<gw::Button>();
    // Two good calls come first, then an int for an operation that takes a string, then a call
    // without a target.
    b.onClick = {{&t.gameObject(), "Target.Say", std::string("a")},
                 {&t.gameObject(), "Target.Poke", {}},
                 {&t.gameObject(), "Target.Say", 3},
                 {nullptr, "Target.Poke", {}}};
    b.click();
    // A bad entry is logged and skipped without stopping the list: the fourth is still tried after
    // the third fails, which gives two log lines.
    EXPECT_EQ(t.got, (std::vector<std::string>{"a", "poke"}));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "Operation Target.Say takes string, not int");
    EXPECT_EQ(log[1], "Bound call Target.Poke has no target object");
}

}  // namespace

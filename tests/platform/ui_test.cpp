// Widget geometry and bound calls.
#include "platform/ui.h"

#include <gtest/gtest.h>

namespace {

class Target : public gw::Component {
    GW_COMPONENT(Target)
public:
    std::vector<std::string> got;
    void Say(std::string s) { got.push_back(s); }
    void Poke() { got.push_back("poke"); }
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
    EXPECT_EQ(r, (gw::Rect{150, 125, 100, 50}));
    rt.localRotationZ = 90;
    auto c = rt.worldCorners();
    EXPECT_NEAR(c[0].x, 225, 1e-3);  // bottom left swings to the right of the pivot
    EXPECT_NEAR(c[0].y, 100, 1e-3);
    // A stretched child fills its parent.
    auto& kid = engine.createObject("kid", &o);
    auto& krt = kid.addComponent<gw::RectTransform>();
    krt.anchorMin = {0, 0};
    krt.anchorMax = {1, 1};
    krt.sizeDelta = {0, 0};
    EXPECT_EQ(krt.screenRect(), (gw::Rect{150, 125, 100, 50}));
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
    s.setValue(2);
    EXPECT_EQ(s.value(), 2);
    auto& t = engine.createObject("t").addComponent<Target>();
    auto& b = o.addComponent<gw::Button>();
    b.onClick = {{&t.gameObject(), "Target.Say", std::string("a")},
                 {&t.gameObject(), "Target.Poke", {}},
                 {&t.gameObject(), "Target.Say", 3},
                 {nullptr, "Target.Poke", {}}};
    b.click();
    EXPECT_EQ(t.got, (std::vector<std::string>{"a", "poke"}));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "Operation Target.Say takes string, not int");
    EXPECT_EQ(log[1], "Bound call Target.Poke has no target object");
}

}  // namespace

// The interface as the window draws it (tests/window/screens.scn under Xvfb): the play button
// where its rectangle is, a held button darker, the objective's words in their dialog, the
// parking bar's fill growing, and the stand-in banner marked as a test ad.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "backends/png_file.h"

namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

gw::Picture load(const std::string& name) {
    gw::Picture p;
    std::string error;
    EXPECT_TRUE(gw::readPng(name, p, error)) << error;
    return p;
}

// A pixel by screen position (origin bottom left, as the widgets measure).
Rgb at(const gw::Picture& p, int x, int yFromBottom) {
    const int y = p.height - 1 - yFromBottom;
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return {};
    const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 4;
    return {p.rgba[i] / 255.f, p.rgba[i + 1] / 255.f, p.rgba[i + 2] / 255.f};
}

// Pixels of a screen rectangle (origin bottom left) for which `test` holds.
int count(const gw::Picture& p, int x0, int y0, int x1, int y1,
          const std::function<bool(Rgb)>& test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += test(at(p, x, y)) ? 1 : 0;
    return n;
}

bool amber(Rgb c) {
    return c.r > 0.8f && c.g > 0.4f && c.g < 0.85f && c.b < 0.3f;
}
bool light(Rgb c) {
    return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
}
bool green(Rgb c) {
    return c.g > 0.5f && c.r < 0.5f && c.b < 0.5f;
}
float luma(Rgb c) {
    return 0.3f * c.r + 0.6f * c.g + 0.1f * c.b;
}

// At 960x540 the canvas scale is 0.5: the play button (480x170 units, 20 below the centre) spans
// 360..600 x 208..292.
TEST(ScreensInTheWindow, PlayButtonWhereItsRectangleIsAndTheTestBanner) {
    const gw::Picture p = load("ui_main_menu.png");
    ASSERT_EQ(p.width, 960);
    EXPECT_GT(count(p, 370, 215, 590, 285, amber), 220 * 70 / 2);
    EXPECT_FALSE(amber(at(p, 340, 250))) << "left of the button";
    // The stand-in banner: 320x50 pixels at the bottom centre, framed in yellow with its badge.
    EXPECT_GT(
        count(p, 320, 0, 640, 50, [](Rgb c) { return c.r > 0.9f && c.g > 0.7f && c.b < 0.3f; }),
        400);
}

TEST(ScreensInTheWindow, AHeldButtonLooksPressed) {
    const gw::Picture idle = load("ui_main_menu.png"), held = load("ui_settings_held.png");
    // The settings button's face, beside its gear.
    EXPECT_LT(luma(at(held, 870, 460)), luma(at(idle, 870, 460)) - 0.1f);
}

TEST(ScreensInTheWindow, ObjectiveTextInItsDialog) {
    const gw::Picture p = load("ui_objective.png");
    // The objective's box: 900x260 units at 52 % of the 1000x640 dialog, centred.
    EXPECT_GT(count(p, 260, 220, 700, 320, light), 300);
}

TEST(ScreensInTheWindow, ParkingBarFillGrows) {
    const gw::Picture early = load("ui_parking_early.png"), late = load("ui_parking_late.png");
    // The bar: 560x44 units, 110 below the top: 340..620 x 464..486.
    const int a = count(early, 340, 464, 620, 486, green),
              b = count(late, 340, 464, 620, 486, green);
    EXPECT_GT(b, a + 200);
}

}  // namespace

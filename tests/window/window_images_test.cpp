// What the window draws, checked on pictures the scripts beside this file took under Xvfb with
// Mesa's software renderer: sky above the ground, the dumper in front of the follow camera, the
// dug spot turning to dug earth, rain darker than the career mode, a resized screen filled, each
// level's map view showing its own ground, the minimap up to date when the full map closes, and
// the start of level 1 close to its reference pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "backends/png_file.h"

namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;
    float luma() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

gw::Picture load(const std::string& name) {
    gw::Picture p;
    std::string error;
    EXPECT_TRUE(gw::readPng(name, p, error)) << error;
    return p;
}

Rgb pixel(const gw::Picture& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 4;
    return {p.rgba[i] / 255.f, p.rgba[i + 1] / 255.f, p.rgba[i + 2] / 255.f};
}

// The mean colour of a rectangle given in fractions of the picture (y from the top).
Rgb mean(const gw::Picture& p, float x0, float y0, float x1, float y1) {
    Rgb sum;
    int n = 0;
    for (int y = static_cast<int>(y0 * p.height); y < static_cast<int>(y1 * p.height); ++y)
        for (int x = static_cast<int>(x0 * p.width); x < static_cast<int>(x1 * p.width); ++x) {
            const Rgb c = pixel(p, x, y);
            sum.r += c.r, sum.g += c.g, sum.b += c.b;
            ++n;
        }
    if (n) sum.r /= n, sum.g /= n, sum.b /= n;
    return sum;
}

template <class Pred>
float share(const gw::Picture& p, float x0, float y0, float x1, float y1, Pred pred) {
    int hit = 0, n = 0;
    for (int y = static_cast<int>(y0 * p.height); y < static_cast<int>(y1 * p.height); ++y)
        for (int x = static_cast<int>(x0 * p.width); x < static_cast<int>(x1 * p.width); ++x) {
            hit += pred(pixel(p, x, y)) ? 1 : 0;
            ++n;
        }
    return n ? static_cast<float>(hit) / static_cast<float>(n) : 0.f;
}

bool skyLike(Rgb c) {
    return c.b > c.r + 0.05f && c.b > 0.45f;
}
bool groundLike(Rgb c) {
    return c.g >= c.b && c.luma() < 0.75f;
}
bool machineYellow(Rgb c) {
    return c.r > 0.45f && c.g > 0.3f && c.b < 0.5f * c.g && c.r > c.b + 0.3f;
}
// The dug-earth layer, lit or in shade: brown, red above green above blue.
bool dugEarth(Rgb c) {
    return c.r > c.g + 0.04f && c.g > c.b + 0.02f && c.r < 0.75f && c.r > 0.15f &&
           !machineYellow(c);
}

TEST(WindowPictures, ALevelsFirstFrameShowsSkyAboveTheGround) {
    const gw::Picture p = load("career_level_01.png");
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 360);
    EXPECT_GT(share(p, 0, 0, 1, 0.12f, skyLike), 0.9f);
    EXPECT_GT(share(p, 0, 0.85f, 1, 1, groundLike), 0.8f);
}

bool gateOrange(Rgb c) {
    return c.r > 0.8f && c.g > 0.25f && c.g < 0.55f && c.b < 0.25f;
}
// The sky proper, bluer than it is green; hazed trees far off are green before blue.
bool openSky(Rgb c) {
    return c.b > c.g + 0.02f && c.b > 0.45f;
}

// The share of the picture's columns with a pixel that is not open sky between rows y0 and y1.
float columnsCovered(const gw::Picture& p, float y0, float y1) {
    int covered = 0;
    for (int x = 0; x < p.width; ++x)
        for (int y = static_cast<int>(y0 * p.height); y < static_cast<int>(y1 * p.height); ++y)
            if (!openSky(pixel(p, x, y))) {
                ++covered;
                break;
            }
    return static_cast<float>(covered) / static_cast<float>(p.width);
}

// The first checkpoint's gate stands ahead, over the road, in the middle of the picture.
TEST(WindowPictures, TheFirstGateStandsAheadAtTheStart) {
    const gw::Picture p = load("career_level_01.png");
    EXPECT_GT(share(p, 0.4f, 0.15f, 0.6f, 0.5f, gateOrange), 0.003f);
}

// The horizon: just above where the ground meets the sky, a tree line runs across the whole
// picture, so the world ends in trees and not in the terrain's edge.
TEST(WindowPictures, ATreeLineRunsAlongTheHorizon) {
    const gw::Picture p = load("career_level_01.png");
    EXPECT_GT(columnsCovered(p, 0.18f, 0.21f), 0.9f);
}

TEST(WindowPictures, TheDumperStandsInFrontOfTheFollowCamera) {
    const gw::Picture p = load("career_level_01.png");
    // The bed and cab fill a good part of the middle of the picture, the road ahead above them.
    EXPECT_GT(share(p, 0.4f, 0.3f, 0.6f, 0.6f, machineYellow), 0.2f);
    EXPECT_LT(share(p, 0.35f, 0, 0.65f, 0.25f, machineYellow), 0.02f);
    EXPECT_LT(share(p, 0, 0, 0.15f, 1, machineYellow), 0.02f);
}

TEST(WindowPictures, TheWidgetPassDrawsOverTheWorldWithoutHidingIt) {
    const gw::Picture world = load("career_level_01.png");
    const gw::Picture widgets = load("career_level_01_widgets.png");
    ASSERT_EQ(widgets.width, world.width);
    float differing = 0;
    for (int y = 0; y < world.height; y += 4)
        for (int x = 0; x < world.width; x += 4) {
            const Rgb a = pixel(world, x, y), b = pixel(widgets, x, y);
            differing += std::fabs(a.luma() - b.luma()) > 0.02f ? 1.f : 0.f;
        }
    differing /= static_cast<float>((world.width / 4) * (world.height / 4));
    EXPECT_GT(differing, 0.01f);
    EXPECT_GT(share(widgets, 0, 0, 1, 0.12f, skyLike), 0.4f);
}

TEST(WindowPictures, DiggingTurnsTheDugSpotToDugEarth) {
    const gw::Picture before = load("dig_before.png");
    const gw::Picture after = load("dig_after.png");
    const float earthBefore = share(before, 0, 0.3f, 1, 1, dugEarth);
    const float earthAfter = share(after, 0, 0.3f, 1, 1, dugEarth);
    EXPECT_GT(earthAfter, earthBefore + 0.002f)
        << "dug earth before " << earthBefore << ", after " << earthAfter;
}

TEST(WindowPictures, TheRainModeIsDarkerAndGreyerThanTheCareerMode) {
    const gw::Picture career = load("career_level_01.png");
    const gw::Picture rain = load("rain_level_01.png");
    const Rgb c = mean(career, 0, 0, 1, 1), r = mean(rain, 0, 0, 1, 1);
    EXPECT_LT(r.luma(), c.luma() * 0.8f) << "career " << c.luma() << ", rain " << r.luma();
    const Rgb cs = mean(career, 0, 0, 1, 0.1f), rs = mean(rain, 0, 0, 1, 0.1f);
    EXPECT_LT(rs.b - rs.r, cs.b - cs.r) << "the rainy sky is greyer";
}

TEST(WindowPictures, AResizedScreenIsFilledEdgeToEdge) {
    const gw::Picture p = load("resized_480x480.png");
    ASSERT_EQ(p.width, 480);
    ASSERT_EQ(p.height, 480);
    // No band of the clear colour at any edge: sky at the top, ground at the bottom.
    EXPECT_GT(share(p, 0, 0, 1, 0.03f, skyLike), 0.9f);
    EXPECT_GT(share(p, 0, 0.97f, 1, 1, groundLike), 0.9f);
    EXPECT_GT(share(p, 0, 0, 0.02f, 0.12f, skyLike), 0.9f);
    EXPECT_GT(share(p, 0.98f, 0, 1, 0.12f, skyLike), 0.9f);
}

// A fresh picture against its reference on a 16 x 9 grid of cell means.
void expectCloseToReference(const std::string& fresh, const std::string& reference) {
    const gw::Picture a = load(fresh);
    const gw::Picture b = load(reference);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    float worst = 0, total = 0;
    for (int gy = 0; gy < 9; ++gy)
        for (int gx = 0; gx < 16; ++gx) {
            const float x0 = gx / 16.f, y0 = gy / 9.f;
            const Rgb ca = mean(a, x0, y0, x0 + 1 / 16.f, y0 + 1 / 9.f);
            const Rgb cb = mean(b, x0, y0, x0 + 1 / 16.f, y0 + 1 / 9.f);
            const float d =
                std::max({std::fabs(ca.r - cb.r), std::fabs(ca.g - cb.g), std::fabs(ca.b - cb.b)});
            worst = std::max(worst, d);
            total += d;
        }
    EXPECT_LT(total / 144.f, 0.03f) << fresh << " against " << reference;
    EXPECT_LT(worst, 0.2f) << fresh << " against " << reference;
}

// The largest difference of a colour channel between the two pictures' cells on a 32 x 18 grid.
float worstCellDifference(const gw::Picture& a, const gw::Picture& b) {
    float worst = 0;
    for (int gy = 0; gy < 18; ++gy)
        for (int gx = 0; gx < 32; ++gx) {
            const float x0 = gx / 32.f, y0 = gy / 18.f;
            const Rgb ca = mean(a, x0, y0, x0 + 1 / 32.f, y0 + 1 / 18.f);
            const Rgb cb = mean(b, x0, y0, x0 + 1 / 32.f, y0 + 1 / 18.f);
            worst = std::max(
                {worst, std::fabs(ca.r - cb.r), std::fabs(ca.g - cb.g), std::fabs(ca.b - cb.b)});
        }
    return worst;
}

bool routeWhite(Rgb c) {
    return c.r > 0.85f && c.g > 0.85f && c.b > 0.8f;
}

TEST(WindowPictures, EachLevelsMapViewShowsItsOwnGroundAndRoute) {
    const gw::Picture first = load("top_level_01_first.png");
    const gw::Picture other = load("top_level_14.png");
    const gw::Picture again = load("top_level_01_again.png");
    ASSERT_EQ(first.width, again.width);
    ASSERT_EQ(first.width, other.width);
    // The same level drawn again after another: the same picture, nothing of the other left.
    EXPECT_LT(worstCellDifference(first, again), 0.01f);
    EXPECT_GT(worstCellDifference(first, other), 0.1f);
    // The route is drawn over the ground, the ground fills the view around it.
    for (const gw::Picture* p : {&first, &other}) {
        EXPECT_GT(share(*p, 0, 0, 1, 1, routeWhite), 0.002f);
        EXPECT_GT(share(*p, 0, 0, 1, 1, groundLike), 0.6f);
    }
}

// The mean difference in brightness of two pictures over a rectangle (fractions, y from the top).
float meanLumaDifference(const gw::Picture& a, const gw::Picture& b, float x0, float y0, float x1,
                         float y1) {
    float sum = 0;
    int n = 0;
    for (int y = static_cast<int>(y0 * a.height); y < static_cast<int>(y1 * a.height); ++y)
        for (int x = static_cast<int>(x0 * a.width); x < static_cast<int>(x1 * a.width); ++x) {
            sum += std::fabs(pixel(a, x, y).luma() - pixel(b, x, y).luma());
            ++n;
        }
    return n ? sum / static_cast<float>(n) : 0.f;
}

// The minimap is not drawn while the full map hides it; the first frame it is back it shows
// where the truck is now (moved while the map was open), not the picture of before.
TEST(WindowPictures, TheMinimapShowsTheTrucksNewPlaceTheFrameTheMapCloses) {
    const gw::Picture before = load("minimap_before_map.png");
    const gw::Picture after = load("minimap_after_map.png");
    const gw::Picture later = load("minimap_after_map_later.png");
    ASSERT_EQ(before.width, after.width);
    ASSERT_EQ(before.width, later.width);
    // The minimap's square, inside its frame, under the top right buttons.
    const float x0 = 0.86f, y0 = 0.21f, x1 = 0.95f, y1 = 0.38f;
    const float moved = meanLumaDifference(before, after, x0, y0, x1, y1);
    const float settled = meanLumaDifference(after, later, x0, y0, x1, y1);
    EXPECT_GT(moved, 0.02f) << "moved " << moved << ", settled " << settled;
    EXPECT_LT(settled, moved * 0.5f) << "moved " << moved << ", settled " << settled;
}

TEST(WindowPictures, TheStartOfLevelOneMatchesItsReferences) {
    const std::string refs = GW_WINDOW_REFERENCES;
    expectCloseToReference("reference_career_level_01.png", refs + "career_level_01.png");
    expectCloseToReference("reference_rain_level_01.png", refs + "rain_level_01.png");
}

}  // namespace

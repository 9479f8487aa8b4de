// The widget pass's quads: what draws nothing is left out (no opacity, off the screen, under a
// screen-wide opaque fill), screen-wide see-through fills one over another become one fill
// with the same result, and quads of one texture and mode share a run, also across quads of
// others that they do not overlap, with the same picture as the quads drawn in order.
#include "backends/passes/widget_batch.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using gw::Color;
using gw::Vec2;
using gw::WidgetBatch;

// The screen size handed to every batch and the size of the picture composite paints. The cases'
// coordinates are chosen against it: a quad starting at y = 100 lies just off the top edge, and
// one from 1 to 200 falls one unit short of screen-wide.
constexpr int kW = 200, kH = 100;

// Axis-aligned, (x0, y0) the bottom left and (x1, y1) the top right. The cases fill it by
// position, so the order of the members matters; a quad that stops after its colour is plain, with
// texture 0 and not flat.
struct Quad {
    float x0, y0, x1, y1;
    Color colour;
    unsigned texture = 0;
    int mode = WidgetBatch::kPlain;
    // Set by one case only, a picture laid over the whole screen that is expected to merge like a
    // plain fill. The textured screen-wide quad that leaves it false must hide nothing, though its
    // colour is opaque.
    bool flat = false;
};

void add(WidgetBatch& b, const Quad& q) {
    // Corners go bottom left, top left, top right, bottom right, each with its matching texture
    // coordinate. The test that rebuilds boxes from vertices counts on this order to find opposite
    // corners.
    b.add({Vec2{q.x0, q.y0}, Vec2{q.x0, q.y1}, Vec2{q.x1, q.y1}, Vec2{q.x1, q.y0}},
          {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}}, q.colour, q.texture, q.mode, q.flat);
}

// What a pixel of colour `under` becomes under the quads in order, blended as the pass blends.
Color blendAll(Color under, const std::vector<Color>& fills) {
    // The order of the fills matters, as each one blends over the result of those before it. White
    // under kDim twice goes 1, 0.55, 0.3025.
    for (const Color& c : fills) {
        under.r = c.r * c.a + under.r * (1 - c.a);
        under.g = c.g * c.a + under.g * (1 - c.a);
        under.b = c.b * c.a + under.b * (1 - c.a);
    }
    // Alpha comes back as it went in, so the result is meaningful for an opaque `under`, which is
    // what the callers pass.
    return under;
}

const Color kDim{0, 0, 0, 0.45f};
const Color kRed{1, 0, 0, 1};
const Color kTintBlue{0.1f, 0.2f, 0.9f, 0.3f};

struct Case {
    const char* name;
    std::vector<Quad> quads;
    // Counted in quads; the check turns it into vertices, six for each quad.
    std::size_t quadsKept;
};

TEST(WidgetBatch, LeavesOutWhatDrawsNothing) {
    const Case cases[] = {
        {"a quad without opacity", {{10, 10, 50, 50, {1, 1, 1, 0}}}, 0},
        {"a quad wholly left of the screen", {{-60, 10, -10, 50, kRed}}, 0},
        {"a quad wholly above the screen", {{10, 100, 50, 150, kRed}}, 0},
        {"a quad half on the screen", {{-20, 10, 20, 50, kRed}}, 1},
        {"a quad of no size", {{10, 10, 10, 50, kRed}}, 0},
        // A screen-wide opaque fill hides what came before it, and only that.
        {"quads under an opaque screen fill",
         {{10, 10, 50, 50, kRed}, {20, 20, 30, 30, kDim}, {0, 0, kW, kH, kRed}, {5, 5, 9, 9, kRed}},
         2},
        {"an opaque fill short of the screen hides nothing",
         {{10, 10, 50, 50, kRed}, {1, 0, kW, kH, kRed}},
         2},
        {"a textured screen-wide quad hides nothing (its picture may be see-through)",
         {{10, 10, 50, 50, kRed}, {0, 0, kW, kH, kRed, 7, WidgetBatch::kPicture}},
         2},
    };
    for (const Case& k : cases) {
        WidgetBatch b;
        // The size has to be known before quads are added, since both being off the screen and
        // covering all of it are judged against it.
        b.clear(kW, kH);
        for (const Quad& q : k.quads) add(b, q);
        // Two triangles make a quad, so the two quads left by the opaque fill case (the fill and
        // the one after it) give 12 vertices.
        EXPECT_EQ(b.vertices().size(), k.quadsKept * 6) << k.name;
    }
}

TEST(WidgetBatch, SeeThroughScreenFillsOneOverAnotherBlendAsOne) {
    const struct {
        const char* name;
        std::vector<Quad> fills;
    } cases[] = {
        {"two dimmings", {{0, 0, kW, kH, kDim}, {0, 0, kW, kH, kDim}}},
        {"a dimming under a tint", {{0, 0, kW, kH, kDim}, {-5, -5, kW + 5, kH + 5, kTintBlue}}},
        {"a white picture's tint over a plain dimming",
         {{0, 0, kW, kH, kDim}, {0, 0, kW, kH, kTintBlue, 3, WidgetBatch::kPicture, true}}},
        {"three",
         {{0, 0, kW, kH, kDim}, {0, 0, kW, kH, kTintBlue}, {0, 0, kW, kH, {1, 1, 0, 0.2f}}}},
    };
    // Blending is linear in what lies under it, so a merged fill that agrees over black and over
    // white in a channel agrees over every value between. The third, with unequal channels, would
    // show channels mixed up.
    const Color unders[] = {{0, 0, 0, 1}, {1, 1, 1, 1}, {0.3f, 0.6f, 0.2f, 1}};
    for (const auto& k : cases) {
        WidgetBatch b;
        b.clear(kW, kH);
        std::vector<Color> colours;
        for (const Quad& q : k.fills) {
            add(b, q);
            colours.push_back(q.colour);
        }
        // Stops the test here if the fills did not become one quad, before the first vertex is
        // read as the colour of them all.
        ASSERT_EQ(b.vertices().size(), 6u) << k.name;
        const gw::SpriteVertex& v = b.vertices()[0];
        for (const Color& under : unders) {
            const Color want = blendAll(under, colours);
            // One fill must do what the whole list did: two dimmings leave 0.55 x 0.55 = 0.3025 of
            // what is under, which takes a single black fill of alpha 0.6975.
            const Color got = blendAll(under, {{v.r, v.g, v.b, v.a}});
            EXPECT_NEAR(got.r, want.r, 1e-5f) << k.name;
            EXPECT_NEAR(got.g, want.g, 1e-5f) << k.name;
            EXPECT_NEAR(got.b, want.b, 1e-5f) << k.name;
        }
    }
}

// Merging these two dimmings would change the red quad: it should be dimmed once, to 0.55, but
// would stay at 1 with both below it or drop to 0.3025 with both above.
TEST(WidgetBatch, AFillWithSomethingBetweenStaysApart) {
    WidgetBatch b;
    b.clear(kW, kH);
    add(b, {0, 0, kW, kH, kDim});
    add(b, {10, 10, 50, 50, kRed, 4, WidgetBatch::kPicture});
    add(b, {0, 0, kW, kH, kDim});
    EXPECT_EQ(b.vertices().size(), 18u);
}

TEST(WidgetBatch, QuadsOfOneTextureAndModeShareARun) {
    WidgetBatch b;
    b.clear(kW, kH);
    // No two of these overlap, so only texture and mode decide where a run ends.
    const Quad quads[] = {
        {10, 10, 20, 20, kRed, 4, WidgetBatch::kPicture},
        {30, 10, 40, 20, kRed, 4, WidgetBatch::kPicture},
        {50, 10, 60, 20, kRed, 5, WidgetBatch::kPicture},
        {70, 10, 80, 20, kRed, 5, WidgetBatch::kTexture},
        {90, 10, 95, 20, kRed, 9, WidgetBatch::kPlain},  // a plain quad reads no texture
        {96, 10, 99, 20, kRed, 0, WidgetBatch::kPlain},
    };
    for (const Quad& q : quads) add(b, q);
    const std::vector<WidgetBatch::Run>& runs = b.runs();
    ASSERT_EQ(runs.size(), 4u);
    // first and count are in vertices, so each run begins where the one before it ends: 0 + 12, 12
    // + 6, 18 + 6. The plain quads given textures 9 and 0 land in one run, listed under texture 0.
    const struct {
        unsigned texture;
        int mode;
        std::size_t first, count;
    } want[] = {{4, WidgetBatch::kPicture, 0, 12},
                {5, WidgetBatch::kPicture, 12, 6},
                {5, WidgetBatch::kTexture, 18, 6},
                {0, WidgetBatch::kPlain, 24, 12}};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].texture, want[i].texture) << "run " << i;
        EXPECT_EQ(runs[i].mode, want[i].mode) << "run " << i;
        EXPECT_EQ(runs[i].first, want[i].first) << "run " << i;
        EXPECT_EQ(runs[i].count, want[i].count) << "run " << i;
    }
}

// The colours of a kW x kH screen after rectangles (corners' extent) drawn in order, each
// pixel's centre inside a rectangle taking its colour blended over.
std::vector<Color> composite(const std::vector<std::array<float, 4>>& boxes,
                             const std::vector<Color>& colours) {
    // Starts opaque black, as blendAll needs.
    std::vector<Color> px(static_cast<std::size_t>(kW * kH), Color{0, 0, 0, 1});
    for (std::size_t q = 0; q < boxes.size(); ++q)
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
                const auto& b = boxes[q];
                // The low edges are inside and the high ones outside, so a box from 10 to 40 takes
                // pixels 10 to 39 and its neighbour from 40 starts on the next, with no pixel
                // blended twice.
                if (cx < b[0] || cx >= b[2] || cy < b[1] || cy >= b[3]) continue;
                Color& p = px[static_cast<std::size_t>(y * kW + x)];
                p = blendAll(p, {colours[q]});
            }
    return px;
}

TEST(WidgetBatch, AQuadJoinsAnEarlierRunOfItsKindWhenNothingBetweenOverlapsIt) {
    // All four are see-through, so swapping two overlapping quads changes the pixels they share;
    // opaque colours could hide part of such a mistake.
    const Color a{1, 0.5f, 0, 0.8f}, b{0, 0.4f, 1, 0.6f}, c{0.2f, 1, 0.3f, 0.7f},
        d{0.9f, 0.9f, 0.1f, 0.5f};
    // In the held back case the third quad overlaps the second, so it cannot go back to the first
    // one's run and opens its own; the fourth overlaps nothing and joins the second, giving three
    // runs.
    const struct {
        const char* name;
        std::vector<Quad> quads;
        std::size_t runs;
    } cases[] = {
        {"buttons (one picture) and their labels (another) in turn",
         {{10, 10, 60, 30, a, 1, WidgetBatch::kPicture},
          {15, 15, 55, 25, b, 2, WidgetBatch::kPicture},
          {70, 10, 120, 30, c, 1, WidgetBatch::kPicture},
          {75, 15, 115, 25, d, 2, WidgetBatch::kPicture}},
         2},
        {"each over the one before",
         {{10, 10, 60, 60, a, 1, WidgetBatch::kPicture},
          {30, 30, 80, 80, b, 2, WidgetBatch::kPicture},
          {50, 50, 100, 90, c, 1, WidgetBatch::kPicture}},
         3},
        {"one held back by what it overlaps, the next free to go back",
         {{10, 10, 40, 40, a, 1, WidgetBatch::kPicture},
          {50, 10, 80, 40, b, 2, WidgetBatch::kPicture},
          {60, 20, 90, 50, c, 1, WidgetBatch::kPicture},
          {120, 10, 150, 40, d, 2, WidgetBatch::kPicture}},
         3},
        {"touching edges do not overlap",
         {{10, 10, 40, 40, a, 1, WidgetBatch::kPicture},
          {40, 10, 70, 40, b, 2, WidgetBatch::kPicture},
          {70, 10, 100, 40, c, 1, WidgetBatch::kPicture}},
         2},
        {"not past a see-through screen fill",
         {{10, 10, 40, 40, a, 1, WidgetBatch::kPicture},
          {0, 0, kW, kH, kDim},
          {120, 10, 150, 40, c, 1, WidgetBatch::kPicture}},
         3},
    };
    for (const auto& k : cases) {
        WidgetBatch batch;
        batch.clear(kW, kH);
        std::vector<std::array<float, 4>> inOrder;
        std::vector<Color> inOrderColours;
        for (const Quad& q : k.quads) {
            add(batch, q);
            inOrder.push_back({q.x0, q.y0, q.x1, q.y1});
            inOrderColours.push_back(q.colour);
        }
        EXPECT_EQ(batch.runs().size(), k.runs) << k.name;
        // Boxes are read back run by run, the order in which the batch would be drawn, which may
        // differ from the order they were added in.
        std::vector<std::array<float, 4>> batched;
        std::vector<Color> batchedColours;
        for (const WidgetBatch::Run& r : batch.runs())
            for (std::size_t i = r.first; i < r.first + r.count; i += 6) {
                const gw::SpriteVertex& lo = batch.vertices()[i];      // bottom left
                const gw::SpriteVertex& hi = batch.vertices()[i + 2];  // top right
                batched.push_back({lo.x, lo.y, hi.x, hi.y});
                batchedColours.push_back({lo.r, lo.g, lo.b, lo.a});
            }
        const std::vector<Color> want = composite(inOrder, inOrderColours);
        const std::vector<Color> got = composite(batched, batchedColours);
        // Run counts alone would not notice a quad moved past one it overlaps, so the two pictures
        // are compared too. Differing pixels are counted to give one failure for a case instead of
        // up to 20000.
        int differing = 0;
        for (std::size_t i = 0; i < want.size(); ++i)
            differing += std::fabs(want[i].r - got[i].r) + std::fabs(want[i].g - got[i].g) +
                                     std::fabs(want[i].b - got[i].b) >
                                 1e-5f
                             ? 1
                             : 0;
        EXPECT_EQ(differing, 0) << k.name;
    }
}

}  // namespace

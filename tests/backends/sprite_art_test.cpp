// The generated interface pictures: every one is drawn, panels stretch by sane borders and
// symbols carry ink, and shapes have smooth edges.
#include "backends/sprite_art.h"

#include <gtest/gtest.h>

namespace {

using namespace gw::art;

TEST(SpriteArt, EveryPictureIsDrawnAndUnknownNamesGetAPanel) {
    for (const std::string& name : spriteNames()) {
        const Sprite& s = sprite(name);
        ASSERT_GT(s.pixels.width, 0) << name;
        ASSERT_EQ(s.pixels.rgba.size(),
                  static_cast<std::size_t>(s.pixels.width) * s.pixels.height * 4);
        int opaque = 0;
        for (std::size_t i = 3; i < s.pixels.rgba.size(); i += 4) opaque += s.pixels.rgba[i] > 200;
        EXPECT_GT(opaque, s.pixels.width) << name << " is all but empty";
        if (s.kind == SpriteKind::Sliced) {
            EXPECT_GT(s.border, 0) << name;
            EXPECT_LT(2 * s.border, std::min(s.pixels.width, s.pixels.height)) << name;
        }
    }
    const Sprite& unknown = sprite("no such picture");
    EXPECT_EQ(unknown.kind, SpriteKind::Sliced);
    EXPECT_GT(unknown.pixels.width, 0);
}

TEST(SpriteArt, ShapesCoverInsideAndBlendTheirEdge) {
    Painter p(20, 20);
    p.fill(shape::circle(10, 10, 6), {1, 0, 0, 1});
    Pixmap m = p.take();
    EXPECT_FLOAT_EQ(m.at(10, 10).a, 1);
    EXPECT_FLOAT_EQ(m.at(1, 1).a, 0);
    // A pixel the rim crosses is partly covered.
    float edge = m.at(14, 14).a;
    EXPECT_GT(edge, 0.05f);
    EXPECT_LT(edge, 0.95f);
    // Subtraction leaves a hole.
    Painter q(20, 20);
    q.fill(shape::subtract(shape::box(10, 10, 8, 8, 2), shape::circle(10, 10, 3)), {0, 0, 1, 1});
    Pixmap r = q.take();
    EXPECT_FLOAT_EQ(r.at(10, 10).a, 0);
    EXPECT_FLOAT_EQ(r.at(4, 10).a, 1);
}

}  // namespace

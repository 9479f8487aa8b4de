// The widget pass's quads as they are gathered: vertices in runs of one texture and shading
// mode, leaving out what would draw nothing: quads without opacity, quads wholly off the screen,
// everything under a screen-wide opaque fill; and screen-wide see-through fills laid one on
// another (a dialog's dimming over another's) become one fill of the same result.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "backends/passes/render_shared.h"
#include "platform/math.h"

namespace gw {

class WidgetBatch {
public:
    // Shading modes of the sprite program (its uMode).
    static constexpr int kPlain = 0, kTexture = 2, kPicture = 3;
    struct Run {
        unsigned texture = 0;
        std::size_t first = 0, count = 0;  // vertices
        int mode = kPlain;
    };

    // Starts a frame's quads on a screen of width x height pixels.
    void clear(int width, int height);
    // Corners: bottom left, top left, top right, bottom right, in pixels. A quad of mode
    // kPlain shows `colour` alone (`texture` and `uv` unused); a `flat` one shows one colour
    // all over (a plain one, or a picture of one white texel).
    void add(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uv, Color colour,
             unsigned texture, int mode, bool flat = false);

    const std::vector<SpriteVertex>& vertices() const { return vertices_; }
    const std::vector<Run>& runs() const { return runs_; }

private:
    bool coversScreen(const std::array<Vec2, 4>& c) const;

    int width_ = 0, height_ = 0;
    std::vector<SpriteVertex> vertices_;
    std::vector<Run> runs_;
    bool lastIsScreenFill_ = false;  // the last quad is a plain fill of the whole screen
};

}  // namespace gw

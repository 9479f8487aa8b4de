// The widget pass's quads as they are gathered: vertices in runs of one texture and shading
// mode, leaving out what would draw nothing: quads without opacity, quads wholly off the screen,
// everything under a screen-wide opaque fill; and screen-wide see-through fills laid one on
// another (a dialog's dimming over another's) become one fill of the same result. A quad joins
// an earlier run of its texture and mode when nothing drawn after that run overlaps it, so the
// picture is the same as drawn in order (only overlapping quads' order counts) in fewer runs.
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

    // The runs' vertices one run after another, and the runs.
    const std::vector<SpriteVertex>& vertices() const;
    const std::vector<Run>& runs() const;
    // The texture of the run the last quad went to (0: none yet).
    unsigned lastTexture() const { return last_ < pending_.size() ? pending_[last_].texture : 0; }

private:
    struct Box {
        float x0, y0, x1, y1;
    };
    struct Pending {
        unsigned texture = 0;
        int mode = kPlain;
        std::vector<SpriteVertex> vertices;
        std::vector<Box> boxes;  // of its quads
    };
    bool coversScreen(const std::array<Vec2, 4>& c) const;
    void flatten() const;

    int width_ = 0, height_ = 0;
    std::vector<Pending> pending_;
    std::size_t last_ = 0;           // the run the last quad went to
    bool lastIsScreenFill_ = false;  // the last quad is a plain fill of the whole screen
    mutable bool flat_ = true;       // vertices_ and runs_ follow pending_
    mutable std::vector<SpriteVertex> vertices_;
    mutable std::vector<Run> runs_;
};

}  // namespace gw
